"""The real teacher's program on a class's year of the record, under a private X server with a
window manager and the accessibility bus, as a teacher uses it:

  opening   the first start's new PIN typed twice, then 開く, until today's list holds the day's
            trips (read through the accessibility bus, as the tests read the screens)
  live      a pupil's payment tries, one every 3 s, each until the list shows it
  idle      how long the program takes to come to rest after the PIN, then the window open and
            nothing happening, CPU and memory over a minute
  pupil     the same while a pupil notes an event every 3 s
  csv       teacher --export-csv of the whole year, time and peak memory

Run with Debian's /usr/bin/python3 (pyatspi):
  teacher_session.py APP_DIR BENCH_DIR YEAR_FOLDER [--runs N] [--seconds S] [--events N]
                     [--only PHASES] [--teacher-service SERVICE]
APP_DIR holds the programs, BENCH_DIR live_pupil, YEAR_FOLDER a record made by class_year. With
--teacher-service the program reads the school server through that service (PGSERVICEFILE and
PGPASSFILE set), as a teacher's computer does; the pupils still write this computer's record.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import atspi  # noqa: E402
from atspi import Atspi  # noqa: E402

TEACHER = "ミナトン 先生の画面"
TODAY = "きょうの買い物"
PIN = "246813"
LIVE_PUPIL = "れんしゅう"
PUPIL_COLUMN, BUDGET_COLUMN, TRIES_COLUMN = 2, 5, 6
PUPILS_SERVICE = "minaton"  # the pupils' login of tests/support/scratch_postgres.h
TICKS = os.sysconf("SC_CLK_TCK")


class Session:
    """Xvfb, a session bus with the accessibility bus, openbox, and a working folder holding a
    copy of the year's record."""

    def __init__(self, year, bench_dir, teacher_service=None):
        self.bench_dir = bench_dir
        self.settings = f"[server]\nteacher-service={teacher_service}\n" if teacher_service else ""
        self.run = tempfile.mkdtemp(prefix="teacher-session-")
        self.work = os.path.join(self.run, "work")
        os.mkdir(self.work)
        # With a server the year is there; this computer's own record starts empty.
        self.service = teacher_service
        if not teacher_service:
            shutil.copy(os.path.join(year, "learning-record.sqlite"), self.work)
        self.children = []
        display = self.first_line(["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset"])
        self.env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=self.run, XDG_CACHE_HOME=self.run,
                        XDG_CONFIG_HOME=self.run, GSETTINGS_BACKEND="memory")
        self.env.pop("QT_ACCESSIBILITY", None)
        bus = self.first_line(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                               f"--address=unix:path={self.run}/session", "--print-address={fd}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus
        os.environ.update(self.env)
        self.accessibility(True)
        managed = os.path.join(self.run, "managed")
        self.children.append(subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", f"touch {managed}"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: os.path.exists(managed), 10, "openbox did not start")

    def first_line(self, command):
        read, write = os.pipe()
        command = [part.replace("{fd}", str(write)) for part in command]
        child = subprocess.Popen(command, pass_fds=(write,), env=getattr(self, "env", None),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.children.append(child)
        with os.fdopen(read) as lines:
            line = lines.readline().strip()
        if not line:
            raise SystemExit(f"{command[0]} did not start")
        return line

    def accessibility(self, on):
        subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled",
                        f"variant:boolean:{'true' if on else 'false'}"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL)

    def pupil(self, *arguments):
        """live_pupil, sending to the server's pupils' service when the teacher reads one."""
        sending = ["--server", PUPILS_SERVICE] if self.service else []
        return self.start([os.path.join(self.bench_dir, "live_pupil"), self.work, *arguments,
                           *sending])

    def start(self, command):
        child = subprocess.Popen(command, cwd=self.work, env=self.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        self.children.append(child)
        return child

    def forget_pin(self):
        """Settings as before the first start: the next start asks for a new PIN."""
        for name in ("teacher-settings.ini", "teacher-pin-state.txt",
                     "learning-record-problems.txt"):
            path = os.path.join(self.work, name)
            if os.path.exists(path):
                os.remove(path)
        if self.settings:
            with open(os.path.join(self.work, "teacher-settings.ini"), "w") as settings:
                settings.write(self.settings)

    def close(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        shutil.rmtree(self.run, ignore_errors=True)


def wait_until(ready, seconds, why):
    deadline = time.monotonic() + seconds
    while not ready():
        if time.monotonic() > deadline:
            raise SystemExit(why)
        time.sleep(0.05)


def stop(child):
    child.send_signal(signal.SIGTERM)
    try:
        child.wait(10)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime and stime


def memory_mib(pid, key="VmRSS:"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key):
                return int(line.split()[1]) / 1024
    return 0.0


def today_table(pid):
    return atspi.find(pid, TEACHER, TODAY, "table").queryTable()


def cell(table, row, column):
    return table.getAccessibleAt(row, column).name


def open_with_new_pin(session, app_dir):
    """Starts the teacher's program at its first start and gives it a new PIN. The program, the
    moment 開く was pressed, and the moment the window was there."""
    session.forget_pin()
    teacher = session.start([os.path.join(app_dir, "teacher")])
    pid = teacher.pid
    for box in ("暗証番号", "もう一度"):
        atspi.focus(pid, TEACHER, box)
        xdotool("type", "--delay", "20", PIN)
    time.sleep(0.3)  # the last key typed
    opened = time.monotonic()
    atspi.press(pid, TEACHER, "開く")
    atspi.patiently(pid, lambda: atspi.find(pid, TEACHER, TODAY, "page tab"))
    return teacher, opened, time.monotonic()


def opening(session, app_dir, runs):
    """Each run a fresh program: 開く pressed until today's list has its trips."""
    figures = {"press_to_window_s": [], "window_to_today_s": [], "press_to_today_s": [],
               "resident_MiB": []}
    teacher = None
    for run in range(runs):
        if teacher is not None:
            stop(teacher)
        teacher, opened, window = open_with_new_pin(session, app_dir)
        table = atspi.patiently(teacher.pid, lambda: today_table(teacher.pid))
        wait_until(lambda: table.nRows > 0, 60, "today's trips never showed")
        shown = time.monotonic()
        figures["press_to_window_s"].append(window - opened)
        figures["window_to_today_s"].append(shown - window)
        figures["press_to_today_s"].append(shown - opened)
        time.sleep(1)
        figures["resident_MiB"].append(memory_mib(teacher.pid))
        print(f"  opening {run + 1}: {shown - opened:.2f} s to {table.nRows} trips of today",
              file=sys.stderr)
    return teacher, figures


def live(session, teacher, events):
    """A pupil's payment tries noted every 3 s, each until the teacher's list shows it."""
    pupil = session.pupil("--every", "3000", "--jitter", "1000", "--events", str(events),
                          "--payments", "--pupil", LIVE_PUPIL)
    noted = {}

    def read_noted():
        for line in pupil.stdout:
            parts = line.split()
            if len(parts) == 3 and parts[0] == "noted":
                noted[int(parts[1])] = float(parts[2])

    reader = threading.Thread(target=read_noted, daemon=True)
    reader.start()
    table = today_table(teacher.pid)
    seen = {}
    row = 0
    deadline = time.monotonic() + 3 * events + 30
    while len(seen) <= events and time.monotonic() < deadline:
        try:
            if row >= table.nRows or cell(table, row, PUPIL_COLUMN) != LIVE_PUPIL:
                row = next((r for r in range(table.nRows)
                            if cell(table, r, PUPIL_COLUMN) == LIVE_PUPIL), -1)
            if row >= 0:
                now = time.monotonic()
                tries = cell(table, row, TRIES_COLUMN)
                # The trip itself, then its budget, then each payment try as a count.
                level = 0
                if cell(table, row, BUDGET_COLUMN):
                    level = 1 + int(tries or 0)
                for n in range(level + 1):
                    seen.setdefault(n, now)
            else:
                row = 0
        except Exception:  # a row gone under our eyes as the list was sorted again
            row = 0
        time.sleep(0.02)
    stop(pupil)
    reader.join(2)
    delays = [seen[n] - noted[n] for n in sorted(noted) if n in seen]
    return {"event_to_shown_s": delays}


def cpu_over(pid, seconds):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_seconds(pid) - before, time.monotonic() - start
    return 100.0 * used / elapsed


def quiet(pid, most=120):
    """Waits until the program has finished its opening work (under 5 % of a core for 2 s), and
    gives when that rest began, to half a second."""
    deadline = time.monotonic() + most
    rest = None
    while time.monotonic() < deadline:
        began = time.monotonic()
        if cpu_over(pid, 0.5) >= 5:
            rest = None
            continue
        rest = began if rest is None else rest
        if time.monotonic() - rest >= 2:
            return rest
    raise SystemExit("the teacher's program never came to rest")


def load(session, app_dir, seconds):
    """CPU and memory of a program opened without the accessibility bus, as most teachers run
    it: how long it takes to come to rest after the PIN, then with nothing happening, then while
    a pupil notes an event every 3 s."""
    session.accessibility(False)
    session.forget_pin()
    teacher = session.start([os.path.join(app_dir, "teacher")])
    pid = teacher.pid
    xdotool("search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", TEACHER)
    time.sleep(0.5)
    xdotool("type", "--delay", "20", PIN)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", PIN)
    pressed = time.monotonic()
    xdotool("key", "Return")
    time.sleep(2)
    settled = quiet(pid) - pressed
    figures = {"press_to_settled_s": [settled], "idle_cpu_percent": [cpu_over(pid, seconds)],
               "idle_resident_MiB": [memory_mib(pid)]}
    pupil = session.pupil("--every", "3000", "--events", str(int(seconds / 3) + 5), "--pupil",
                          "ひとり")
    pupil.stdout.readline()  # its trip is in the record: the shop's opening work is done
    figures["pupil_cpu_percent"] = [cpu_over(pid, seconds)]
    figures["pupil_resident_MiB"] = [memory_mib(pid)]
    figures["peak_resident_MiB"] = [memory_mib(pid, "VmHWM:")]
    stop(pupil)
    stop(teacher)
    session.accessibility(True)
    return figures


def csv(session, app_dir, runs):
    """teacher --export-csv of the year: its time and its peak memory, as the kernel counts them
    for the finished process (what /usr/bin/time -v reports)."""
    figures = {"csv_s": [], "csv_peak_MiB": []}
    out = os.path.join(session.run, "year.csv")
    session.forget_pin()  # the settings, for the server
    for _ in range(runs):
        started = time.monotonic()
        child = subprocess.Popen([os.path.join(app_dir, "teacher"), "--export-csv", out],
                                 cwd=session.work, env=session.env, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            raise SystemExit(f"teacher --export-csv ended with {child.returncode}")
        figures["csv_s"].append(time.monotonic() - started)
        figures["csv_peak_MiB"].append(usage.ru_maxrss / 1024)
    figures["csv_MiB"] = [os.path.getsize(out) / 2**20]
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("app_dir")
    parser.add_argument("bench_dir")
    parser.add_argument("year")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--events", type=int, default=20)
    parser.add_argument("--only", default="opening,live,load,csv")
    parser.add_argument("--teacher-service")
    options = parser.parse_args()
    Atspi.set_timeout(30000, 60000)  # the window may be busy with the year for a while
    phases = options.only.split(",")
    session = Session(options.year, options.bench_dir, options.teacher_service)
    figures = {}
    try:
        if "opening" in phases or "live" in phases:
            teacher, found = opening(session, options.app_dir, options.runs)
            figures.update(found)
            if "live" in phases:
                figures.update(live(session, teacher, options.events))
            stop(teacher)
        if "load" in phases:
            figures.update(load(session, options.app_dir, options.seconds))
        if "csv" in phases:
            figures.update(csv(session, options.app_dir, options.runs))
    finally:
        session.close()
    print(f"{'what':<22} {'median':>10} {'max':>10} {'runs':>5}")
    for name, values in figures.items():
        if values:
            print(f"{name:<22} {statistics.median(values):>10.3f} {max(values):>10.3f} "
                  f"{len(values):>5}")


if __name__ == "__main__":
    main()
