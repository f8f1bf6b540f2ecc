#include "Dialogs.h"

#include "Ids.h"

namespace {

constexpr std::string_view kDialogFace = "ＭＳ ゴシック";

// The about box.
constexpr DialogControl kAboutControls[] = {
    IconControl(ids::kMainResource, {11, 17, 20, 20}),
    TextControl("Tavrine Version 1.77", {54, 8, 112, 10}, kStyleCentred),
    TextControl("© Tavrine の開発者たち", {42, 24, 141, 10}, kStyleCentred),
    ButtonControl(ids::kOk, "OK", {178, 7, 50, 14}, kStyleDefault),
};

// The schedule dialog: a title, the weeks of notice, a free text.
constexpr std::string_view kWeekItems[] = {"1", "2", "3", "4"};
constexpr DialogControl kScheduleControls[] = {
    TextControl("項目名", {7, 0, 63, 11}, kStyleCentred),
    RichEditControl(ids::kTitleField, {7, 11, 63, 14},
                    kStyleBorder | kStyleTabStop | kStyleAutoHScroll | kStyleStaticEdge),
    TextControl("表示週", {80, 0, 25, 11}, kStyleCentred),  // from y -1: the font needs its top pixels
    ComboControl(ids::kWeeksBox, {80, 11, 25, 78}, kStyleSorted, kWeekItems),
    ButtonControl(ids::kOk, "設定", {115, 11, 68, 14}, kStyleDefault),
    TextControl("日付", {110, 27, 18, 11}, kStyleCentred),
    EditControl(ids::kScheduleDateField, {128, 26, 55, 13}, kStyleBorder | kStyleTabStop | kStyleAutoHScroll, "日付"),
    TextControl("時間", {7, 27, 18, 11}, kStyleCentred),
    EditControl(ids::kScheduleTimeField, {25, 26, 50, 13}, kStyleBorder | kStyleTabStop | kStyleAutoHScroll, "時間"),
    TextControl("備考", {80, 25, 25, 15}, kStyleCentred),
    RichEditControl(ids::kTextField, {7, 40, 176, 80},
                    kStyleMultiLine | kStyleWantReturn | kStyleAutoHScroll | kStyleVScroll | kStyleBorder |
                        kStyleTabStop | kStyleStaticEdge),
};

// The detail dialog: a title and a memo, read-only.
constexpr DialogControl kMemoControls[] = {
    RichEditControl(ids::kTitleField, {7, 0, 184, 15}, kStyleCentred | kStyleReadOnly | kStyleBorder | kStyleStaticEdge,
                    "項目名"),
    RichEditControl(ids::kTextField, {7, 25, 184, 103},
                    kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleBorder | kStyleStaticEdge, "備考"),
};

// The direct move: year, month and day.
constexpr unsigned kDateField = kStyleCentred | kStyleBorder | kStyleTabStop | kStyleAutoHScroll;
constexpr DialogControl kDirectDateControls[] = {
    EditControl(ids::kYearField, {7, 7, 38, 13}, kDateField),
    TextControl("年", {45, 7, 15, 13}, kStyleCentred),
    EditControl(ids::kMonthField, {60, 7, 15, 13}, kDateField),
    TextControl("月", {75, 7, 13, 13}, kStyleCentred),
    EditControl(ids::kDayField, {90, 7, 15, 13}, kDateField),
    TextControl("日", {105, 7, 15, 13}, kStyleCentred),
    ButtonControl(ids::kOk, "OK", {7, 37, 53, 14}, kStyleDefault),
    ButtonControl(ids::kCancel, "ｷｬﾝｾﾙ", {70, 37, 50, 14}),
};

// The indirect move: an amount and a unit, which may also be typed.
constexpr std::string_view kDistanceUnits[] = {"日前", "日後", "週前", "週後", "月前", "月後", "年前", "年後"};
constexpr DialogControl kIndirectDateControls[] = {
    EditControl(ids::kAmountField, {7, 7, 43, 13}, kDateField, "移動する数"),
    ComboControl(ids::kUnitBox, {50, 7, 42, 79}, 0, kDistanceUnits, "単位"),
    ButtonControl(ids::kOk, "OK", {6, 30, 36, 18}, kStyleDefault),
    ButtonControl(ids::kCancel, "ｷｬﾝｾﾙ", {54, 30, 37, 18}),
};

// The settings: whether the program starts with the session.
constexpr DialogControl kSettingsControls[] = {
    CheckControl(ids::kStartupBox, "スタートアップに登録", {18, 7, 84, 11},
                 kStyleTabStop),  // 78 wide cut the last character
    ButtonControl(ids::kOk, "OK", {25, 25, 59, 15}, kStyleDefault),
    ButtonControl(ids::kCancel, "キャンセル", {25, 45, 59, 15}),
};

// The era conversion: an era and its date above, the Western date below.
constexpr unsigned kConvertedField = kStyleBorder | kStyleTabStop | kStyleAutoHScroll;
constexpr DialogControl kEraConvertControls[] = {
    ComboControl(ids::kEraBox, {18, 6, 36, 105}, kStyleDropDownList, {}, "元号"),
    EditControl(ids::kEraDateField, {54, 6, 72, 12}, kConvertedField, "元号の日付"),
    ButtonControl(ids::kToWesternButton, "西暦変換", {24, 24, 42, 18}),
    ButtonControl(ids::kToEraButton, "元号変換", {78, 24, 42, 18}),
    EditControl(ids::kWesternDateField, {18, 49, 108, 12}, kConvertedField, "西暦の日付"),
    ButtonControl(ids::kOk, "移動", {18, 68, 50, 14}, kStyleDefault),
    ButtonControl(ids::kCancel, "キャンセル", {78, 68, 48, 14}),
};

constexpr DialogTemplate kDialogs[] = {
    {ids::kDialogSchedule, "スケジュール設定", kDialogFace, 9, 190, 129, kScheduleControls},
    {ids::kDialogMemo, "詳細", kDialogFace, 9, 198, 135, kMemoControls},
    {ids::kDialogAbout, "Tavrineのﾊﾞｰｼﾞｮﾝ情報", kDialogFace, 9, 235, 55, kAboutControls},
    {ids::kDialogDirectDate, "直接日付移動", kDialogFace, 9, 135, 69, kDirectDateControls},
    {ids::kDialogIndirectDate, "間接日付移動", kDialogFace, 9, 100, 60, kIndirectDateControls},
    {ids::kDialogSettings, "設定", "", 0, 103, 76, kSettingsControls},  // the system's dialog font
    {ids::kDialogEraConvert, "西暦⇔元号変換", kDialogFace, 9, 147, 95, kEraConvertControls},
    // The empty form the view lays its controls out on: its font gives the program's dialog
    // units (LayoutMetricsInUse); its size is the view's layout's, in pixels, not its own.
    {ids::kDialogForm, "", kDialogFace, 9, 0, 0, {}},
};

}  // namespace

const DialogTemplate* DialogResource(int id)
{
    for (const DialogTemplate& dialog : kDialogs) {
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}
