#pragma once
// A host for tests: the fatal message is thrown instead of ending the process, and today is
// whatever the test sets.

#include "io/EngineHost.h"

#include <string>

struct FatalCalled {
    std::string message;  // CP932 bytes
};

class FakeHost final : public EngineHost {
public:
    FakeHost() { SetHost(this); }
    ~FakeHost() override { SetHost(nullptr); }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    [[noreturn]] void Fatal(const char* message) override { throw FatalCalled{message}; }

    bool LocalToday(LocalDate& date) override
    {
        if (!clockWorks)
            return false;
        date = today;
        return true;
    }

    std::string ProgramFolder() override { return programFolder; }

    LocalDate today{2024, 1, 1, 1};
    std::string programFolder = "./";
    bool clockWorks = true;
};
