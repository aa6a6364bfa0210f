#!/usr/bin/env python3
"""CPU of applygen while its title fades in, on an 80x25 pseudo-terminal.

usage: title_fade_cpu.py [path/to/applygen] [--seconds N]

Starts the program on a pty as a 24-bit colour xterm and reads everything it writes for the first
N seconds (2 by default: the fade to black and the title's fade-in), then gives the CPU time it
used in that time, summed over its threads, as milliseconds a second. The page's figure for the
same fade is fade_script_time.js's.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import DEVICE_ATTRIBUTES_ANSWER, DEVICE_ATTRIBUTES_QUESTION, counters, \
    program_arguments, read_for, running  # noqa: E402


def main():
    arguments = program_arguments(__doc__, lambda parser: parser.add_argument(
        "--seconds", type=float, default=2.0))
    with running(arguments.program) as (pid, master):
        started = time.monotonic()
        written = 0
        while time.monotonic() - started < arguments.seconds:
            chunk = read_for(master, max(0.0, arguments.seconds - (time.monotonic() - started)))
            if chunk == b"":
                sys.exit("the program ended during the fade")
            if chunk and DEVICE_ATTRIBUTES_QUESTION in chunk:
                os.write(master, DEVICE_ATTRIBUTES_ANSWER)
            written += len(chunk or b"")
        elapsed = time.monotonic() - started
        _, cpu_ns = counters(pid)
    print("applygen's title fade on a pty (%s), first %g s: %.1f ms of CPU a second, "
          "%d bytes written" % (arguments.program, arguments.seconds, cpu_ns / 1e6 / elapsed,
                                written))


if __name__ == "__main__":
    main()
