#pragma once
// A document opened on definition files written for the test into a temporary folder.

#include "definitions/TavrineDoc.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// The definition files as readable UTF-8 text.
struct DefinitionTexts {
    std::string eras = "令和 2019/04/30\n平成 1989/01/07\n昭和 1926/12/24\n";
    std::string holidays;
    std::string almanac;
    std::string selected;
    std::string user;
    std::string schedule;
};

class DocumentTest : public testing::Test {
protected:
    std::unique_ptr<CTavrineDoc> Open(const DefinitionTexts& texts,
                                      ScheduleWriteBack writeBack = ScheduleWriteBack::OnClose)
    {
        for (const auto& [name, text] : {std::pair{"元号.Def", &texts.eras},
                                         {"祝日.Def", &texts.holidays},
                                         {"暦日.Def", &texts.almanac},
                                         {"暦注.Def", &texts.selected},
                                         {"Usr.Def", &texts.user},
                                         {"Schedule.Def", &texts.schedule}}) {
            if (const auto bytes = bytesOf.find(name); bytes != bytesOf.end())
                folder.WriteBytes(name, bytes->second);
            else
                folder.Write(name, *text);
        }
        host.programFolder = folder.Folder();
        return std::make_unique<CTavrineDoc>(writeBack);
    }

    // The dates of a month on which a lookup finds something.
    template <typename Lookup>
    static std::string DaysOf(int year, int month, Lookup found)
    {
        std::string days;
        for (int d = 1; d <= DaysInMonth(year, month); ++d) {
            if (found(d))
                days += (days.empty() ? "" : ",") + std::to_string(d);
        }
        return days;
    }

public:
    // The names of the day's events of a kind, seen from the displayed date, in UTF-8 with a
    // comma between.
    static std::string NamesOn(const CTavrineDoc& doc, const DateTriple& displayed, const DateTriple& date,
                               EventKind kind)
    {
        std::string names;
        for (const Event& e : doc.Query().Facts(displayed, date).events) {
            if (e.kind == kind)
                names += (names.empty() ? "" : ",") + e.name;
        }
        return names;
    }

protected:
    FakeHost host;
    TempFolder folder;
    // Files written as these bytes instead of their texts converted to CP932 (UTF-8 files).
    std::map<std::string, std::string> bytesOf;
};
