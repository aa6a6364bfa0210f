#!/usr/bin/env python3
"""Draws the featured art of the month, "Winter Harbour", as newsview/art/1194aotm.kuv.ans.

The build does not run this: the .ans it writes is the art's source of truth. Every line of the
file stays within the viewer's 255 characters; a line that paints column 80 steps back up with
ESC[A, since writing column 80 already moves the cursor on to the next row.
"""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "newsview", "art", "1194aotm.kuv.ans")

WIDTH, ROWS = 80, 44
FULL, DARK, MID, LIGHT, UPPER, LOWER = 0xDB, 0xB2, 0xB1, 0xB0, 0xDF, 0xDC
BLINK = 0x80
TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

LETTERS = {
    "W": ["#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "####.", "#....", "#....", "#####"],
    "R": ["####.", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "H": ["#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "A": [".###.", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "####."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", ".###."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
}


def attr(fg, bg=0, blink=False):
    return (bg << 4) | fg | (BLINK if blink else 0)


class Picture:
    def __init__(self):
        self.cells = [[(32, attr(7)) for _ in range(WIDTH)] for _ in range(ROWS)]

    def put(self, column, row, character, attribute):
        if 1 <= column <= WIDTH and 1 <= row <= ROWS:
            self.cells[row - 1][column - 1] = (character if isinstance(character, int)
                                               else ord(character), attribute)

    def text(self, column, row, text, attribute):
        for i, ch in enumerate(text):
            self.put(column + i, row, ord(ch), attribute)


def sky(p, rng):
    shades = {9: (LIGHT, 1), 10: (MID, 1), 11: (DARK, 1), 12: (FULL, 1)}
    for row in range(1, 13):
        for column in range(1, WIDTH + 1):
            if row in shades:
                ch, fg = shades[row]
                p.put(column, row, ch, attr(fg))
            elif rng.random() < 0.035:
                star = rng.choice([0xFA, 0xF9, ord("."), ord("*")])
                p.put(column, row, star, attr(rng.choice([7, 8, 15, 11]), 0, rng.random() < 0.2))


def moon(p):
    cx, cy, r = 54.0, 9.0, 5.2  # in half-row pixels: one cell is two pixels high
    for row in range(1, 9):
        for column in range(44, 66):
            top = (column - cx) ** 2 / 4 + ((row * 2 - 1) - cy) ** 2 <= r * r
            bottom = (column - cx) ** 2 / 4 + ((row * 2) - cy) ** 2 <= r * r
            lit = column < cx + 2
            colour = 15 if lit else 7
            if top and bottom:
                p.put(column, row, FULL if lit else DARK, attr(colour, 0 if lit else 0))
            elif top:
                p.put(column, row, UPPER, attr(colour))
            elif bottom:
                p.put(column, row, LOWER, attr(colour))
    p.put(51, 4, DARK, attr(7))
    p.put(55, 6, MID, attr(7, 0))


def logo(p, word, column, row, colours):
    for letter in word:
        if letter == " ":
            column += 3
            continue
        bits = LETTERS[letter]
        for r in range(3):
            for c in range(5):
                top, bottom = bits[r * 2][c] == "#", bits[r * 2 + 1][c] == "#"
                fg = colours[r]
                if top and bottom:
                    p.put(column + c, row + r, FULL, attr(fg))
                elif top:
                    p.put(column + c, row + r, UPPER, attr(fg))
                elif bottom:
                    p.put(column + c, row + r, LOWER, attr(fg))
            # A drop shadow one cell to the right.
            if bits[r * 2][4] == "#" or bits[r * 2 + 1][4] == "#":
                p.put(column + 5, row + r, LIGHT, attr(8))
        column += 6


def hills(p):
    for column in range(1, WIDTH + 1):
        h = 13.5 - 1.6 * math.sin(column / 9.0) - 0.8 * math.sin(column / 3.7 + 1)
        for row in range(11, 19):
            top, bottom = row * 2 - 1 >= h * 2, row * 2 >= h * 2
            if top:
                p.put(column, row, MID if row > h + 1.5 else FULL,
                      attr(7, 0) if row > h + 1.5 else attr(15))
            elif bottom:
                p.put(column, row, LOWER, attr(15, 1))


def houses(p, rng):
    x = 2
    while x < 60:
        w = rng.randint(5, 8)
        height = rng.randint(2, 4)
        base = 19
        wall = rng.choice([4, 6, 5])
        for row in range(base - height, base):
            for column in range(x, x + w):
                p.put(column, row, 32, attr(14, wall))
            for column in range(x + 1, x + w - 1, 2):
                if rng.random() < 0.6:
                    p.put(column, row, 0xFE, attr(14, wall, rng.random() < 0.08))
        for column in range(x - 1, x + w + 1):
            p.put(column, base - height - 1, LOWER, attr(15))
        p.put(x + w - 2, base - height - 2, 0xDE, attr(8))
        x += w + rng.randint(1, 3)


def lighthouse(p):
    for row in range(9, 19):
        colour = 4 if (row // 2) % 2 else 15
        for column in range(69, 72):
            p.put(column, row, FULL, attr(colour))
    p.text(68, 8, "\xdc\xdb\xdb\xdb\xdc", attr(8))
    p.put(70, 7, ord("*"), attr(14, 0, True))
    p.text(66, 7, "- -", attr(14, 0, True))
    p.text(72, 7, "- -", attr(14, 0, True))


def quay(p, rng):
    for column in range(1, WIDTH + 1):
        p.put(column, 19, UPPER, attr(8, 1))
        p.put(column, 20, FULL, attr(1))
    for x in (8, 30, 47):
        for row in range(15, 19):
            p.put(x + 3, row, 0xB3, attr(7))
        p.text(x, 18, "\xdc\xdc\xdc\xdc\xdc\xdc\xdc", attr(4))
        p.text(x + 1, 19, "\xdf\xdf\xdf\xdf\xdf", attr(4, 1))
        p.put(x + 4, 16, 0x10, attr(15))


def water(p, rng):
    for row in range(20, 38):
        depth = (row - 20) / 18
        column = 1
        while column <= WIDTH:
            run = rng.randint(2, 9)
            ch = LIGHT if rng.random() < 0.35 + 0.3 * depth else 32
            for c in range(column, min(column + run, WIDTH + 1)):
                p.put(c, row, ch, attr(9, 1))
            column += run
        # The moon and the lighthouse shine on the water, less the nearer it comes.
        for column in range(48, 57):
            if abs(column - 52) < 4 - depth * 2.5 and rng.random() < 0.8 - depth * 0.5:
                p.put(column, row, rng.choice([MID, LIGHT, LOWER]), attr(15, 1))
        if rng.random() < 0.7 - depth * 0.6:
            p.put(70, row, LIGHT, attr(14, 1))
    for column in range(1, WIDTH + 1):
        p.put(column, 38, UPPER, attr(1))


def credits(p):
    p.text(14, 40, "winter harbour", attr(15))
    p.text(29, 40, "by rusty nail of", attr(7))
    p.text(46, 40, "KuV", attr(12))
    p.text(50, 40, "\xfa logo font by bitwise", attr(8))
    p.text(22, 42, "KuV art of the month \xfa november 1994", attr(11))
    p.text(59, 43, "\xfe rn/kuv", attr(9))


def sgr(old, new):
    fg, bg, bold, blink = new & 7, (new >> 4) & 7, bool(new & 8), bool(new & BLINK)
    parts = []
    if old is None or (old & 8 and not bold) or (old & BLINK and not blink):
        parts.append("0")
        old = 7
    if bold and not old & 8:
        parts.append("1")
    if blink and not old & BLINK:
        parts.append("5")
    if fg != old & 7 or "0" in parts:
        parts.append("3%d" % TO_ANSI[fg])
    if bg != (old >> 4) & 7 or ("0" in parts and bg != 0):
        parts.append("4%d" % TO_ANSI[bg])
    return "\x1b[" + ";".join(parts) + "m" if parts else ""


def encode(p):
    out = bytearray(b"\x1b[0m\x1b[2J")
    current = None
    for r, row in enumerate(p.cells):
        line = bytearray()
        last = max((i for i, (ch, a) in enumerate(row) if not (ch == 32 and a & 0x70 == 0)),
                   default=-1)
        column = 0
        while column <= last:
            ch, a = row[column]
            if ch == 32 and a & 0x70 == 0:
                run = column
                while run <= last and row[run][0] == 32 and row[run][1] & 0x70 == 0:
                    run += 1
                line += b"\x1b[%dC" % (run - column)
                column = run
                continue
            code = sgr(current, a).encode()
            line += code
            current = a
            line.append(ch)
            column += 1
        if last == WIDTH - 1:
            line += b"\x1b[A"
        assert len(line) <= 255, "line %d is %d characters" % (r + 1, len(line))
        out += line + b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def sauce(size):
    def field(text, width):
        return text.encode("ascii").ljust(width, b" ")

    record = b"SAUCE00" + field("Winter Harbour", 35) + field("Rusty Nail", 20)
    record += field("KuV", 20) + b"19941101" + struct.pack("<I", size)
    record += bytes([1, 1]) + struct.pack("<HHHH", WIDTH, ROWS, 0, 0) + bytes([0, 0])
    record += b"IBM VGA".ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def main():
    rng = random.Random(1194)
    p = Picture()
    sky(p, rng)
    moon(p)
    logo(p, "WINTER", 4, 2, [15, 11, 3])
    logo(p, "HARBOUR", 12, 6, [15, 11, 3])
    hills(p)
    houses(p, rng)
    lighthouse(p)
    quay(p, rng)
    water(p, rng)
    credits(p)
    art = encode(p)
    with open(OUT, "wb") as f:
        f.write(art + sauce(len(art)))


if __name__ == "__main__":
    main()
