// The window on a calendar folder that vdirsyncer pairs with a CalDAV server of the test's own
// (Radicale on 127.0.0.1, python3-caldav as the phone; tests/folders/chain_server.py): what the
// window writes reaches the server, keeps what other programs put in, and loses nothing when
// the server changes an event while its dialog is open.
#include "app/CalendarFolders.h"
#include "controls/EventList.h"
#include "support/WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kDentist =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-dentist\r\n"
    "DTSTAMP:20261201T000000Z\r\nDTSTART:20261218T010000Z\r\nDTEND:20261218T020000Z\r\nSUMMARY:%s\r\n"
    "ATTENDEE;CN=Dr:mailto:dr@example.org\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\nDESCRIPTION:歯医者\r\nEND:VALARM\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

std::string Dentist(const std::string& summary)
{
    std::string text(kDentist);
    text.replace(text.find("%s"), 2, summary);
    return text;
}

// The server and vdirsyncer, run by chain_server.py for as long as this lives.
class Chain {
public:
    explicit Chain(const std::string& root) : m_root(root)
    {
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start(TAVRINE_SYSTEM_PYTHON, {TAVRINE_CHAIN_SERVER, QString::fromStdString(root)});
        const QString line = Line();
        if (line.startsWith("ready "))
            folder = line.mid(6).toStdString();
    }
    ~Chain()
    {
        m_helper.closeWriteChannel();
        if (!m_helper.waitForFinished(20000))
            m_helper.kill();
        m_helper.waitForFinished();
    }

    // One command; false, with the helper's answer on the test's output, when it failed.
    bool Do(const std::string& command)
    {
        m_helper.write((command + "\n").c_str());
        const QString answer = Line();
        EXPECT_EQ(answer, "ok") << command;
        return answer == "ok";
    }
    bool Sync() { return Do("sync"); }
    bool Put(const std::string& ics)
    {
        const std::string path = m_root + "/put.ics";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(ics.data(), 1, ics.size(), file);
        std::fclose(file);
        return Do("put " + path);
    }
    // The server's events, as "START-END SUMMARY alarms:N attendees:N" ("HH:MM", Tokyo), sorted.
    std::vector<std::string> Events()
    {
        const std::string path = m_root + "/dump.json";
        if (!Do("dump " + path))
            return {};
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        QStringList events;
        for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject e = value.toObject();
            events << QStringLiteral("%1-%2 %3 alarms:%4 attendees:%5")
                          .arg(e["start"].toString(), e["end"].toString().mid(11), e["summary"].toString())
                          .arg(e["alarms"].toInt())
                          .arg(e["attendees"].toInt());
        }
        events.sort();
        std::vector<std::string> texts;
        for (const QString& event : events)
            texts.push_back(event.toStdString());
        return texts;
    }

    std::string folder;  // the one paired with the phone's calendar

private:
    QString Line()
    {
        while (!m_helper.canReadLine()) {
            if (!m_helper.waitForReadyRead(30000))
                return "no answer: " + m_helper.errorString();
        }
        return QString::fromUtf8(m_helper.readLine()).trimmed();
    }

    std::string m_root;
    QProcess m_helper;
};

class SyncedFolderViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2026, 12, 18, 5};
        const char* zone = std::getenv("TZ");
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        std::filesystem::create_directory(folder.Path("chain"));
        chain.emplace(folder.Path("chain"));
        ASSERT_FALSE(chain->folder.empty()) << "the server did not start";
    }
    void TearDown() override
    {
        calendars.reset();
        CloseWindow();
        chain.reset();
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    void Open()
    {
        OpenWindow({}, "[Frame]\n40,40,0\n", [this] {
            calendars = std::make_unique<CalendarFolders>(*doc, [this] { view->RefreshView(); });
            calendars->Set({{chain->folder, "", true, true}});
        });
        Show(2026, 12, 18);
    }

    int Row(const QString& title) const
    {
        for (int r = 0; r < view->m_scheduleList->RowCount(); ++r) {
            if (view->m_scheduleList->RowText(r, 1) == title)
                return r;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return -1;
    }

    std::optional<Chain> chain;
    std::unique_ptr<CalendarFolders> calendars;
    std::optional<std::string> m_zone;
};

}  // namespace

// The phone's event edited in the window keeps its alarm and attendee; a new appointment with
// an emoji and a time reaches the server as it was typed.
TEST_F(SyncedFolderViewTest, WhatTheWindowWritesReachesTheServer)
{
    ASSERT_TRUE(chain->Put(Dentist("歯医者")));
    ASSERT_TRUE(chain->Sync());
    Open();
    view->m_scheduleList->SetSelectionMark(Row("10:00 歯医者"));
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("歯医者 再診");
            dialog.Control<QLineEdit>(ids::kScheduleTimeField)->setText("14:00-15:00");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kEditSchedule));
    }
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("🎂 誕生会");
            dialog.Control<QLineEdit>(ids::kScheduleTimeField)->setText("10:00-11:00");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
    ASSERT_TRUE(chain->Sync());
    EXPECT_EQ(chain->Events(), (std::vector<std::string>{"2026-12-18 10:00-11:00 🎂 誕生会 alarms:0 attendees:0",
                                                         "2026-12-18 14:00-15:00 歯医者 再診 alarms:1 attendees:1"}));
}

// The server's change comes down and the folder is read again while the user edits; after the
// next sync both the server's version and the user's are there.
TEST_F(SyncedFolderViewTest, AServerChangeDuringTheDialogLosesNeitherVersion)
{
    ASSERT_TRUE(chain->Put(Dentist("歯医者")));
    ASSERT_TRUE(chain->Sync());
    Open();
    view->m_scheduleList->SetSelectionMark(Row("10:00 歯医者"));
    QString notice;
    {
        ModalAnswer answers(15000);
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            ASSERT_TRUE(chain->Put(Dentist("歯医者 (電話で変更)")));
            ASSERT_TRUE(chain->Sync());
            QTest::qWait(CalendarFolders::kSettleMs + 500);  // the window hears the folder change
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("歯医者 保険証");
            dialog.accept();
        });
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            notice = box.text();
            box.accept();
        });
        Commands().Route(ids::kEditSchedule);
    }
    EXPECT_TRUE(notice.contains("他のプログラムで変更されていた")) << notice.toStdString();
    ASSERT_TRUE(chain->Sync());
    EXPECT_EQ(chain->Events(),
              (std::vector<std::string>{"2026-12-18 10:00-11:00 歯医者 (電話で変更) alarms:1 attendees:1",
                                        "2026-12-18 10:00-11:00 歯医者 保険証 alarms:0 attendees:0"}));
}
