#pragma once
// What the user chose to see beside the calendar itself (kept by the window's settings).

struct ViewOptions {
    // The 暦注 layer: the day's 干支 in the old-date line, the day's selected days in its event
    // list, and a mark on the week cells of the days that begin things well.
    bool koyomi = false;
};
