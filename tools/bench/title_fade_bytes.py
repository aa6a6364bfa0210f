#!/usr/bin/env python3
"""The bytes of applygen's title fade in 16 colours through the palette, on xterm itself, which
shows a changed palette entry only in cells drawn after the change, against a terminal that
repaints by itself.

usage: title_fade_bytes.py [path/to/applygen] [--seconds N]

Starts the program on an 80x25 pty with TERM=xterm and no COLORTERM, twice: answering as xterm
379 with its direct colour off (XTVERSION "XTerm(379)", the 24-bit test pen read back as the
nearest of 256) and as a terminal that names itself not and refuses the read-back. Reads all it
writes for the first N seconds (3 by default: the fade to black and the title's fade-in) and
gives their bytes, and how many of them are palette sequences.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import DEVICE_ATTRIBUTES_ANSWER, DEVICE_ATTRIBUTES_QUESTION, \
    program_arguments, read_for, running  # noqa: E402

VERSION_QUESTION = b"\x1b[>0q"
PEN_QUESTION = b"\x1bP$qm\x1b\\"
PALETTE_ENTRY = re.compile(rb"\x1b\]4;[^\x1b]*\x1b\\")
TERMINALS = (
    ("xterm 379, direct colour off", b"\x1bP>|XTerm(379)\x1b\\", b"\x1bP1$r0;38:5:29m\x1b\\"),
    ("a terminal that repaints", b"", b"\x1bP0$r\x1b\\"),
)


def record(program, seconds, version, pen):
    environment = {"TERM": "xterm", "COLORTERM": None, "TERM_PROGRAM": None,
                   "XTERM_VERSION": None}
    with running(program, environment=environment) as (_, master):
        started = time.monotonic()
        wire = b""
        while time.monotonic() - started < seconds:
            chunk = read_for(master, max(0.0, seconds - (time.monotonic() - started)))
            if chunk == b"":
                sys.exit("the program ended during the fade")
            if not chunk:
                continue
            # The questions come in one write; the answers in the order asked.
            if DEVICE_ATTRIBUTES_QUESTION in chunk:
                answers = b""
                if VERSION_QUESTION in chunk:
                    answers += version
                if PEN_QUESTION in chunk:
                    answers += pen
                os.write(master, answers + DEVICE_ATTRIBUTES_ANSWER)
            wire += chunk
    return wire


def main():
    arguments = program_arguments(__doc__, lambda parser: parser.add_argument(
        "--seconds", type=float, default=3.0))
    for name, version, pen in TERMINALS:
        wire = record(arguments.program, arguments.seconds, version, pen)
        palette = sum(len(entry) for entry in PALETTE_ENTRY.findall(wire))
        print("applygen's title fade in 16 colours on %s (%s), first %g s: %d bytes, %d of them "
              "palette sequences, %d cells and the rest"
              % (name, arguments.program, arguments.seconds, len(wire), palette,
                 len(wire) - palette))

if __name__ == "__main__":
    main()
