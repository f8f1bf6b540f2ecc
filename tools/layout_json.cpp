// Prints the window's layout as the program computes it, one JSON object: the metrics of the
// fonts in use and, for each display mode, the view's form, the part the mode shows and each
// control's rectangle ([x, y, width, height] in logical pixels of the view). The window tests
// read positions from it. Run it on the program's display (or QT_QPA_PLATFORM=offscreen).

#include "platform/LayoutFonts.h"
#include "viewmodel/DisplayMode.h"
#include "viewmodel/ViewLayout.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

std::string Json(const PixelRect& r)
{
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + "]";
}

std::string Json(const PixelSize& s)
{
    return "[" + std::to_string(s.width) + "," + std::to_string(s.height) + "]";
}

template <typename Rects>
std::string JsonList(const Rects& rects)
{
    std::string out = "[";
    for (const PixelRect& r : rects)
        out += (out.size() > 1 ? "," : "") + Json(r);
    return out + "]";
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const LayoutMetrics& m = LayoutMetricsInUse();
    std::string out = "{\"metrics\":{\"cell\":" + std::to_string(m.cell) +
                      ",\"panel_width\":" + std::to_string(m.panelWidth) + ",\"dpi\":" + std::to_string(m.dpi) +
                      ",\"dialog_base\":[" + std::to_string(m.dialogBaseX) + "," + std::to_string(m.dialogBaseY) +
                      "],\"month_face\":" + Json(m.monthFace) + "},\"modes\":{";
    for (int mode : {ModeFull, ModeMonth, ModeWeek}) {
        const ViewLayout v = LayOutView(m, mode);
        out += (mode == ModeFull ? "\"" : ",\"") + std::to_string(mode) + "\":{\"form\":" + Json(v.form) +
               ",\"area\":" + Json(v.area) + ",\"header\":" + Json(v.header) + ",\"weekdays\":" + JsonList(v.weekdays) +
               ",\"days\":" + JsonList(v.days) + ",\"week_cells\":" + JsonList(v.weekCells) +
               ",\"japanese\":" + Json(v.japanese) + ",\"old_date\":" + Json(v.oldDate) + ",\"moon\":" + Json(v.moon) +
               ",\"event_list\":" + Json(v.eventList) + ",\"schedule_list\":" + Json(v.scheduleList) + "}";
    }
    out += "}}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
