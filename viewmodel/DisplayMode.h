#pragma once
// The three ways the window shows the calendar, as the settings file numbers them.

enum DisplayMode { ModeFull = 0, ModeMonth = 1, ModeWeek = 2 };
