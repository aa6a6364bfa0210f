#!/usr/bin/env python3
"""The memory each door holds when a board runs many at once: applygen at its menu, newsview at
its marquee.

usage: door_memory.py PACK_FOLDER [--doors N] [--settle SECONDS]

Starts N doors (200 by default) of each program with --door on socket pairs, each in a folder of
its own, as a board's nodes would, and reads what they send as a caller's terminal would, until
every one shows its waiting screen (applygen's menu, newsview's "Hit Any Key": its news play in
real time, about 105 s) and a few seconds more have passed. Then it reads each door's /proc/PID/smaps_rollup and the [stack] mapping of
/proc/PID/smaps, and prints the mean per door of the proportional set size (PSS, shared pages
divided among the processes that share them), its anonymous part, the resident set and the
stack's resident size, and the PSS of all N together. The doors are killed afterwards, whatever
happens.
"""
import argparse
import os
import re
import selectors
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

CSI = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
WAITING_TEXT = {"applygen": b"ARTIST", "newsview": b"Hit Any Key"}
LIMIT_SECONDS = 300
TAIL_BYTES = 16384
STOPPING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Door:
    def __init__(self, program, folder):
        self.socket, theirs = socket.socketpair()
        # A board runs the door, not SSH, and no host is chosen by the environment.
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("KUV_HOST", "SSH_CONNECTION")}
        self.process = subprocess.Popen([program, "--door"], stdin=theirs, stdout=theirs,
                                        stderr=subprocess.DEVNULL, cwd=folder, env=environment)
        theirs.close()
        self.socket.setblocking(False)
        self.tail = b""
        self.waiting = False
        self.ended = False

    def take(self, waiting_text):
        """Reads what the door sent; notes when its waiting screen shows."""
        try:
            data = self.socket.recv(65536)
        except BlockingIOError:
            return
        except OSError:
            data = b""
        if not data:
            self.ended = True
            return
        if not self.waiting:
            self.tail = (self.tail + data)[-TAIL_BYTES:]
            self.waiting = waiting_text in CSI.sub(b"", self.tail)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.socket.close()


def memory_kb(pid):
    """Pss, Pss_Anon and Rss of the whole process, and the Rss of its [stack], in kB."""
    figures = {}
    with open("/proc/%d/smaps_rollup" % pid) as rollup:
        for line in rollup:
            name, _, rest = line.partition(":")
            if name in ("Pss", "Pss_Anon", "Rss"):
                figures[name] = int(rest.split()[0])
    figures["Stack"] = 0
    with open("/proc/%d/smaps" % pid) as smaps:
        in_stack = False
        for line in smaps:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                in_stack = fields[-1] == "[stack]"
            elif in_stack and fields[0] == "Rss:":
                figures["Stack"] = int(fields[1])
    return figures


def pump(selector, doors, waiting_text, seconds, until_all_wait=False):
    """Reads what the doors send for the time, or until every one waits where asked."""
    until = time.monotonic() + seconds
    while time.monotonic() < until and not (until_all_wait and all(d.waiting for d in doors)):
        for key, _ in selector.select(0.05):
            door = key.data
            door.take(waiting_text)
            if door.ended:
                sys.exit("a door of %s ended before it was measured" % door.process.args[0])


def measure(program, count, settle):
    name = os.path.basename(program)
    waiting_text = WAITING_TEXT[name]
    root = tempfile.mkdtemp(prefix="kuv_door_memory.")
    doors = []
    selector = selectors.DefaultSelector()
    try:
        started = time.monotonic()
        for node in range(count):
            folder = os.path.join(root, str(node + 1))
            os.mkdir(folder)
            door = Door(program, folder)
            doors.append(door)
            selector.register(door.socket, selectors.EVENT_READ, door)
        pump(selector, doors, waiting_text, LIMIT_SECONDS, until_all_wait=True)
        shown = sum(door.waiting for door in doors)
        if shown < count:
            sys.exit("%d of %d doors of %s showed their waiting screen within %d s" %
                     (shown, count, name, LIMIT_SECONDS))
        took = time.monotonic() - started
        pump(selector, doors, waiting_text, settle)
        figures = [memory_kb(door.process.pid) for door in doors]
    finally:
        for door in doors:
            door.kill()
        selector.close()
        shutil.rmtree(root, ignore_errors=True)

    def mean(field):
        return sum(f[field] for f in figures) / count

    print("%d doors of %s, all waiting after %.1f s (%s): per door PSS %.0f kB, of it anonymous "
          "%.0f kB; RSS %.0f kB, stack %.0f kB resident; all together PSS %.1f MB" %
          (count, name, took, os.path.dirname(program), mean("Pss"), mean("Pss_Anon"),
           mean("Rss"), mean("Stack"), sum(f["Pss"] for f in figures) / 1024))


def stop(*_):
    """Ends the measurement through its clean-up, which a second signal does not cut short."""
    for stopping in STOPPING_SIGNALS:
        signal.signal(stopping, signal.SIG_IGN)
    sys.exit("stopped")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pack")
    parser.add_argument("--doors", type=int, default=200)
    parser.add_argument("--settle", type=float, default=6.0,
                        help="seconds after the last door shows its waiting screen (applygen's "
                             "fade-in is over by then)")
    arguments = parser.parse_args()
    for stopping in STOPPING_SIGNALS:
        signal.signal(stopping, stop)
    for name in ("applygen", "newsview"):
        measure(os.path.abspath(os.path.join(arguments.pack, name)), arguments.doors,
                arguments.settle)


if __name__ == "__main__":
    main()
