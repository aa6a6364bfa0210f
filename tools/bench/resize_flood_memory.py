#!/usr/bin/env python3
"""Memory and output of applygen under a flood of window-size signals, on a pseudo-terminal.

usage: resize_flood_memory.py [path/to/applygen] [--signals N]

Two runs, each sent N SIGWINCH (50,000 by default) as fast as they go:
- on a 40x10 terminal that is never read (a frozen terminal window): the program's resident
  memory before and after the flood, and the bytes that come out once the terminal is read again;
- on an 80x25 terminal that is read as it goes: the bytes written during the flood, which one
  redraw a frame keeps to a few whole screens a frame.
"""
import os
import select
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import DEVICE_ATTRIBUTES_ANSWER, DEVICE_ATTRIBUTES_QUESTION, \
    program_arguments, running  # noqa: E402


def drain(master, seconds):
    """The bytes the program writes until it has been quiet for the time."""
    total = 0
    while True:
        ready, _, _ = select.select([master], [], [], seconds)
        if not ready:
            return total
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return total
        if not chunk:
            return total
        if DEVICE_ATTRIBUTES_QUESTION in chunk:
            os.write(master, DEVICE_ATTRIBUTES_ANSWER)
        total += len(chunk)


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def flood(pid, master, signals, read):
    """Sends the signals, reading the terminal meanwhile where asked; the bytes read."""
    written = 0
    for k in range(signals):
        os.kill(pid, signal.SIGWINCH)
        if read and k % 100 == 0:
            written += drain(master, 0)
    return written


def run(program, signals, columns, rows, frozen):
    with running(program, columns, rows) as (pid, master):
        drain(master, 1.5)
        before = resident_kb(pid)
        started = time.monotonic()
        written = flood(pid, master, signals, not frozen)
        took = time.monotonic() - started
        time.sleep(1.0)
        after = resident_kb(pid)
        written += drain(master, 1.0)
    print("applygen on a %s %dx%d pty, %d SIGWINCH in %.2f s: resident %.1f MB before, %.1f MB "
          "after; %d bytes written%s" %
          ("frozen" if frozen else "read", columns, rows, signals, took, before / 1024,
           after / 1024, written, " once read again" if frozen else ""))


def main():
    arguments = program_arguments(__doc__, lambda parser: parser.add_argument(
        "--signals", type=int, default=50_000))
    run(arguments.program, arguments.signals, 40, 10, True)
    run(arguments.program, arguments.signals, 80, 25, False)


if __name__ == "__main__":
    main()
