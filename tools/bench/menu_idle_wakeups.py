#!/usr/bin/env python3
"""Wake-ups and CPU of applygen while it waits at its role menu, on an 80x25 pseudo-terminal.

usage: menu_idle_wakeups.py [path/to/applygen] [--seconds N]

Starts the program on a pty as a 24-bit colour xterm, answers its start-up questions, waits
until the menu is drawn and the output has settled, then counts over N seconds (10 by default)
the context switches that put the program to sleep (each is followed by one wake-up) and the CPU
time it used, summed over all its threads.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import DEVICE_ATTRIBUTES_ANSWER, DEVICE_ATTRIBUTES_QUESTION, counters, \
    program_arguments, read_for, running  # noqa: E402

ESCAPE_SEQUENCE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|P.*?\x1b\\|.)", re.S)
MENU_TEXT = b"ARTIST"
SETTLED_SECONDS = 1.5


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
    arguments = program_arguments(__doc__, lambda parser: parser.add_argument(
        "--seconds", type=float, default=10.0))
    with running(arguments.program) as (pid, master):
        wait_for_menu(master)
        wakeups, cpu, written = measure(pid, master, arguments.seconds)
    print("applygen idle at the menu (%s), %g s: %.1f wake-ups/s, %.3f%% of a core, "
          "%d bytes written" % (arguments.program, arguments.seconds, wakeups, cpu, written))


if __name__ == "__main__":
    main()
