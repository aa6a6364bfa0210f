#!/usr/bin/env python3
"""What the doors send a caller: applygen up to its menu, newsview up to its marquee and in its
art phase, with the palette sequences' share.

usage: door_bytes.py PACK_FOLDER ART_FILE

Runs each program with --door on a socket pair in a fresh folder and reads all it sends:
applygen until six seconds after its menu shows (its fade-in is over by then), newsview until
"Hit Any Key" shows. newsview's art phase is what follows the last full clear of the screen
before the marquee.
"""
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CSI = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
OSC4 = re.compile(rb"\x1b\]4;[^\x1b]*\x1b\\")
MENU_SECONDS = 6


def text(wire):
    return CSI.sub(b"", wire)


def run(program, art, done):
    folder = tempfile.mkdtemp()
    try:
        shutil.copy(art, os.path.join(folder, "1194aotm.kuv"))
        ours, theirs = socket.socketpair()
        door = subprocess.Popen([program, "--door"], stdin=theirs, stdout=theirs,
                                stderr=subprocess.DEVNULL, cwd=folder)
        theirs.close()
        wire = b""
        while not done(wire):
            ready, _, _ = select.select([ours], [], [], 0.1)
            if ready:
                data = ours.recv(65536)
                if not data:
                    break
                wire += data
        door.kill()
        door.wait()
        return wire
    finally:
        shutil.rmtree(folder)


def report(name, part, art=None):
    palette = OSC4.findall(part)
    size = sum(len(p) for p in palette)
    against = f" ({len(part) / os.path.getsize(art):.2f} times the art file)" if art else ""
    print(f"{name}: {len(part)} bytes{against}, {size} of them in {len(palette)} palette "
          f"sequences ({100 * size / max(1, len(part)):.0f}%)")


def main():
    pack, art = sys.argv[1], sys.argv[2]
    shown = []

    def menu_done(wire):
        if not shown and b"ARTIST" in text(wire):
            shown.append(time.monotonic())
        return bool(shown) and time.monotonic() - shown[0] > MENU_SECONDS

    menu = run(os.path.join(pack, "applygen"), art, menu_done)
    report(f"door, applygen to its menu ({pack})", menu)
    news = run(os.path.join(pack, "newsview"), art, lambda wire: b"Hit Any Key" in text(wire))
    report(f"door, newsview to its marquee ({pack})", news)
    report(f"door, newsview's art phase ({pack})", news[news.rfind(b"\x1b[2J"):], art)


if __name__ == "__main__":
    main()
