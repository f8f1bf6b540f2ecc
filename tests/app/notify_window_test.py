#!/usr/bin/python3
"""The day's notice on a real notification server: a session bus of the test's own (dbus-daemon
without service activation), Xvfb with openbox, dunst, and the program under libfaketime started
at 23:59:55 of the test clock's day. The Notify calls are read with dbus-monitor.

- Without a notification server, and without a bus, the window runs and stderr has one line.
- The notice at start: the date, its six-day label, today's appointment and the one a week ahead,
  the same text as `tavrine-cal agenda`; after the faked midnight the next day's notice.
- 「開く」 (dunst's default action) brings the minimised window back, showing the new day.
- The 通知 toggle off in Tavrine.Ini, and --quiet, notify nothing.

Usage: notify_window_test.py RUN_DIR FAKETIME_LIB"""

import datetime
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_fit_test as fit  # noqa: E402  (the display session, the clock and the window's pictures)

NO_SERVER_LINE = "Tavrine: 通知サービスがないため、通知は出ません。\n"
WEEKDAYS = "月火水木金土日"  # by Python's weekday()
ROKUYO = ("先勝", "友引", "先負", "仏滅", "大安", "赤口")
LAST_DAY = datetime.date(2999, 12, 31)

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
# The notifications stay until they are closed: the test reads and acts on them at its pace.
DUNSTRC = "[global]\n    font = IPAGothic 9\n[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n"


def start_day():
    """The test clock's day."""
    return datetime.date.fromisoformat(fit.test_clock()[:10])


def title_prefix(day):
    return f"{day.month}月{day.day}日({WEEKDAYS[day.weekday()]})"


class Monitor:
    """dbus-monitor's view of the Notify calls on the bus."""

    def __init__(self, session, path):
        self.path = path
        self.out = open(path, "w")
        self.process = subprocess.Popen(
            ["dbus-monitor", "interface='org.freedesktop.Notifications',member='Notify'"],
            env=session.env, stdout=self.out, stderr=subprocess.DEVNULL)
        session.processes.append(self.process)
        time.sleep(0.3)

    def notices(self):
        """(summary, body) of each Notify call so far."""
        with open(self.path, encoding="utf-8", errors="replace") as text:
            calls = text.read().split("method call ")[1:]
        found = []
        for call in calls:
            strings = re.findall(r'^   string "(.*?)"$', call, re.S | re.M)
            if len(strings) >= 4:
                found.append((strings[2], strings[3]))  # app name, icon, summary, body
        return found


def start_bus(session):
    """A session bus of the test's own, without the service files that would start a server on
    demand; the session's environment names it. Returns the bus process."""
    runtime = session.work  # 0700, the user's: the runtime folder too
    session.env["XDG_RUNTIME_DIR"] = runtime
    config = os.path.join(runtime, "bus.conf")
    with open(config, "w") as conf:
        conf.write(BUS_CONFIG.format(socket=os.path.join(runtime, "bus")))
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    session.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    return bus


def stop_bus(bus):
    if bus:
        bus.send_signal(signal.SIGTERM)
        bus.wait()


def start_dunst(session, menu=None):
    """dunst on the session's bus, with `menu` as its context menu (a dmenu-like command) when
    given; returns the monitor of the Notify calls."""
    with open(os.path.join(session.work, "dunstrc"), "w") as rc:
        rc.write(DUNSTRC.replace("[global]\n", f"[global]\n    dmenu = {menu}\n") if menu else DUNSTRC)
    session.spawn("dunst", "-config", os.path.join(session.work, "dunstrc"))
    if not fit.wait_for(lambda: subprocess.run(["dunstctl", "count", "displayed"], env=session.env,
                                               capture_output=True).returncode == 0):
        raise RuntimeError("dunst did not start")
    return Monitor(session, os.path.join(session.work, "monitor"))


def open_first(session, window, process, choose=("dunstctl", "action", "0")):
    """Minimises the window and chooses 「開く」 with the command `choose` (by default dunst's
    default action on the first notification shown); returns the window's picture once it is
    back, or None."""
    time.sleep(0.5)
    fit.run("xdotool", "windowminimize", "--sync", window, env=session.env)
    subprocess.run(list(choose), env=session.env)
    back = fit.wait_for(lambda: fit.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                        env=session.env).split(), 5)
    fit.check("「開く」 shows the window again", bool(back))
    time.sleep(0.5)
    return fit.Shot(window, session.env) if back else None


def shot_after_keys(session, window, *keys):
    """The window's picture after the keys."""
    fit.run("xdotool", "windowactivate", "--sync", window, "key", *keys, env=session.env)
    time.sleep(0.5)
    return fit.Shot(window, session.env)


def write_files(session, ini, day):
    """Appointments on the day and the next, and a week after each, with a week's notice."""
    entries = [("歯医者", day, 1), ("会議", day + datetime.timedelta(days=7), 1),
               ("打合せ", day + datetime.timedelta(days=1), 1), ("旅行", day + datetime.timedelta(days=8), 1)]
    with open(os.path.join(session.work, "run", "Schedule.Def"), "w", encoding="cp932") as schedule:
        for title, date, weeks in entries:
            if date <= LAST_DAY:
                schedule.write(f"{title} {date:%Y/%m/%d} {weeks}\n")
    with open(session.ini, "w") as settings:
        settings.write(ini)


def agenda(session, day):
    """What `tavrine-cal agenda` says of a day, as the notice's summary and body."""
    env = fit.clocked(session.env, f"{day:%Y-%m-%d} 12:00:00")
    out = subprocess.run([os.path.join(session.work, "run", "tavrine-cal"), "agenda"], env=env,
                         capture_output=True, text=True).stdout.splitlines()
    return (out[0], "\n".join(line[2:] for line in out[1:])) if out else None


def run_briefly(session, env, ini, day, args=()):
    """Starts the program, waits for its window and a moment more; returns (window shown, stderr)."""
    write_files(session, ini, day)
    err_path = os.path.join(session.work, "stderr")
    with open(err_path, "w") as err:
        process = session.spawn(os.path.join(session.work, "run", "tavrine"), *args,
                                env=fit.clocked(env, f"{day:%Y-%m-%d} 12:00:00"), stderr=err)
        window = session.window_of(process)
        time.sleep(1.5)
        alive = process.poll() is None
        session.stop(process)
    with open(err_path) as err:
        return bool(window) and alive, err.read()


def main():
    day = start_day()
    session = fit.xvfb_session("openbox")
    bus = None
    try:
        bus = start_bus(session)
        frame = "[Frame]\n40,40,0\n"

        # No server on the bus, and no bus at all: the window as ever, and one line.
        for what, env in (("no notification server", session.env),
                          ("no session bus", dict(session.env, DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent"))):
            shown, err = run_briefly(session, env, frame, day)
            fit.check(f"{what}: the window runs", shown)
            fit.check(f"{what}: stderr has the one line", err == NO_SERVER_LINE, repr(err))

        monitor = start_dunst(session)

        # Off in Tavrine.Ini, or a quiet session: nothing is notified, nothing said.
        for what, ini, args in (("通知 off", frame + "[Notify]\n0\n", ()), ("--quiet", frame, ("--quiet",))):
            shown, err = run_briefly(session, session.env, ini, day, args)
            fit.check(f"{what}: the window runs", shown)
            fit.check(f"{what}: nothing on stderr", err == "", repr(err))
            fit.check(f"{what}: no notification", monitor.notices() == [], str(monitor.notices()))

        # The start at 23:59:55 and the midnight after it.
        write_files(session, frame, day)
        expected = agenda(session, day)
        process = session.spawn(os.path.join(session.work, "run", "tavrine"),
                                env=fit.clocked(session.env, f"{day:%Y-%m-%d} 23:59:55"))
        window = session.window_of(process)
        fit.check("a window", bool(window))
        first = fit.wait_for(lambda: monitor.notices()[:1])
        fit.check("the notice at start", bool(first))
        if first:
            summary, body = first[0]
            fit.check("its title: the date and its six-day label",
                      summary.startswith(title_prefix(day) + " ") and summary.split(" ")[-1] in ROKUYO, summary)
            lines = body.split("\n")
            fit.check("today's appointment", "歯医者" in lines, body)
            week = day + datetime.timedelta(days=7)
            if week <= LAST_DAY:
                fit.check("the appointment a week ahead", f"あと1週間: 会議 ({week.month}/{week.day})" in lines, body)
            fit.check("the same text as tavrine-cal agenda", (summary, body) == expected, f"{expected}")
        subprocess.run(["dunstctl", "close-all"], env=session.env)

        before = fit.Shot(window, session.env) if window else None
        tomorrow = day + datetime.timedelta(days=1)
        second = fit.wait_for(lambda: monitor.notices()[1:2], 9)
        if tomorrow > LAST_DAY:
            fit.check("no notice past the calendar's last day", not second, str(second))
        else:
            fit.check("the notice after midnight", bool(second))
            if second:
                summary, body = second[0]
                fit.check("its title: the new day", summary.startswith(title_prefix(tomorrow) + " "), summary)
                fit.check("the new day's appointment", "打合せ" in body.split("\n"), body)
                fit.check("one notice each day", len(monitor.notices()) == 2, str(monitor.notices()))
            if second and window:
                # 「開く」 brings the minimised window back on the new day: as the today key shows it.
                time.sleep(0.5)
                before = fit.Shot(window, session.env)
                opened = open_first(session, window, process)
                if opened:
                    today = shot_after_keys(session, window, "Home")
                    fit.check("「開く」 shows the notice's day", opened.pixels == today.pixels)
                    fit.check("which was not shown before", before.pixels != today.pixels)
        session.stop(process)
    finally:
        session.close()
        stop_bus(bus)
    print(f"{len(fit.failures)} failed")
    return 1 if fit.failures else 0


if __name__ == "__main__":
    sys.exit(main())
