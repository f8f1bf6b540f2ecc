/*
 * Keeps the menus, shortcut keys and toolbars as constant tables and hands out read-only views of
 * them. Items are grouped into popups and popups into a menu, each level pointing at the array
 * below it through a span, so an array has to be declared before the table that names it. The
 * tables share the command ids, which is how one command can be reached in several ways. An
 * unknown id gives an empty span or nullptr.
 */
#include "Menus.h"

#include "Ids.h"

namespace {

constexpr MenuItem kFullFile[] = {
    {"印刷(&P)...\tCtrl+P", ids::kPrint},
    {"", 0},
    {"カレンダー(&C)...", ids::kCalendars},
    {"iCalendarファイルを読み込む(&I)...", ids::kImportIcs},
    {"", 0},
    {"スタートアップに登録(&S)", ids::kStartupRegistration},
    {"Tavrineの終了(&X)", ids::kAppExit},
};
constexpr MenuItem kFullDateMove[] = {
    {"直接指定(&D)", ids::kDirectDate},
    {"間接指定(&I)", ids::kIndirectDate},
    {"", 0},
    {"西暦⇔元号(&C)", ids::kEraConvert},
};
// Texts after a tab name the item's key, as the menu shows it; the keys are the accelerators'.
// One popup for the window's own commands, so that the menu bar fits the full window.
constexpr MenuItem kFullOperations[] = {
    {"今日(&T)\tHome", ids::kToday},
    {"翌年(&N)", ids::kNextYear},
    {"前年(&P)", ids::kPreviousYear},
    {"", 0},
    {"フルモード(&F)\tCtrl+1", ids::kModeFull},
    {"月間モード(&M)\tCtrl+2", ids::kModeMonth},
    {"週間表示モード(&W)\tCtrl+3", ids::kModeWeek},
    {"暦注を表示(&K)", ids::kShowKoyomi, true},
    {"通知(&A)", ids::kNotify, true},
    {"", 0},
    {"新しい予定(&S)...\tEnter", ids::kNewSchedule},
    {"予定の編集(&E)...\tEnter", ids::kEditSchedule},
    {"予定の削除(&D)\tDel", ids::kDeleteSchedule},
    {"元に戻す(&U)\tCtrl+Z", ids::kUndoSchedule},
    {"予定一覧(&L)...\tCtrl+L", ids::kAppointmentList},
    {"検索(&F)...\tCtrl+F", ids::kSearch},
};
// Used by both the full and the compact menu, so a change here shows in both.
constexpr MenuItem kHelp[] = {
    {"ヘルプ(&H)", ids::kHelp},
    {"バージョン情報(&A)...", ids::kAppAbout},
};
constexpr MenuPopup kMenuFull[] = {
    {"ファイル(&F)", kFullFile},
    {"日付移動(&M)", kFullDateMove},
    {"操作(&O)", kFullOperations},
    {"ヘルプ(&H)", kHelp},
};

// The narrow window's bar has room for two popups: the modes and a new appointment join 終了.
constexpr MenuItem kCompactFile[] = {
    {"フルモード(&F)\tCtrl+1", ids::kModeFull},
    {"月間モード(&M)\tCtrl+2", ids::kModeMonth},
    {"週間表示モード(&W)\tCtrl+3", ids::kModeWeek},
    {"暦注を表示(&K)", ids::kShowKoyomi, true},
    {"通知(&A)", ids::kNotify, true},
    {"", 0},
    {"新しい予定(&S)...\tEnter", ids::kNewSchedule},
    {"印刷(&P)...\tCtrl+P", ids::kPrint},
    {"", 0},
    {"Tavrineの終了(&X)", ids::kAppExit},
};
constexpr MenuPopup kMenuCompact[] = {
    {"ファイル(&F)", kCompactFile},
    {"ヘルプ(&H)", kHelp},
};

// The same command ids as the edit and delete rows of 操作, so both places issue the same commands.
constexpr MenuItem kScheduleItem[] = {
    {"編集(&E)", ids::kEditSchedule},
    {"削除(&D)", ids::kDeleteSchedule},
};
constexpr MenuPopup kMenuScheduleItem[] = {
    {"項目(&I)", kScheduleItem},
};

// Several keys may lead to one command: Return, Enter, Menu and Shift+F10 all issue kNewSchedule.
// Qt calls the main key Return and the keypad one Enter, so both rows are needed.
constexpr Accelerator kAccelerators[] = {
    {KeyModifier::None, "Left", ids::kPreviousDay},
    {KeyModifier::None, "Right", ids::kNextDay},
    {KeyModifier::None, "Up", ids::kPreviousWeek},
    {KeyModifier::None, "Down", ids::kNextWeek},
    {KeyModifier::None, "PgUp", ids::kPreviousMonth},
    {KeyModifier::None, "PgDown", ids::kNextMonth},
    {KeyModifier::None, "Home", ids::kToday},
    {KeyModifier::None, "F6", ids::kNextPane},
    {KeyModifier::Shift, "F6", ids::kPreviousPane},
    // The modes, and a new appointment from the grid (a list keeps Enter and its menu key).
    {KeyModifier::Ctrl, "1", ids::kModeFull},
    {KeyModifier::Ctrl, "2", ids::kModeMonth},
    {KeyModifier::Ctrl, "3", ids::kModeWeek},
    {KeyModifier::Ctrl, "P", ids::kPrint},
    {KeyModifier::None, "Return", ids::kNewSchedule},
    {KeyModifier::None, "Enter", ids::kNewSchedule},
    {KeyModifier::None, "Menu", ids::kNewSchedule},
    {KeyModifier::Shift, "F10", ids::kNewSchedule},
    {KeyModifier::Ctrl, "Z", ids::kUndoSchedule},
    {KeyModifier::Ctrl, "L", ids::kAppointmentList},
    {KeyModifier::Ctrl, "F", ids::kSearch},
};

// Relies on the month ids being consecutive: month m has kShowJanuary + m - 1, so button 11 issues
// 32771 + 10 = 32781 and December's 32782 follows it.
constexpr ToolbarButton kMonthButtons[] = {
    {ids::kShowJanuary, "1"},      {ids::kShowJanuary + 1, "2"},   {ids::kShowJanuary + 2, "3"},
    {ids::kShowJanuary + 3, "4"},  {ids::kShowJanuary + 4, "5"},   {ids::kShowJanuary + 5, "6"},
    {ids::kShowJanuary + 6, "7"},  {ids::kShowJanuary + 7, "8"},   {ids::kShowJanuary + 8, "9"},
    {ids::kShowJanuary + 9, "10"}, {ids::kShowJanuary + 10, "11"}, {ids::kShowDecember, "12"},
};
// Date commands first, then the modes; ToolbarFaceColours tells the two groups apart by command,
// not by position.
constexpr ToolbarButton kFullButtons[] = {
    {ids::kToday, "今日"},  {ids::kNextYear, "翌年"}, {ids::kPreviousYear, "前年"},
    {ids::kModeFull, "全"}, {ids::kModeMonth, "月"},  {ids::kModeWeek, "週"},
};
constexpr ToolbarButton kModeButtons[] = {
    {ids::kModeFull, "全"},
    {ids::kModeMonth, "月"},
    {ids::kModeWeek, "週"},
};

constexpr FaceColour kYellow{255, 255, 0};
constexpr FaceColour kBlue{0, 0, 128};
constexpr FaceColour kTeal{0, 128, 128};
constexpr FaceColour kCyan{0, 255, 255};

// In a row the text colour comes before the ground, and narrowGlyph before bottom. The colours of
// the wide bar's row are those of its date buttons; ToolbarFaceColours adjusts them for its mode
// buttons.
constexpr ToolbarResource kToolbars[] = {
    {ids::kToolbarMonths, ButtonFace::Month, kCyan, kBlue, false, true, kMonthButtons, "月"},
    {ids::kToolbarFull, ButtonFace::Wide, kYellow, kBlue, false, false, kFullButtons, "日付と表示モード"},
    {ids::kToolbarModes, ButtonFace::Mode, kYellow, kTeal, false, false, kModeButtons, "表示モード"},
};

bool IsModeCommand(int command)
{
    return command == ids::kModeFull || command == ids::kModeMonth || command == ids::kModeWeek;
}

}  // namespace

// The spans point into constants with static storage, so the result stays valid for the program's
// whole run.
std::span<const MenuPopup> MenuResource(int id)
{
    switch (id) {
    case ids::kMainResource:
        return kMenuFull;
    case ids::kMenuCompact:
        return kMenuCompact;
    case ids::kMenuScheduleItem:
        return kMenuScheduleItem;
    default:
        return {};
    }
}

std::span<const Accelerator> AcceleratorTable()
{
    return kAccelerators;
}

const ToolbarResource* ToolbarById(int id)
{
    for (const ToolbarResource& bar : kToolbars) {
        if (bar.id == id)
            return &bar;
    }
    return nullptr;
}

// Starts from the bar's own row, then overrides it where needed. On bar 169, kToday gives yellow
// on blue with narrow false, while kModeWeek gives yellow on teal with narrow true.
void ToolbarFaceColours(const ToolbarResource& bar, int command, FaceColour& text, FaceColour& ground, bool& narrow)
{
    text = bar.text;
    ground = bar.ground;
    narrow = bar.narrowGlyph;
    // The bar is tested too because kToolbarModes carries the same three commands and must keep
    // narrow false.
    if (bar.id == ids::kToolbarFull && IsModeCommand(command)) {
        // The mode buttons of the wide bar: yellow on teal, a narrower glyph centred on grey.
        ground = kTeal;
        narrow = true;
    }
}
