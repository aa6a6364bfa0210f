#!/usr/bin/env python3
"""The instructions newsview spends in its marquee, counted by callgrind, which counts the same
work the same on every run: on an 80x25 pseudo-terminal as an xterm of 24-bit colour and of 256
colours, from the marquee's start until 12 seconds after it shows, in all and for each frame sent
(a frame is one synchronized update). Then, run natively, what the marquee costs the machine it
runs on over 10 seconds: the program's wake-ups (context switches that put it to sleep, each
followed by one wake-up), the frames and the bytes it sends, each a second.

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import counters  # noqa: E402

CSI = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
FRAME_START = b"\x1b[?2026h"
MARQUEE_TEXT = b"Hit Any Key"
MARQUEE_SECONDS = 12
NATIVE_SECONDS = 10
COLOURS = (("truecolor", "24-bit colour"), ("", "256 colours"))


def start(program, art, colorterm, command):
    """The program started on an 80x25 pty in a folder of its own with the art: its pid, the
    pty's master and the folder."""
    folder = tempfile.mkdtemp()
    shutil.copy(art, os.path.join(folder, "1194aotm.kuv"))
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(folder)
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("KUV_HOST", None)
        os.environ.pop("COLORTERM", None)
        if colorterm:
            os.environ["COLORTERM"] = colorterm
        command = command + [program]
        os.execvp(command[0], command)
    return pid, fd, folder


class Output:
    """What the program writes, read as it comes: the frames and bytes of a stretch counted."""

    def __init__(self, fd):
        self.fd = fd
        self.tail = b""
        self.frames = 0
        self.bytes = 0

    def pump(self, seconds):
        """Reads for the time; False once the program's terminal has closed."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return False
            # A frame's mark cut in two by a read is counted where it ends.
            joined = self.tail[-(len(FRAME_START) - 1):] + chunk
            self.frames += joined.count(FRAME_START)
            self.bytes += len(chunk)
            self.tail = (self.tail + chunk)[-20000:]
        return True

    def measure(self, seconds):
        if not self.pump(seconds):
            sys.exit("the program ended before the measurement did")

    def wait_for_marquee(self):
        started = time.monotonic()
        while MARQUEE_TEXT not in CSI.sub(b"", self.tail) and time.monotonic() - started < 900:
            self.measure(0.2)
        self.frames = self.bytes = 0


def stop(pid, output, folder):
    os.kill(pid, signal.SIGTERM)
    output.pump(5)
    os.waitpid(pid, 0)
    os.close(output.fd)
    shutil.rmtree(folder)


def count(program, art, colorterm):
    """Instructions in the marquee and frames sent in its first seconds, under callgrind."""
    folder_out = tempfile.mkdtemp()
    out = os.path.join(folder_out, "callgrind.out")
    pid, fd, folder = start(program, art, colorterm,
                            ["valgrind", "--tool=callgrind", "--collect-atstart=no",
                             "--toggle-collect=*RunMarquee*", "--callgrind-out-file=" + out])
    output = Output(fd)
    output.wait_for_marquee()
    output.measure(MARQUEE_SECONDS)
    frames = output.frames
    stop(pid, output, folder)
    total = 0
    for name in glob.glob(out + "*"):
        for line in open(name, errors="replace"):
            if line.startswith("totals:"):
                total = max(total, int(line.split()[1]))
    shutil.rmtree(folder_out)
    return total, frames


def native(program, art, colorterm):
    """Wake-ups, frames and bytes a second in the marquee, run natively."""
    pid, fd, folder = start(program, art, colorterm, [])
    output = Output(fd)
    output.wait_for_marquee()
    output.measure(1)  # the marquee's own start is left out
    output.frames = output.bytes = 0
    start_switches, _ = counters(pid)
    started = time.monotonic()
    output.measure(NATIVE_SECONDS)
    elapsed = time.monotonic() - started
    end_switches, _ = counters(pid)
    result = ((end_switches - start_switches) / elapsed, output.frames / elapsed,
              output.bytes / elapsed)
    stop(pid, output, folder)
    return result


def main():
    program, art = sys.argv[1], sys.argv[2]
    for colorterm, name in COLOURS:
        instructions, frames = count(program, art, colorterm)
        print(f"newsview's marquee, first {MARQUEE_SECONDS} s, {name} ({program}): "
              f"{instructions:,} instructions, {frames} frames, "
              f"{instructions // max(frames, 1):,} instructions a frame")
        wakeups, frame_rate, byte_rate = native(program, art, colorterm)
        print(f"newsview's marquee natively, {NATIVE_SECONDS} s, {name}: {wakeups:.1f} wake-ups, "
              f"{frame_rate:.1f} frames and {byte_rate:.0f} bytes a second")


if __name__ == "__main__":
    main()
