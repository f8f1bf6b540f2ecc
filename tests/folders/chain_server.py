#!/usr/bin/python3
"""A Radicale server of a test's own (127.0.0.1, a free port, its storage in a temporary folder)
with the phone's calendar made on it through python3-caldav, and vdirsyncer keeping a calendar
folder in step with it both ways, as a user pairs a folder with a server.

As a module: ChainServer. As a program, for a test in another language:

    chain_server.py ROOT

sets it all up under ROOT, prints "ready FOLDER" and then answers one command a line, "ok" or
"error: ..." a line, until its input ends, when the server stops:

    sync              one `vdirsyncer sync`
    put FILE          the phone saves the iCalendar object in FILE (a new one, or over its UID)
    dump FILE         the server's VEVENTs as JSON into FILE: uid, summary, start and end
                      ("YYYY-MM-DD HH:MM" in Asia/Tokyo), alarms and attendees (their number)
"""
import datetime
import json
import os
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

import caldav
import icalendar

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


class Radicale:
    """Radicale alone, answering at `url`: 127.0.0.1, a free port, its storage under ROOT."""

    def __init__(self, root):
        self.port = free_port()
        with open(os.path.join(root, "radicale.conf"), "w", encoding="utf-8") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n[auth]\ntype = none\n[rights]\ntype = owner_only\n"
                    f"[storage]\nfilesystem_folder = {root}/storage\n[web]\ntype = none\n"
                    "[logging]\nlevel = warning\n")
        self.server = subprocess.Popen([sys.executable, "-m", "radicale", "--config", f"{root}/radicale.conf"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = f"http://127.0.0.1:{self.port}/"
        deadline = time.monotonic() + 20
        while True:
            try:
                urllib.request.urlopen(self.url + ".web", timeout=1)
                break
            except urllib.error.HTTPError:
                break  # it answers
            except OSError:
                if self.server.poll() is not None or time.monotonic() > deadline:
                    self.stop()
                    raise AssertionError("Radicale did not start")
                time.sleep(0.1)

    def stop(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class ChainServer:
    """The server, the phone's calendar on it (`phone`) and the folder paired with it (`folder`)."""

    def __init__(self, root):
        self.root = root
        self.folders = os.path.join(root, "calendars")
        self.radicale = Radicale(root)
        self.url = self.radicale.url
        try:
            self._set_up()
        except BaseException:
            self.stop()
            raise

    def _set_up(self):
        root = self.root
        # The phone makes its calendar on the server.
        self.client = caldav.DAVClient(self.url, username=USER, password=PASSWORD)
        self.phone = self.client.principal().make_calendar(name="phone", cal_id="phone")
        # Both ways; the server wins a conflict, as a phone's user would expect.
        with open(os.path.join(root, "vdirsyncer.conf"), "w", encoding="utf-8") as f:
            f.write(f'[general]\nstatus_path = "{root}/status/"\n\n'
                    '[pair cal]\na = "cal_folder"\nb = "cal_server"\ncollections = ["from b"]\n'
                    'conflict_resolution = "b wins"\n\n'
                    f'[storage cal_folder]\ntype = "filesystem"\npath = "{self.folders}/"\nfileext = ".ics"\n\n'
                    f'[storage cal_server]\ntype = "caldav"\nurl = "{self.url}"\n'
                    f'username = "{USER}"\npassword = "{PASSWORD}"\n')
        self.env = dict(os.environ, VDIRSYNCER_CONFIG=os.path.join(root, "vdirsyncer.conf"))
        run(["vdirsyncer", "discover"], env=self.env, stdin="y\n" * 4)
        self.folder = os.path.join(self.folders, "phone")

    def stop(self):
        self.radicale.stop()

    def sync(self):
        run(["vdirsyncer", "sync"], env=self.env)

    def events(self):
        """Every VEVENT on the server."""
        return [e for item in self.phone.events() for e in icalendar.Calendar.from_ical(item.data).walk("VEVENT")]


def _shown(event):
    def tokyo(name):
        return event[name].dt.astimezone(TOKYO).strftime("%Y-%m-%d %H:%M") if name in event else ""

    attendees = event.get("ATTENDEE", [])
    return {"uid": str(event["UID"]), "summary": str(event.get("SUMMARY", "")), "start": tokyo("DTSTART"),
            "end": tokyo("DTEND"), "alarms": len(event.walk("VALARM")),
            "attendees": len(attendees) if isinstance(attendees, list) else 1}


def _serve(root):
    chain = ChainServer(root)
    try:
        print("ready", chain.folder, flush=True)
        for line in sys.stdin:
            command, _, argument = line.strip().partition(" ")
            try:
                if command == "sync":
                    chain.sync()
                elif command == "put":
                    with open(argument, encoding="utf-8") as f:
                        chain.phone.save_event(f.read())
                elif command == "dump":
                    with open(argument, "w", encoding="utf-8") as f:
                        json.dump([_shown(e) for e in chain.events()], f, ensure_ascii=False)
                else:
                    raise ValueError(f"unknown command {command!r}")
                print("ok", flush=True)
            except Exception as error:  # the test reads it and fails
                print("error:", str(error).replace("\n", " | "), flush=True)
    finally:
        chain.stop()


if __name__ == "__main__":
    _serve(sys.argv[1])
