#!/usr/bin/env python3
"""Wake-ups and CPU of applygen while it waits at its role menu, on an 80x25 pseudo-terminal.

usage: menu_idle_wakeups.py [path/to/applygen] [--seconds N]

Starts the program on a pty as a 24-bit colour xterm, answers its start-up questions, waits
until the menu is drawn and the output has settled, then counts over N seconds (10 by default)
the context switches that put the program to sleep (each is followed by one wake-up) and the CPU
time it used, summed over all its threads.
"""
import argparse
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import tempfile
import termios
import time

DEVICE_ATTRIBUTES_QUESTION = b"\x1b[c"
DEVICE_ATTRIBUTES_ANSWER = b"\x1b[?62;22c"  # a VT220 with colour; the cursor style goes unanswered
ESCAPE_SEQUENCE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|P.*?\x1b\\|.)", re.S)
MENU_TEXT = b"ARTIST"
SETTLED_SECONDS = 1.5


def start(program, folder):
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor")
        os.execv(program, [program])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, master


def read_for(master, seconds):
    """What the program wrote within the time (empty once its terminal has closed)."""
    ready, _, _ = select.select([master], [], [], seconds)
    if not ready:
        return None
    try:
        return os.read(master, 65536)
    except OSError:
        return b""


def wait_for_menu(master, limit=30.0):
    seen = b""
    last_output = time.monotonic()
    deadline = last_output + limit
    while time.monotonic() < deadline:
        chunk = read_for(master, 0.1)
        if chunk == b"":
            sys.exit("the program ended before its menu showed")
        if chunk is None:
            if MENU_TEXT in ESCAPE_SEQUENCE.sub(b"", seen) and \
                    time.monotonic() - last_output >= SETTLED_SECONDS:
                return
            continue
        last_output = time.monotonic()
        if DEVICE_ATTRIBUTES_QUESTION in chunk:
            os.write(master, DEVICE_ATTRIBUTES_ANSWER)
        seen = (seen + chunk)[-65536:]
    sys.exit("the menu did not show within %d s" % limit)


def counters(pid):
    """Voluntary context switches and CPU nanoseconds, summed over the process's threads."""
    switches = 0
    cpu_ns = 0
    for task in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, task)
        with open(base + "status") as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches += int(line.split()[1])
        try:
            with open(base + "schedstat") as schedstat:
                cpu_ns += int(schedstat.read().split()[0])
        except OSError:  # no schedstat: clock ticks of utime and stime
            fields = open(base + "stat").read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            cpu_ns += ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")
    return switches, cpu_ns


def measure(pid, master, seconds):
    start_switches, start_cpu = counters(pid)
    started = time.monotonic()
    written = 0
    while time.monotonic() - started < seconds:
        chunk = read_for(master, max(0.0, seconds - (time.monotonic() - started)))
        if chunk == b"":
            sys.exit("the program ended during the measurement")
        written += len(chunk or b"")
    elapsed = time.monotonic() - started
    end_switches, end_cpu = counters(pid)
    return (end_switches - start_switches) / elapsed, \
        100.0 * (end_cpu - start_cpu) / 1e9 / elapsed, written


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "build", "pack", "applygen")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=default)
    parser.add_argument("--seconds", type=float, default=10.0)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    if not os.access(program, os.X_OK):
        sys.exit("cannot run %s" % program)
    with tempfile.TemporaryDirectory(prefix="kuv_bench.") as folder:
        pid, master = start(program, folder)
        try:
            wait_for_menu(master)
            wakeups, cpu, written = measure(pid, master, arguments.seconds)
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(master)
    print("applygen idle at the menu (%s), %g s: %.1f wake-ups/s, %.3f%% of a core, "
          "%d bytes written" % (program, arguments.seconds, wakeups, cpu, written))


if __name__ == "__main__":
    main()
