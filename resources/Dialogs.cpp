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
    RichEditControl(1031, {7, 11, 63, 14}, kStyleBorder | kStyleTabStop | kStyleAutoHScroll | kStyleStaticEdge),
    TextControl("表示週", {80, -1, 25, 12}, kStyleCentred),
    ComboControl(1058, {80, 11, 25, 78}, kStyleSorted, kWeekItems),
    ButtonControl(ids::kOk, "設定", {115, 11, 68, 14}, kStyleDefault),
    TextControl("備考", {7, 25, 176, 15}, kStyleCentred),
    RichEditControl(1041, {7, 40, 176, 80},
                    kStyleMultiLine | kStyleWantReturn | kStyleAutoHScroll | kStyleVScroll | kStyleBorder |
                        kStyleTabStop | kStyleStaticEdge),
};

// The detail dialog: a title and a memo, read-only.
constexpr DialogControl kMemoControls[] = {
    RichEditControl(1031, {7, 0, 184, 15}, kStyleCentred | kStyleReadOnly | kStyleBorder | kStyleStaticEdge),
    RichEditControl(1041, {7, 25, 184, 103},
                    kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleBorder | kStyleStaticEdge),
};

constexpr DialogTemplate kDialogs[] = {
    {ids::kDialogSchedule, "スケジュール設定", kDialogFace, 9, 190, 129, kScheduleControls},
    {ids::kDialogMemo, "詳細", kDialogFace, 9, 198, 135, kMemoControls},
    {ids::kDialogAbout, "Tavrineのﾊﾞｰｼﾞｮﾝ情報", kDialogFace, 9, 235, 55, kAboutControls},
    // The empty form the view lays its controls out on.
    {ids::kDialogForm, "", kDialogFace, 9, 199, 145, {}},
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
