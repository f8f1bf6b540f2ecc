#!/usr/bin/python3
"""The user's calendar folder in the chain a phone and khal share: a Radicale server of the
test's own (127.0.0.1, a free port, its storage in a temporary folder), python3-caldav as the
phone, vdirsyncer keeping a calendar folder in step with it both ways, and khal as a second
client of the same folder. tavrine-cal reads the folder (--calendar) and writes to it (import).
All are Debian's packages on the distribution's python3, so CTest runs this with /usr/bin/python3.

Usage: folder_chain_test.py TAVRINE_CAL DATA_DIR FAKETIME_LIB
"""
import datetime
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

import caldav
import icalendar

CAL = DATA = None
CAL_ENV = None
USER, PASSWORD = "tester", "secret"
TOKYO = datetime.timezone(datetime.timedelta(hours=9))


def run(args, env=None, stdin=None):
    result = subprocess.run(args, capture_output=True, text=True, env=env, input=stdin, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(args)}: exit {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


PHONE_EVENT = """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//phone//EN
BEGIN:VEVENT
UID:phone-dentist
DTSTAMP:20261201T000000Z
DTSTART:20261218T010000Z
DTEND:20261218T020000Z
SUMMARY:歯医者
ATTENDEE;CN=Dr:mailto:dr@example.org
BEGIN:VALARM
ACTION:DISPLAY
TRIGGER:-PT30M
DESCRIPTION:歯医者
END:VALARM
END:VEVENT
END:VCALENDAR
"""

WEEKLY_EVENT = """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//phone//EN
BEGIN:VEVENT
UID:phone-weekly
DTSTAMP:20261201T000000Z
DTSTART:20261201T000000Z
DTEND:20261201T010000Z
RRULE:FREQ=WEEKLY
EXDATE:20261215T000000Z
SUMMARY:朝会
END:VEVENT
BEGIN:VEVENT
UID:phone-weekly
DTSTAMP:20261201T000000Z
RECURRENCE-ID:20261222T000000Z
DTSTART:20261223T000000Z
DTEND:20261223T010000Z
SUMMARY:朝会
END:VEVENT
END:VCALENDAR
"""

BIRTHDAY = """BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//EN
BEGIN:VEVENT
UID:tavrine-birthday
DTSTAMP:20261201T000000Z
DTSTART:20261220T060000Z
DTEND:20261220T070000Z
SUMMARY:🎂 誕生会
END:VEVENT
END:VCALENDAR
"""


class FolderChain(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.root = cls.tmp.name
        cls.folders = os.path.join(root, "calendars")
        cls.port = free_port()
        with open(os.path.join(root, "radicale.conf"), "w", encoding="utf-8") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{cls.port}\n[auth]\ntype = none\n[rights]\ntype = owner_only\n"
                    f"[storage]\nfilesystem_folder = {root}/storage\n[web]\ntype = none\n"
                    "[logging]\nlevel = warning\n")
        cls.server = subprocess.Popen([sys.executable, "-m", "radicale", "--config", f"{root}/radicale.conf"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.url = f"http://127.0.0.1:{cls.port}/"
        deadline = time.monotonic() + 20
        while True:
            try:
                urllib.request.urlopen(cls.url + ".web", timeout=1)
                break
            except urllib.error.HTTPError:
                break  # it answers
            except OSError:
                if cls.server.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("Radicale did not start")
                time.sleep(0.1)
        # The phone makes its calendar on the server.
        cls.client = caldav.DAVClient(cls.url, username=USER, password=PASSWORD)
        cls.phone = cls.client.principal().make_calendar(name="phone", cal_id="phone")
        # Both ways, as a user pairs a folder with a server.
        with open(os.path.join(root, "vdirsyncer.conf"), "w", encoding="utf-8") as f:
            f.write(f'[general]\nstatus_path = "{root}/status/"\n\n'
                    '[pair cal]\na = "cal_folder"\nb = "cal_server"\ncollections = ["from b"]\n'
                    'conflict_resolution = "b wins"\n\n'
                    f'[storage cal_folder]\ntype = "filesystem"\npath = "{cls.folders}/"\nfileext = ".ics"\n\n'
                    f'[storage cal_server]\ntype = "caldav"\nurl = "{cls.url}"\n'
                    f'username = "{USER}"\npassword = "{PASSWORD}"\n')
        cls.env = dict(os.environ, VDIRSYNCER_CONFIG=os.path.join(root, "vdirsyncer.conf"))
        run(["vdirsyncer", "discover"], env=cls.env, stdin="y\n" * 4)
        cls.folder = os.path.join(cls.folders, "phone")

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        try:
            cls.server.wait(timeout=20)
        except subprocess.TimeoutExpired:
            cls.server.kill()
            cls.server.wait()
        cls.tmp.cleanup()

    def sync(self):
        run(["vdirsyncer", "sync"], env=self.env)

    def cal(self, *args):
        return run([CAL, "--dir", DATA, "--color=never", "--calendar", self.folder, *args], env=CAL_ENV)

    def test_1_the_phones_events_show_with_their_times(self):
        self.phone.save_event(PHONE_EVENT)
        self.phone.save_event(WEEKLY_EVENT)
        self.sync()
        self.assertIn(" 18 10:00 歯医者", self.cal("day", "2026-12-18").splitlines())
        # Eight weeks of the weekly event: one left out, one moved a day.
        found = self.cal("find", "2026-12-01", "2027-01-25", "朝会").splitlines()
        self.assertEqual([line.split()[0][:10] for line in found],
                         ["2026-12-01", "2026-12-08", "2026-12-23", "2026-12-29", "2027-01-05", "2027-01-12",
                          "2027-01-19"])

    def test_2_what_tavrine_writes_reaches_the_server(self):
        with tempfile.NamedTemporaryFile("w", suffix=".ics", encoding="utf-8", delete=False) as f:
            f.write(BIRTHDAY)
        out = run([CAL, "--dir", DATA, "import", f.name, "--into", self.folder], env=CAL_ENV)
        os.unlink(f.name)
        self.assertEqual(out, "1件を追加しました。\n")
        self.sync()
        got = [e for item in self.phone.search(start=datetime.datetime(2026, 12, 20, tzinfo=TOKYO),
                                               end=datetime.datetime(2026, 12, 21, tzinfo=TOKYO), event=True)
               for e in icalendar.Calendar.from_ical(item.data).walk("VEVENT")]
        self.assertEqual([(str(e["SUMMARY"]), e["DTSTART"].dt.astimezone(TOKYO).strftime("%H:%M")) for e in got],
                         [("🎂 誕生会", "15:00")])

    def test_3_khal_on_the_same_folder(self):
        khal = os.path.join(self.root, "khal")
        os.makedirs(khal, exist_ok=True)
        config = os.path.join(khal, "config")
        with open(config, "w", encoding="utf-8") as f:
            f.write(f"[calendars]\n[[phone]]\npath = {self.folder}\ntype = calendar\n"
                    "[locale]\nlocal_timezone = Asia/Tokyo\ndefault_timezone = Asia/Tokyo\n"
                    "timeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                    "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                    f"[sqlite]\npath = {khal}/khal.db\n")
        run(["khal", "-c", config, "new", "-a", "phone", "2026-12-24", "19:00", "20:00", "聖夜の食事"])
        self.assertIn(" 24 19:00 聖夜の食事", self.cal("day", "2026-12-18").splitlines())
        listed = run(["khal", "-c", config, "list", "--format", "{start-time} {title}", "2026-12-20", "2026-12-21"])
        self.assertIn("15:00 🎂 誕生会", listed.splitlines())


if __name__ == "__main__":
    CAL, DATA = sys.argv[1:3]
    CAL_ENV = dict(os.environ, TZ="Asia/Tokyo", LD_PRELOAD=sys.argv[3], FAKETIME="@2026-12-18 12:00:00",
                   FAKETIME_DONT_FAKE_MONOTONIC="1",
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    del sys.argv[1:4]
    unittest.main(verbosity=2)
