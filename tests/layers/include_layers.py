#!/usr/bin/env python3
"""Fails when an #include crosses the layers the wrong way.

Usage: include_layers.py SOURCE_DIR     checks the tree
       include_layers.py --self-test    plants each forbidden include in a scratch tree and
                                        checks that every one is reported
"""
import os
import re
import sys
import tempfile

# Which layer a file belongs to: the first pattern that matches its path (relative to the
# root) decides.
LAYERS = [
    (r"definitions/TavrineDoc\.h$", "document"),
    (r"definitions/ScheduleTable\.h$", "schedule table"),
    (r"definitions/Schedule(Store|Table)\.cpp$", "schedule store"),
    (r"(calendar|definitions|io)/", "engine"),
    (r"viewmodel/DisplayCursor\.h$", "cursor"),
    (r"viewmodel/", "viewmodel"),
    (r"view/LabelCtrl\.h$", "label control"),
    (r"view/", "view"),
    (r"controls/", "controls"),
    (r"app/", "app"),
    (r"platform/", "platform"),
    (r"cli/", "cli"),
    (r"folders/", "folders"),
]

# The document is part of the engine: whatever the engine may not include, it may not either.
# The cursor (the displayed date and mode, and the only setter of them) is the window's: the
# engine, the view model, the widgets and the command line ask about days without one.
# The schedule store owns its table: only the store's own files read it; everything else asks
# the store (ScheduleStore.h, AppointmentSource.h).
PART_OF = {
    "document": "engine",
    "schedule table": "engine",
    "schedule store": "engine",
    "label control": "view",
    "cursor": "viewmodel",
}
OWNERS = {"schedule table": {"schedule store", "schedule table"}}

# What a layer must not include. "qt" is any Qt header (<Q...>, <Qt...>); "libical" is
# libical's (<libical/...>, <ical.h>), which only tavrine-cal's iCalendar export (cli/) and the
# calendar folders (folders/) link.
FORBIDDEN = {
    "controls": {"view", "app", "document", "libical", "cursor"},  # the label control is allowed
    "view": {"app", "libical"},
    "engine": {"qt", "platform", "app", "controls", "view", "label control", "viewmodel", "libical", "cursor"},
    "viewmodel": {"qt", "platform", "app", "controls", "view", "label control", "libical", "cursor"},
    "app": {"libical"},
    "platform": {"libical", "cursor"},
    "cli": {"qt", "platform", "app", "controls", "view", "label control", "cursor"},
    # The calendar folders (vdir): libical and the engine, no Qt and nothing of the window. The
    # engine below them, the view model and the widgets reach them only as appointment sources.
    "folders": {"qt", "platform", "app", "controls", "view", "label control", "viewmodel", "cursor", "cli"},
}
for layer in ("engine", "viewmodel", "controls", "view"):
    FORBIDDEN[layer] = FORBIDDEN[layer] | {"folders"}

# Crossings the tree still has, each to be removed as the layering work lands. An entry that
# no longer occurs is an error too, so that the list only shrinks.
KNOWN_EXCEPTIONS = set()

SOURCE_DIRS = ["calendar", "definitions", "io", "viewmodel", "view", "controls", "app", "platform", "cli", "resources",
               "folders"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^qt")
ICAL_HEADER = re.compile(r"^libical/|^ical\.h$")


def layer_of(path):
    for pattern, layer in LAYERS:
        if re.match(pattern, path):
            return layer
    return None


def forbidden_for(layer):
    rules = set() if layer is None else FORBIDDEN.get(layer, set()) | FORBIDDEN.get(PART_OF.get(layer), set())
    return rules | {owned for owned, owners in OWNERS.items() if layer not in owners}


def resolve(root, including, name):
    """The included file relative to the root, as the compiler finds it (beside the including
    file, then from the root); None when it is not one of the tree's files."""
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def crossings(root):
    found = set()
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root)
                rules = forbidden_for(layer_of(path))
                if not rules:
                    continue
                with open(os.path.join(root, path), encoding="utf-8") as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        bracket, name = match.groups()
                        if bracket == "<" and QT_HEADER.match(name):
                            if "qt" in rules:
                                found.add((path, "<" + name + ">"))
                            continue
                        if bracket == "<" and ICAL_HEADER.match(name):
                            if "libical" in rules:
                                found.add((path, "<" + name + ">"))
                            continue
                        target = resolve(root, path, name)
                        if target and layer_of(target) in rules:
                            found.add((path, target))
    return found


def check(root, exceptions):
    found = crossings(root)
    errors = []
    for source, target in sorted(found - exceptions):
        if target.startswith("<"):
            library = "libical" if ICAL_HEADER.match(target[1:-1]) else "Qt"
        else:
            library = layer_of(target)
        errors.append(f"{source} includes {target}: {layer_of(source)} must not include {library}")
    for source, target in sorted(exceptions - found):
        errors.append(f"{source} no longer includes {target}: remove it from KNOWN_EXCEPTIONS")
    return errors


def self_test():
    planted = {
        "controls/A.cpp": '#include "view/TavrineView.h"',
        "controls/B.cpp": '#include "app/MainFrame.h"',
        "controls/C.cpp": '#include "definitions/TavrineDoc.h"',
        "view/D.cpp": '#include "app/MainFrame.h"',
        "calendar/E.cpp": "#include <QString>",
        "definitions/F.h": '#include "platform/QtHost.h"',
        "definitions/TavrineDoc.h": "#include <QtCore/QObject>",
        "viewmodel/DayGridModel.cpp": "#include <QWidget>",
        "viewmodel/Format.h": '#include "platform/QtText.h"',
        "viewmodel/G.cpp": "#include <QColor>",
        "definitions/H.cpp": '#include "Calendar.h"\n#include "../app/MainFrame.h"',
        "definitions/L.cpp": "#include <libical/ical.h>",
        "io/M.h": "#include <ical.h>",
        "viewmodel/N.cpp": "#include <libical/icalcomponent.h>",
        "app/O.cpp": "#include <libical/ical.h>",
        "viewmodel/Q.cpp": '#include "viewmodel/DisplayCursor.h"',
        "cli/R.cpp": '#include "viewmodel/DisplayCursor.h"',
        "definitions/S.cpp": '#include "../viewmodel/DisplayCursor.h"',
        "definitions/U.cpp": '#include "ScheduleTable.h"',
        "definitions/TavrineDoc.cpp": '#include "definitions/ScheduleTable.h"',
        "viewmodel/V.cpp": '#include "definitions/ScheduleTable.h"',
        "view/W.cpp": '#include "definitions/ScheduleTable.h"',
        "cli/X.cpp": '#include "definitions/ScheduleTable.h"',
        "app/Y.cpp": '#include "definitions/ScheduleTable.h"',
        "resources/Z.cpp": '#include "definitions/ScheduleTable.h"',
        "folders/A1.cpp": '#include "definitions/ScheduleTable.h"',
        "folders/A2.cpp": "#include <QString>",
        "folders/A3.h": '#include "viewmodel/DayGridModel.h"',
        "folders/A4.cpp": '#include "platform/QtHost.h"',
        "folders/A5.cpp": '#include "app/MainFrame.h"',
        "folders/A6.cpp": '#include "view/TavrineView.h"',
        "folders/A7.cpp": '#include "controls/DayCtrl.h"',
        "definitions/A8.cpp": '#include "folders/VdirSource.h"',
        "calendar/A9.h": '#include "../folders/VdirSource.h"',
        "viewmodel/B1.cpp": '#include "folders/VdirSource.h"',
        "view/B2.cpp": '#include "folders/VdirSource.h"',
        "controls/B3.cpp": '#include "folders/VdirSource.h"',
    }
    allowed = {
        "controls/I.cpp": '#include "view/LabelCtrl.h"\n#include "viewmodel/ViewStyles.h"\n#include "platform/QtHost.h"',
        "view/J.cpp": '#include "controls/DayCtrl.h"\n#include "definitions/TavrineDoc.h"\n#include <QWidget>',
        "app/K.cpp": '#include "view/TavrineView.h"\n#include "viewmodel/DisplayCursor.h"\n#include <QWidget>',
        "view/T.cpp": '#include "viewmodel/DisplayCursor.h"',
        "definitions/Calendar.h": '#include "io/Cp932.h"\n#include <vector>',
        "viewmodel/Navigation.cpp": '#include "Navigation.h"\n#include "resources/Ids.h"',
        "cli/P.cpp": '#include <libical/ical.h>\n#include "definitions/TavrineDoc.h"',
        "definitions/ScheduleStore.cpp": '#include "ScheduleTable.h"',
        "definitions/ScheduleTable.cpp": '#include "ScheduleTable.h"\n#include "definitions/ScheduleTable.h"',
        "folders/C1.cpp": '#include <libical/ical.h>\n#include "definitions/AppointmentSource.h"\n'
                          '#include "calendar/CivilDate.h"\n#include "VdirSource.h"',
        "app/C2.cpp": '#include "folders/VdirSource.h"',
        "cli/C3.cpp": '#include "folders/VdirSource.h"\n#include "definitions/ScheduleStore.h"',
    }
    targets = ["view/TavrineView.h", "app/MainFrame.h", "platform/QtHost.h", "platform/QtText.h",
               "controls/DayCtrl.h", "view/LabelCtrl.h", "viewmodel/ViewStyles.h", "io/Cp932.h",
               "viewmodel/Navigation.h", "resources/Ids.h", "viewmodel/DisplayCursor.h", "definitions/ScheduleTable.h",
               "definitions/ScheduleStore.h", "definitions/AppointmentSource.h", "calendar/CivilDate.h",
               "viewmodel/DayGridModel.h", "folders/VdirSource.h"]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for path, text in list(planted.items()) + list(allowed.items()) + [(t, "") for t in targets]:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "a", encoding="utf-8") as f:
                f.write(text + "\n")
        found = crossings(root)
        for path in planted:
            if not any(source == path for source, _ in found):
                failures.append(f"not reported: {path}: {planted[path]}")
        for path in allowed:
            if any(source == path for source, _ in found):
                failures.append(f"reported though allowed: {path}")
        stale = {("view/D.cpp", "app/Gone.h")}
        if not any("no longer includes app/Gone.h" in e for e in check(root, stale)):
            failures.append("a stale exception is not reported")
        excused = {(s, t) for s, t in found}
        if check(root, excused):
            failures.append("listed exceptions are still reported")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    errors = check(sys.argv[1], KNOWN_EXCEPTIONS)
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
