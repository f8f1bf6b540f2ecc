#!/usr/bin/python3
"""The reminders of a calendar folder's events on a real notification server: a session bus of the
test's own, Xvfb with openbox, dunst, and the program under libfaketime with a calendar folder in
its settings.
The clock is read from a file, so that the test can make it jump; dbus-monitor reads the Notify
calls.

- With 通知 off, an alarm is not shown.
- An alarm ten minutes before an event, started six seconds before it: shown at its time, not
  before.
- The clock jumps three hours: the alarm whose event still lasts is shown once, marked late; the
  one whose event ended is never shown.
- After a restart nothing is shown again.
- 「5分後」 on the late one (dunst's context menu) shows it again five minutes later, in another run,
  and its 「開く」 brings the window back on its event's day (the next day).

Usage: reminder_window_test.py RUN_DIR FAKETIME_LIB"""

import datetime
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import notify_window_test as nw  # noqa: E402  (the bus, dunst and the monitor of the day's notice)
import window_fit_test as fit  # noqa: E402

LATE = "（遅れて通知）"
# dunst's context menu: the entries come on stdin, the one chosen goes to stdout.
MENU = """#!/bin/sh
tee {menu_in} | grep -F -m1 -f {choice}
"""  # an entry: "#label (summary) [id,action]"


def utc(day, hour, minute):
    """A local time of the day as an iCalendar UTC time."""
    local = datetime.datetime(day.year, day.month, day.day, hour, minute)
    return datetime.datetime.fromtimestamp(time.mktime(local.timetuple()), datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")


def event(uid, summary, start, end, alarm):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tavrine//tests//JA\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:{start}\r\nDTEND:{end}\r\nSUMMARY:{summary}\r\n"
            f"BEGIN:VALARM\r\nACTION:DISPLAY\r\n{alarm}\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def write_folder(folder, day):
    os.makedirs(folder, exist_ok=True)
    tomorrow = day + datetime.timedelta(days=1)
    events = {
        "dentist": event("dentist", "歯医者", utc(day, 10, 0), utc(day, 10, 30),
                         "TRIGGER:-PT10M\r\nDESCRIPTION:保険証"),
        "meeting": event("meeting", "会議", utc(day, 11, 0), utc(day, 12, 0), "TRIGGER:-PT10M"),
    }
    if tomorrow <= nw.LAST_DAY:
        events["trip"] = event("trip", "出張", utc(tomorrow, 10, 0), utc(tomorrow, 11, 0),
                               f"TRIGGER;VALUE=DATE-TIME:{utc(day, 12, 0)}")
    for uid, text in events.items():
        with open(os.path.join(folder, f"{uid}.ics"), "w", encoding="utf-8", newline="") as out:
            out.write(text)


def choose(session, entry):
    """What dunst's context menu chooses next: the entry that begins so."""
    with open(os.path.join(session.work, "choice"), "w") as choice:
        choice.write(entry + "\n")


def set_clock(path, day, clock):
    with open(path, "w") as out:
        out.write(f"@{day:%Y-%m-%d} {clock}\n")


def jumping_clock(env, path):
    """libfaketime reading the time from a file at most once a second; the clock runs on from
    what the file says when it is read anew."""
    env = fit.clocked(env)
    del env["FAKETIME"]
    return dict(env, FAKETIME_TIMESTAMP_FILE=path, FAKETIME_CACHE_DURATION="1")


def reminders(monitor, title):
    return [notice for notice in monitor.notices() if title in notice[0]]


def main():
    day = nw.start_day()
    tomorrow = day + datetime.timedelta(days=1)
    session = fit.xvfb_session("openbox")
    bus = None
    try:
        bus = nw.start_bus(session)
        # The context menu chooses the entry that the file "choice" holds (choose()).
        menu = os.path.join(session.work, "menu")
        with open(menu, "w") as script:
            script.write(MENU.format(menu_in=os.path.join(session.work, "menu-in"),
                                     choice=os.path.join(session.work, "choice")))
        os.chmod(menu, 0o700)
        monitor = nw.start_dunst(session, menu)

        folder = os.path.join(session.work, "calendar")
        write_folder(folder, day)
        settings = f"[Frame]\n40,40,0\n[Calendars]\nr-\tplans\t{folder}\n"
        clock = os.path.join(session.work, "clock")
        env = jumping_clock(session.env, clock)
        program = os.path.join(session.work, "run", "tavrine")

        # With 通知 off, the dentist's alarm is not shown at its time.
        with open(session.ini, "w") as ini:
            ini.write(settings + "[Notify]\n0\n")
        set_clock(clock, day, "09:49:59")
        process = session.spawn(program, env=env)
        fit.check("a window with 通知 off", bool(session.window_of(process)))
        time.sleep(3)
        fit.check("通知 off: no reminder", reminders(monitor, "歯医者") == [], str(monitor.notices()))
        session.stop(process)

        with open(session.ini, "w") as ini:
            ini.write(settings)

        # Six seconds before the dentist's alarm.
        set_clock(clock, day, "09:49:54")
        started = time.monotonic()
        process = session.spawn(program, env=env)
        window = session.window_of(process)
        fit.check("a window", bool(window))
        dentist = fit.wait_for(lambda: reminders(monitor, "歯医者"), 30)
        waited = time.monotonic() - started
        fit.check("the alarm ten minutes before the event", bool(dentist))
        if dentist:
            fit.check("shown at its time, not before", 5 <= waited <= 25, f"after {waited:.1f} s")
            fit.check("its title: the event's date, time and summary",
                      dentist[0][0] == f"{day.month}/{day.day} 10:00 歯医者", dentist[0][0])
            fit.check("its text: the alarm's description", dentist[0][1] == "保険証", dentist[0][1])
        subprocess.run(["dunstctl", "close-all"], env=session.env)

        # Three hours later: the meeting's alarm (10:50) passed and its event ended, the trip's
        # alarm (12:00) passed and its event is tomorrow.
        set_clock(clock, day, "13:00:00")
        jumped = time.monotonic()
        trips = 1 if tomorrow <= nw.LAST_DAY else 0
        if trips:
            trip = fit.wait_for(lambda: reminders(monitor, "出張"), 30)
            fit.check("the late alarm after the jump", bool(trip))
            if trip:
                fit.check("marked late", trip[0][0] == f"{tomorrow.month}/{tomorrow.day} 10:00 出張{LATE}", trip[0][0])
        # Until the program has looked at the clock again at least once.
        time.sleep(max(0.0, jumped + 17 - time.monotonic()))
        fit.check("the late alarm shown once", len(reminders(monitor, "出張")) == trips, str(monitor.notices()))
        fit.check("the alarm of an ended event never", reminders(monitor, "会議") == [], str(monitor.notices()))
        fit.check("the alarm on time shown once", len(reminders(monitor, "歯医者")) == 1, str(monitor.notices()))
        if trips:
            # 「5分後」 from dunst's context menu.
            choose(session, f"#5分後 ({tomorrow.month}/{tomorrow.day} 10:00 出張{LATE})")
            subprocess.run(["dunstctl", "context"], env=session.env)
            fit.check("the late alarm offers 「5分後」 and 「1時間後」",
                      fit.wait_for(lambda: os.path.exists(os.path.join(session.work, "menu-in")) and all(
                          label in open(os.path.join(session.work, "menu-in")).read() for label in ("5分後", "1時間後")), 5))
            record = os.path.join(session.work, "run", "Tavrine.Reminders")
            fit.check("the snooze kept beside Tavrine.Ini", fit.wait_for(
                lambda: os.path.exists(record) and "\nsnoozed\t" in "\n" + open(record, encoding="utf-8").read(), 10))
        session.stop(process)

        # A restart a little later tells nothing again.
        shown = len(monitor.notices())
        set_clock(clock, day, "13:00:30")
        process = session.spawn(program, env=env)
        fit.check("a window after the restart", bool(session.window_of(process)))
        # The reminders are looked at right after the day's notice is sent.
        fit.check("the day's notice after the restart", bool(fit.wait_for(lambda: monitor.notices()[shown:], 10)))
        time.sleep(1.5)
        again = [notice for notice in monitor.notices()[shown:] if any(t in notice[0] for t in ("歯医者", "会議", "出張"))]
        fit.check("no second reminder after a restart", again == [], str(again))
        session.stop(process)

        if trips:
            # Five minutes after the snooze, in another run: the trip's alarm again, once, and its
            # 「開く」 brings the minimised window back on the trip's day.
            subprocess.run(["dunstctl", "close-all"], env=session.env)
            set_clock(clock, day, "13:06:00")
            process = session.spawn(program, env=env)
            window = session.window_of(process)
            snoozed = fit.wait_for(lambda: reminders(monitor, "出張")[1:], 15)
            fit.check("the snoozed alarm again, across a restart", bool(snoozed))
            if snoozed:
                fit.check("on time now", snoozed[0][0] == f"{tomorrow.month}/{tomorrow.day} 10:00 出張", snoozed[0][0])
            if snoozed and window:
                # The day's notice is shown too: 「開く」 of the reminder from the context menu.
                choose(session, f"#開く ({tomorrow.month}/{tomorrow.day} 10:00 出張)")
                opened = nw.open_first(session, window, process, ("dunstctl", "context"))
                if opened:
                    today = nw.shot_after_keys(session, window, "Home")
                    next_day = nw.shot_after_keys(session, window, "Right")
                    fit.check("「開く」 shows the event's day", opened.pixels == next_day.pixels)
                    fit.check("which is not today", today.pixels != next_day.pixels)
            fit.check("the snoozed alarm once", len(reminders(monitor, "出張")) == 2, str(monitor.notices()))
            session.stop(process)
    finally:
        session.close()
        nw.stop_bus(bus)
    print(f"{len(fit.failures)} failed")
    return 1 if fit.failures else 0


if __name__ == "__main__":
    sys.exit(main())
