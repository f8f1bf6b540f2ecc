#pragma once
// The engine's host in the window: fatal messages in a message box, the local clock and the
// folder of the running program.

#include "calendar/EngineHost.h"

class QtHost final : public EngineHost {
public:
    QtHost() { SetHost(this); }
    ~QtHost() override { SetHost(nullptr); }
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    [[noreturn]] void Fatal(const char* cp932Message) override;
    bool LocalToday(LocalDate& today) override;
    std::string ProgramFolder() override;
};

// Shows a CP932 message with only an OK button, titled "Tavrine", and ends the process with
// exit code 3. Without a screen to show it on, the message goes to stderr.
[[noreturn]] void FatalMessage(const char* cp932Message);

// Shows a CP932 message with only an OK button, titled "Tavrine"; returns when it is closed.
void ShowMessage(const char* cp932Message);
