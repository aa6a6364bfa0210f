#!/usr/bin/env python3
"""CPU of applygen while its title fades in, on an 80x25 pseudo-terminal.

usage: title_fade_cpu.py [path/to/applygen] [--seconds N]

Starts the program on a pty as a 24-bit colour xterm and reads everything it writes for the first
N seconds (2 by default: the fade to black and the title's fade-in), then gives the CPU time it
used in that time, summed over its threads, as milliseconds a second. The page's figure for the
same fade is fade_script_time.js's.
"""
import argparse
import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_idle_wakeups import DEVICE_ATTRIBUTES_ANSWER, DEVICE_ATTRIBUTES_QUESTION, counters, \
    read_for, start  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "build", "pack", "applygen")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=default)
    parser.add_argument("--seconds", type=float, default=2.0)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    if not os.access(program, os.X_OK):
        sys.exit("cannot run %s" % program)
    with tempfile.TemporaryDirectory(prefix="kuv_bench.") as folder:
        pid, master = start(program, folder)
        try:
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
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(master)
    print("applygen's title fade on a pty (%s), first %g s: %.1f ms of CPU a second, "
          "%d bytes written" % (program, arguments.seconds, cpu_ns / 1e6 / elapsed, written))


if __name__ == "__main__":
    main()
