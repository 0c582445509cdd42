#!/usr/bin/env python3
"""A day at the entrance, compressed: the real desk program under a virtual
display with a window manager, a card reader on a pseudo-terminal pair, and
thousands of card reads with what a desk meets among them:

- members' cards, each one a visit recorded by the visit screen's automatic
  entry;
- a card held at the reader (read twice 0.4 s apart): one visit;
- unfinished frames and bursts of garbage on the line;
- cards nobody holds, whose question stays open while members' cards go on;
- the reader unplugged and plugged in again (its pair taken away and made
  again on the same link);
- midnight, with the clock started just before it (libfaketime).

At the end the program is killed and the database counted: the visits must
equal the members' reads (none lost, none doubled), both days must hold
visits, and the program's resident memory must stay flat after the first
samples.

    reliability/entrance-soak.py [build-dir]
    POMI_SOAK_READS=3000 (default 3000; the test command runs a short one)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
READS = int(os.environ.get("POMI_SOAK_READS", "3000"))
MEMBERS = 400              # every card comes back only after 400 others: never a repeat by chance
RATE = 25.0                # member reads per second
DAY = datetime(2027, 1, 4)
# The clock starts so that midnight falls about halfway through the reads.
START = DAY + timedelta(days=1) - timedelta(seconds=max(20.0, READS / RATE / 2))
MAIN_TITLE = "포미 고객관리 스포츠 센터"


def log(text):
    print("soak: " + text, flush=True)


def fail(text):
    log("FAILED: " + text)
    sys.exit(1)


class Soak:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="pomispt-soak-")
        self.bin = os.path.join(self.work, "bin")
        self.data = os.path.join(self.work, "data")
        self.db = os.path.join(self.data, "data_pomispt.fdb")
        self.reader = os.path.join(self.work, "reader")
        self.peer = os.path.join(self.work, "reader-peer")
        self.env = dict(os.environ)
        # A private temporary folder: the program's single-instance lock lives
        # there, so a desk started elsewhere on the machine does not count.
        self.env["TMPDIR"] = os.path.join(self.work, "tmp")
        os.makedirs(self.env["TMPDIR"])
        self.env.pop("QT_QPA_PLATFORM", None)
        if os.getuid() != 0 and not self.env.get("FIREBIRD_LOCK"):
            self.env["FIREBIRD_LOCK"] = os.path.join(self.data, "fblock")
        self.xvfb = self.wm = self.socat = self.app = None
        self.peer_file = None
        self.expected = 0          # visits the reads must give
        self.unknown = 0
        self.memory = []           # (reads so far, VmRSS kB)

    # ------------------------------------------------------------ set-up

    def prepare(self):
        os.makedirs(self.bin)
        os.makedirs(self.data)
        if self.env.get("FIREBIRD_LOCK"):
            os.makedirs(self.env["FIREBIRD_LOCK"], exist_ok=True)
        for program in ("pomispt", "pomiadmin"):
            shutil.copy(os.path.join(BUILD, "run", "bin", program), self.bin)
        admin = os.path.join(self.bin, "pomiadmin")
        subprocess.run([admin, "init-install", "--folder", self.bin], check=True, env=self.env,
                       stdout=subprocess.DEVNULL)
        subprocess.run([admin, "create", "--file", self.db], check=True, env=self.env, stdout=subprocess.DEVNULL)
        first = (DAY - timedelta(days=1)).strftime("%Y-%m-%d")
        last = (DAY + timedelta(days=30)).strftime("%Y-%m-%d")
        self.sql(f"""SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS)
    VALUES (1, '헬스', 0, 0, '일월화수목금토');
  WHILE (I <= {MEMBERS}) DO BEGIN
    INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO)
      VALUES (:I, '회원' || :I, '7' || LPAD(CAST(:I AS VARCHAR(6)), 6, '0'));
    INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, PGENDDATE)
      VALUES (:I, :I, '정상', 1, '{first}', '{last}');
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;
""")
        with open(os.path.join(self.bin, "pomispt.conf"), "w", encoding="utf-8") as conf:
            conf.write("[APP]\r\nTYPE=1\r\n[READER]\r\nMODEL=JST1320\r\nCOMPORT=%s\r\nLEFT=1\r\nLENGTH=7\r\n"
                       "[SOUND]\r\nPLAY=0\r\nSEC=1\r\n[VISITFORM]\r\nCLOSE=1\r\nREPEATSEC=3\r\n" % self.reader)

    def sql(self, script):
        run = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", "-ch", "UTF8", self.db], input=script,
                             capture_output=True, text=True, env=self.env)
        if run.returncode != 0 or "Statement failed" in run.stderr or "error" in run.stderr.lower():
            fail("isql: " + run.stderr + run.stdout)
        return run.stdout

    def start_display(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = os.read(read_end, 16).decode().strip()
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number
        if shutil.which("openbox"):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    def plug_in(self):
        self.socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + self.reader,
                                       "pty,raw,echo=0,link=" + self.peer], stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.reader) and os.path.exists(self.peer):
                break
            time.sleep(0.05)
        else:
            fail("no pseudo-terminal pair")
        self.peer_file = os.open(self.peer, os.O_WRONLY | os.O_NOCTTY)

    def unplug(self):
        os.close(self.peer_file)
        self.peer_file = None
        self.socat.terminate()
        self.socat.wait()

    def start_program(self):
        faketime = shutil.which("faketime")
        if not faketime:
            fail("faketime is not installed (Debian package faketime)")
        env = dict(self.env)
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        self.app = subprocess.Popen([faketime, "-f", "@" + START.strftime("%Y-%m-%d %H:%M:%S"),
                                     os.path.join(self.bin, "pomispt")], env=env,
                                    stdout=open(os.path.join(self.work, "pomispt.log"), "w"),
                                    stderr=subprocess.STDOUT)
        password = ""
        with open(os.path.join(self.bin, "install.conf"), encoding="utf-8") as conf:
            for line in conf:
                if line.startswith("InitialPassword="):
                    password = line.split("=", 1)[1].strip()
        login = self.wait_window("로그인", 30)
        time.sleep(0.5)
        self.xdotool("windowactivate", "--sync", login)
        self.xdotool("type", "--delay", "30", password)
        self.xdotool("key", "Return")
        # The first login with the initial password asks for a new one, twice.
        deadline = time.time() + 30
        while time.time() < deadline and not self.windows(MAIN_TITLE):
            asked = self.windows("새 암호")
            if asked:
                time.sleep(0.5)
                self.xdotool("windowactivate", "--sync", asked[0])
                for _ in range(2):
                    self.xdotool("type", "--delay", "30", "Soak-Pw-1")
                    self.xdotool("key", "Return")
                time.sleep(1.0)
            time.sleep(0.2)
        self.wait_window(MAIN_TITLE, 30)
        time.sleep(1.0)

    # ------------------------------------------------------------ windows

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.strip()

    def windows(self, title):
        return [w for w in self.xdotool("search", "--onlyvisible", "--name", title).split() if w]

    def wait_window(self, title, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            found = self.windows(title)
            if found:
                return found[0]
            if self.app and self.app.poll() is not None:
                fail("the program ended (%s)" % self.app.returncode)
            time.sleep(0.2)
        fail("no window %r" % title)

    def key(self, window, key):
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", key)

    def visits_closed(self, seconds=15, quiet=1.0):
        """Waits until no visit screen has been on the screen for `quiet` seconds
        (reads still on their way open theirs in the meantime)."""
        deadline = time.time() + seconds
        since = None
        while time.time() < deadline:
            if self.windows("방문체크"):
                since = None
            elif since is None:
                since = time.time()
            elif time.time() - since >= quiet:
                return
            time.sleep(0.1)
        fail("visit screens stay open")

    def answer(self, title):
        """Closes the message box with this title once no visit screen is in flight."""
        self.visits_closed()
        box = self.wait_window(title, 10)
        self.key(box, "Escape")
        deadline = time.time() + 10
        while box in self.windows(title):
            if time.time() > deadline:
                fail("the message box %r stays" % title)
            time.sleep(0.2)

    # ------------------------------------------------------------ reads

    def send(self, data):
        os.write(self.peer_file, data)

    def member_read(self, n):
        member = n % MEMBERS + 1
        self.send(b"7%06d\r\n" % member)
        self.expected += 1
        time.sleep(1.0 / RATE)

    def rss(self):
        # faketime starts the program as its child; the desk is the newest pomispt of ours.
        pids = subprocess.run(["pgrep", "-n", "-f", os.path.join(self.bin, "pomispt")], capture_output=True,
                              text=True).stdout.split()
        if not pids:
            return 0
        with open("/proc/%s/status" % pids[0]) as status:
            return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1))

    def run(self):
        self.prepare()
        self.start_display()
        self.plug_in()
        self.start_program()
        log("desk started at %s (faked), %d reads to go" % (START, READS))
        reads = 0
        unplugged = False
        while reads < READS:
            self.member_read(reads)
            reads += 1
            if reads % 250 == 0:
                self.memory.append((reads, self.rss()))
            if reads % 300 == 100:
                # Noise: half a frame that never ends, then a burst of garbage.
                self.send(b"8800")
                time.sleep(0.45)
                self.send(bytes((i * 37 + 11) % 256 for i in range(2000) if (i * 37 + 11) % 256 != 13))
                time.sleep(0.45)
            if reads % 300 == 200:
                # A card held at the reader: the second read brings the same screen forward.
                member = (reads + MEMBERS // 2) % MEMBERS + 1  # far from its regular reads
                self.send(b"7%06d\r\n" % member)
                time.sleep(0.4)
                self.send(b"7%06d\r\n" % member)
                self.expected += 1
                time.sleep(0.2)
            if reads % 500 == 250:
                # A card nobody holds; members keep coming while the question is open.
                self.send(b"0999%03d\r\n" % (reads % 1000))
                self.unknown += 1
                time.sleep(0.5)
                for i in range(5):
                    self.member_read(reads + MEMBERS // 2 + 40 + i)
                self.answer("신규 고객 등록")
            if not unplugged and reads >= READS * 0.6:
                # The reader's adapter pulled out and put back.
                unplugged = True
                self.visits_closed()
                self.unplug()
                self.answer("리더기 연결 끊김")
                time.sleep(1.0)
                self.plug_in()
                time.sleep(4.0)  # the desk tries the port every three seconds
            if self.app.poll() is not None:
                fail("the program ended during the reads (%s)" % self.app.returncode)
        self.visits_closed(60, quiet=3.0)
        self.memory.append((reads, self.rss()))
        log("reads sent: %d member reads that make visits, %d unknown cards" % (self.expected, self.unknown))

    # ------------------------------------------------------------ verdict

    def check(self):
        self.stop_program()
        rows = self.sql("SET LIST ON; SELECT COUNT(*) AS VISITS, COUNT(DISTINCT CAST(PUDATETIME AS DATE)) AS DAYS, "
                        "MIN(PUDATETIME) AS FIRST_AT, MAX(PUDATETIME) AS LAST_AT FROM TB_PROGUSED WHERE VISITCNT = 1;")
        values = dict(re.findall(r"^(\w+)\s+(.*?)\s*$", rows, re.M))
        visits = int(values.get("VISITS", "-1"))
        log("visits recorded: %d (%s .. %s on %s days)" % (visits, values.get("FIRST_AT"), values.get("LAST_AT"),
                                                          values.get("DAYS")))
        doubled = self.sql("SET LIST ON; SELECT COUNT(*) AS DOUBLED FROM TB_PROGUSED A JOIN TB_PROGUSED B "
                           "ON A.PUCUSTIDNO = B.PUCUSTIDNO AND A.PROGUSEDIDNO < B.PROGUSEDIDNO "
                           "AND B.PUDATETIME - A.PUDATETIME < 3.0 / 86400 WHERE A.VISITCNT = 1 AND B.VISITCNT = 1;")
        doubled = int(re.search(r"DOUBLED\s+(\d+)", doubled).group(1))
        problems = []
        if visits != self.expected:
            problems.append("%d visits for %d member reads" % (visits, self.expected))
        if doubled:
            problems.append("%d visits within 3 s of the member's previous one" % doubled)
        if values.get("DAYS") != "2":
            problems.append("the visits are not on both sides of midnight")
        log("memory (reads, VmRSS kB): %s" % self.memory)
        if len(self.memory) >= 3:
            settled = self.memory[1][1]
            growth = max(m for _, m in self.memory[1:]) - settled
            if growth > 40 * 1024:
                problems.append("resident memory grew by %d kB after the first samples" % growth)
        if problems:
            fail("; ".join(problems))
        log("every member read made exactly one visit, across midnight, memory flat")

    def stop_program(self):
        if self.app and self.app.poll() is None:
            # Killed: what the visits committed is on disk; closing would ask for a backup.
            subprocess.run(["pkill", "-9", "-f", os.path.join(self.bin, "pomispt")])
            self.app.kill()
            self.app.wait()
        # The engine inside the program holds the file until the process is gone.
        for _ in range(100):
            if subprocess.run(["pgrep", "-f", os.path.join(self.bin, "pomispt")],
                              capture_output=True).returncode != 0:
                return
            time.sleep(0.1)
        fail("the program does not end")

    def cleanup(self, keep):
        self.stop_program()
        for proc in (self.socat, self.wm, self.xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                proc.wait()
        if keep:
            log("kept %s" % self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def main():
    soak = Soak()
    ok = False
    try:
        soak.run()
        soak.check()
        ok = True
    finally:
        soak.cleanup(keep=not ok or os.environ.get("POMI_SOAK_KEEP") == "1")


if __name__ == "__main__":
    main()
