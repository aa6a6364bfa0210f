#!/usr/bin/env python3
"""The instructions newsview spends in its marquee, counted by callgrind, which counts the same
work the same on every run: on an 80x25 pseudo-terminal as an xterm of 24-bit colour and of 256
colours, from the marquee's start until 12 seconds after it shows.

usage: marquee_instructions.py PATH/TO/NEWSVIEW ART_FILE
"""
import fcntl
import glob
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

CSI = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
MARQUEE_SECONDS = 12


def count(program, art, colorterm):
    folder = tempfile.mkdtemp()
    shutil.copy(art, os.path.join(folder, "1194aotm.kuv"))
    out = os.path.join(folder, "callgrind.out")
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(folder)
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("KUV_HOST", None)
        os.environ.pop("COLORTERM", None)
        if colorterm:
            os.environ["COLORTERM"] = colorterm
        os.execvp("valgrind", ["valgrind", "--tool=callgrind", "--collect-atstart=no",
                               "--toggle-collect=*RunMarquee*", "--callgrind-out-file=" + out,
                               program])
    seen = b""

    def pump(seconds):
        nonlocal seen
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    seen = (seen + os.read(fd, 65536))[-20000:]
                except OSError:
                    return

    started = time.monotonic()
    while b"Hit Any Key" not in CSI.sub(b"", seen) and time.monotonic() - started < 900:
        pump(0.2)
    pump(MARQUEE_SECONDS)
    os.kill(pid, signal.SIGTERM)
    pump(5)
    os.waitpid(pid, 0)
    total = 0
    for name in glob.glob(out + "*"):
        for line in open(name, errors="replace"):
            if line.startswith("totals:"):
                total = max(total, int(line.split()[1]))
    shutil.rmtree(folder)
    return total


def main():
    program, art = sys.argv[1], sys.argv[2]
    for colorterm, name in (("truecolor", "24-bit colour"), ("", "256 colours")):
        print(f"newsview's marquee, first {MARQUEE_SECONDS} s, {name} ({program}): "
              f"{count(program, art, colorterm):,} instructions")


if __name__ == "__main__":
    main()
