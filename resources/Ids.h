#pragma once
// Resource and command identifiers.

namespace ids {

// Resources.
inline constexpr int kMainResource = 127;  // full menu, accelerators, icon
inline constexpr int kMenuCompact = 153;
inline constexpr int kMenuScheduleItem = 174;
inline constexpr int kToolbarMonths = 134;
inline constexpr int kToolbarFull = 169;
inline constexpr int kToolbarModes = 186;
inline constexpr int kDialogAbout = 100;
inline constexpr int kDialogForm = 101;
inline constexpr int kDialogDirectDate = 154;
inline constexpr int kDialogIndirectDate = 155;
inline constexpr int kDialogSettings = 167;
inline constexpr int kDialogSchedule = 168;
inline constexpr int kDialogMemo = 173;
inline constexpr int kDialogEraConvert = 175;

// Commands.
inline constexpr int kShowJanuary = 32771;  // to 32782 for December
inline constexpr int kShowDecember = 32782;
inline constexpr int kNextYear = 32795;
inline constexpr int kPreviousYear = 32796;
inline constexpr int kPreviousDay = 32801;
inline constexpr int kNextDay = 32802;
inline constexpr int kPreviousWeek = 32803;
inline constexpr int kNextWeek = 32804;
inline constexpr int kPreviousMonth = 32805;
inline constexpr int kNextMonth = 32806;
inline constexpr int kToday = 32813;
inline constexpr int kDirectDate = 32814;
inline constexpr int kIndirectDate = 32827;
inline constexpr int kModeFull = 32831;
inline constexpr int kModeWeek = 32832;
inline constexpr int kModeMonth = 32833;
inline constexpr int kStartupRegistration = 32839;
inline constexpr int kEraConvert = 32877;
inline constexpr int kEditSchedule = 201;
inline constexpr int kDeleteSchedule = 202;
inline constexpr int kNewSchedule = 203;      // a new appointment on the displayed day
inline constexpr int kShowKoyomi = 204;       // the 暦注 layer on or off
inline constexpr int kNotify = 205;           // the day's notice on or off
inline constexpr int kPrint = 206;            // the print preview of the displayed month or year
inline constexpr int kUndoSchedule = 211;     // undo the last change of an appointment
inline constexpr int kAppointmentList = 212;  // 予定一覧
inline constexpr int kSearch = 213;           // 検索…
inline constexpr int kCalendars = 214;        // カレンダー…: the user's calendar folders
inline constexpr int kImportIcs = 215;        // iCalendarファイルを読み込む…
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelp = 57670;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;

// Dialog buttons.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// Controls of the dialogs.
inline constexpr int kYearField = 1006;          // direct move
inline constexpr int kMonthField = 1007;         // direct move
inline constexpr int kDayField = 1008;           // direct move
inline constexpr int kAmountField = 1009;        // indirect move
inline constexpr int kUnitBox = 1014;            // indirect move
inline constexpr int kTitleField = 1031;         // schedule and details: the title
inline constexpr int kStartupBox = 1033;         // settings
inline constexpr int kTextField = 1041;          // schedule and details: the text
inline constexpr int kEraBox = 1049;             // era conversion
inline constexpr int kWesternDateField = 1050;   // era conversion
inline constexpr int kToWesternButton = 1053;    // era conversion
inline constexpr int kToEraButton = 1054;        // era conversion
inline constexpr int kEraDateField = 1057;       // era conversion
inline constexpr int kWeeksBox = 1058;           // schedule: weeks of notice
inline constexpr int kScheduleDateField = 1059;  // schedule: the day it is on
inline constexpr int kScheduleTimeField = 1214;  // schedule: the time of a calendar's event

}  // namespace ids
