/*
 * Checks how the settings text is read and written, through real files in a temporary folder.
 * Reading cases are tables handed to ExpectSettingsRead, which writes each text to a fresh folder
 * and compares the fields; writing cases compare the file or FormatSettings with literal text. A
 * setting at its default writes no section of its own, so the round trips end on the default and
 * check that the plain text is back. Calendar folders have their own test, since the shared check
 * does not compare them.
 */
#include "app/SettingsCases.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The comment rule of the file's header, 96 bytes with its line feed; the written text must match
// it byte for byte.
const std::string kSeparator = ";" + std::string(94, '=') + "\n";

TEST(SettingsFile, AbsentFileIsCreatedEmptyWithDefaults)
{
    TempFolder folder;
    // Starts from values that are not the defaults, so 300, 200 and 0 below can only have been set
    // by the read.
    FrameSettings settings{1, 2, 2};
    ASSERT_TRUE(ReadSettingsFile(folder.Path("Tavrine.Ini"), settings));
    EXPECT_EQ(settings.left, 300);
    EXPECT_EQ(settings.top, 200);
    EXPECT_EQ(settings.mode, 0);
    EXPECT_EQ(folder.Read("Tavrine.Ini"), "");
}

TEST(SettingsFile, WritesExactlySixLines)
{
    TempFolder folder;
    folder.WriteBytes("Tavrine.Ini", std::string(2000, 'x'));  // longer than what replaces it
    ASSERT_TRUE(WriteSettingsFile(folder.Path("Tavrine.Ini"), {300, 200, 0}));
    // Three comment lines, the section name, the values and a blank line make the six. The
    // comparison is of the whole file, so a tail left from the 2000 old bytes would fail it.
    EXPECT_EQ(folder.Read("Tavrine.Ini"),
              kSeparator + Sjis(";\tTavrine.Ini : Tavrine 初期化ファイル.\n") + kSeparator + "[Frame]\n300,200,0\n\n");
}

TEST(SettingsFile, ReadsTheFrameSection)
{
    // Section names match exactly, case and trailing blank included. Numbers are taken from left
    // to right and the first bad one ends the reading: "10,99999999999,1" keeps left 10, but top
    // stays 200 and mode 0 although a valid 1 follows. A negative left puts both coordinates to 0,
    // so "-5,40,1" gives 0,0,1. Only a [Frame] with no line after it is an error; a text without
    // the section just gives the defaults.
    ExpectSettingsRead({
        {"written form", kSeparator + "[Frame]\n400,300,2\n\n", true, {400, 300, 2}},
        {"CR LF", ";x\r\n[Frame]\r\n400,300,1\r\n\r\n", true, {400, 300, 1}},
        {"negative position", "[Frame]\n-5,40,1\n", true, {0, 0, 1}},
        {"later section wins", "[Frame]\n1,2,0\n[Frame]\n3,4,1\n", true, {3, 4, 1}},
        {"lower case section", "[frame]\n1,2,1\n", true, {300, 200, 0}},
        {"blank after the bracket", "[Frame] \n1,2,1\n", true, {300, 200, 0}},
        {"no section", "; nothing\n", true, {300, 200, 0}},
        {"two numbers", "[Frame]\n10,20\n", true, {10, 20, 0}},
        {"unknown mode", "[Frame]\n10,20,7\n", true, {10, 20, 0}},
        {"number too big", "[Frame]\n10,99999999999,1\n", true, {10, 200, 0}},
        {"ends after the section", "[Frame]\n", false, {}},
        {"ends after the section without a line end", "x\n[Frame]", false, {}},
    });
}

// The 暦注 layer: on only with the value line "1" after its own section; off by default.
TEST(SettingsFile, ReadsTheKoyomiSection)
{
    const FrameSettings on{400, 300, 2, true};
    const FrameSettings off{400, 300, 2, false};
    // Unlike [Frame], a [Koyomi] without its value line is no error and leaves the layer off. A
    // section name standing where the value should be must still open its own section: "[Koyomi]"
    // followed by "[Frame]" has to give 400,300,2.
    ExpectSettingsRead({
        {"on", kSeparator + "[Frame]\n400,300,2\n\n[Koyomi]\n1\n\n", true, on},
        {"on before the frame", "[Koyomi]\r\n1\r\n[Frame]\r\n400,300,2\r\n", true, on},
        {"off", "[Frame]\n400,300,2\n[Koyomi]\n0\n", true, off},
        {"no section", "[Frame]\n400,300,2\n", true, off},
        {"not a value", "[Frame]\n400,300,2\n[Koyomi]\nyes\n", true, off},
        {"blank after the value", "[Frame]\n400,300,2\n[Koyomi]\n1 \n", true, off},
        {"no value line", "[Frame]\n400,300,2\n[Koyomi]", true, off},
        {"a section in place of the value", "[Koyomi]\n[Frame]\n400,300,2\n", true, off},
        {"lower case section", "[Frame]\n400,300,2\n[koyomi]\n1\n", true, off},
        {"later section wins", "[Koyomi]\n1\n[Frame]\n400,300,2\n[Koyomi]\n0\n", true, off},
    });
}

TEST(SettingsFile, KoyomiRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.Path("Tavrine.Ini");
    // True comes first so that the last write is the one with the layer off, which the comparison
    // after the loop relies on. It also shows that the longer text is fully replaced by the
    // shorter.
    for (const bool koyomi : {true, false}) {
        ASSERT_TRUE(WriteSettingsFile(path, {10, 20, 1, koyomi}));
        FrameSettings read;
        ASSERT_TRUE(ReadSettingsFile(path, read));
        EXPECT_EQ(read.koyomi, koyomi);
        EXPECT_EQ(read.left, 10);
        EXPECT_EQ(read.mode, 1);
    }
    // Off leaves the six lines as they always were; on adds its section after them.
    EXPECT_EQ(folder.Read("Tavrine.Ini"), FormatSettings({10, 20, 1}));
    EXPECT_EQ(FormatSettings({10, 20, 1, true}), FormatSettings({10, 20, 1}) + "[Koyomi]\n1\n\n");
}

// The notifications: off only with the value line "0" after their own section; on by default.
TEST(SettingsFile, ReadsTheNotifySection)
{
    // The fifth value is notify. It is on by default, so a bare {400, 300, 2} elsewhere in these
    // tests expects notifications on.
    const FrameSettings on{400, 300, 2, false, true};
    const FrameSettings off{400, 300, 2, false, false};
    ExpectSettingsRead({
        {"off", kSeparator + "[Frame]\n400,300,2\n\n[Notify]\n0\n\n", true, off},
        {"off before the frame", "[Notify]\r\n0\r\n[Frame]\r\n400,300,2\r\n", true, off},
        {"on", "[Frame]\n400,300,2\n[Notify]\n1\n", true, on},
        {"no section", "[Frame]\n400,300,2\n", true, on},
        {"no value line", "[Frame]\n400,300,2\n[Notify]", true, on},
        {"a section in place of the value", "[Notify]\n[Frame]\n400,300,2\n", true, on},
        {"lower case section", "[Frame]\n400,300,2\n[notify]\n0\n", true, on},
        {"later section wins", "[Notify]\n0\n[Frame]\n400,300,2\n[Notify]\n1\n", true, on},
        {"beside the 暦注 layer", "[Frame]\n400,300,2\n[Koyomi]\n1\n[Notify]\n0\n", true, {400, 300, 2, true, false}},
    });
}

TEST(SettingsFile, NotifyRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.Path("Tavrine.Ini");
    // Off comes first here, because on is the default and the file must end without a [Notify]
    // section. The 暦注 layer stays on throughout, to show that the two sections do not disturb each
    // other.
    for (const bool notify : {false, true}) {
        ASSERT_TRUE(WriteSettingsFile(path, {10, 20, 1, true, notify}));
        FrameSettings read;
        ASSERT_TRUE(ReadSettingsFile(path, read));
        EXPECT_EQ(read.notify, notify);
        EXPECT_TRUE(read.koyomi);
    }
    // On, the default, writes nothing of its own; off adds its section last.
    EXPECT_EQ(folder.Read("Tavrine.Ini"), FormatSettings({10, 20, 1, true}));
    EXPECT_EQ(FormatSettings({10, 20, 1, true, false}), FormatSettings({10, 20, 1, true}) + "[Notify]\n0\n\n");
}

// The size the user gave the window follows the mode on the values line, only when there is one.
TEST(SettingsFile, SizeAfterTheMode)
{
    // Width and height count only as a pair, and both must be above zero; otherwise both stay at
    // 0, while position and mode are still taken. A later [Frame] replaces the size too: 500,400
    // from the first section must not survive a second one without a size.
    ExpectSettingsRead({
        {"a size", "[Frame]\n10,20,1,450,338\n", true, {10, 20, 1, false, true, 450, 338}},
        {"no size", "[Frame]\n10,20,1\n", true, {10, 20, 1}},
        {"a width alone", "[Frame]\n10,20,1,450\n", true, {10, 20, 1}},
        {"a zero height", "[Frame]\n10,20,1,450,0\n", true, {10, 20, 1}},
        {"a negative width", "[Frame]\n10,20,0,-4,300\n", true, {10, 20, 0}},
        {"later section without one", "[Frame]\n1,2,0,500,400\n[Frame]\n3,4,1\n", true, {3, 4, 1}},
    });
    // The expected text is the sizeless one with its values line exchanged; 8 is the length of
    // "10,20,1" and its line feed.
    EXPECT_EQ(
        FormatSettings({10, 20, 1, false, true, 450, 338}),
        FormatSettings({10, 20, 1}).replace(FormatSettings({10, 20, 1}).find("10,20,1\n"), 8, "10,20,1,450,338\n"));
    // The writer keeps the same rule as the reader: with width 0 the height 338 is dropped as
    // well.
    EXPECT_EQ(FormatSettings({10, 20, 1, false, true, 0, 338}), FormatSettings({10, 20, 1}));
}

TEST(SettingsFile, UnreadableOrUncreatableFileFails)
{
    TempFolder folder;
    FrameSettings settings;
    // A folder in place of the file cannot be read; a missing folder cannot take a new file.
    std::filesystem::create_directory(folder.Path("Tavrine.Ini"));
    EXPECT_FALSE(ReadSettingsFile(folder.Path("Tavrine.Ini"), settings));
    // Reading fails here because an absent file is created on reading, and that needs its folder
    // to exist.
    EXPECT_FALSE(ReadSettingsFile(folder.Path("missing/Tavrine.Ini"), settings));
    EXPECT_FALSE(WriteSettingsFile(folder.Path("missing/Tavrine.Ini"), settings));
}

}  // namespace

namespace {

TEST(SettingsFile, CalendarFoldersRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.Path("Tavrine.Ini");
    FrameSettings settings{300, 200, 0};
    settings.calendars = {{"/home/u/.calendars/仕事 100%", "会社の\t予定", true, true},
                          {"/home/u/.calendars/phone", "", false, true},  // a second taker is none
                          {"/mnt/カレンダー", "家族", false, false}};
    ASSERT_TRUE(WriteSettingsFile(path, settings));
    const std::string text = folder.Read("Tavrine.Ini");
    // A line holds two flags, the name and the path, parted by tabs. A tab inside the name is
    // therefore written as %09, and the percent sign itself as %25, or reading could not tell them
    // from the format's own. Slashes stay as they are.
    EXPECT_NE(text.find("\n\n[Calendars]\nw*\t%E4%BC%9A%E7%A4%BE%E3%81%AE%09%E4%BA%88%E5%AE%9A\t"
                        "/home/u/.calendars/%E4%BB%95%E4%BA%8B%20100%25\nr-\t\t/home/u/.calendars/phone\n"),
              std::string::npos)
        << text;
    FrameSettings read;
    ASSERT_TRUE(ReadSettingsFile(path, read));
    // Only the first folder marked for new appointments keeps the mark; the second is written as
    // "r-", so it reads back as false.
    settings.calendars[1].newAppointments = false;
    EXPECT_EQ(read.calendars, settings.calendars);

    // Without a folder, no section; lines that are no folder's are skipped.
    ASSERT_TRUE(WriteSettingsFile(path, {300, 200, 0}));
    EXPECT_EQ(folder.Read("Tavrine.Ini").find("[Calendars]"), std::string::npos);
    // Skipped are the unknown flag x, the line with an empty path, and /c, which stands after
    // [Notify] and so outside the section. That leaves /b.
    folder.WriteBytes("Tavrine.Ini",
                      "[Frame]\n1,2,0\n[Calendars]\nx-\tname\t/a\nr-\tname\t\nr-\tname\t/b\n[Notify]\n0\n"
                      "r-\t\t/c\n");
    ASSERT_TRUE(ReadSettingsFile(path, read));
    // The variable still held three folders from the read before, so a size of one also shows that
    // reading replaces the list instead of adding to it.
    ASSERT_EQ(read.calendars.size(), 1u);
    EXPECT_EQ(read.calendars[0].path, "/b");
    EXPECT_FALSE(read.notify);
}

}  // namespace
