#!/usr/bin/env python3
"""Draws the featured art of the month, "City Lights", as newsview/art/1194aotm.kuv.ans.

The build does not run this: the .ans it writes is the art's source of truth. The picture is
painted on a grid of quarter cells (two across, two down per character) and each cell is then
turned into one block or shade glyph. The viewer scrolls while it draws, so the last 24 lines
(logo, skyline, water and credits) are what stays on screen; the moon and the night sky above
them only scroll past.

Every line of the file stays within the viewer's 255 characters. A line that paints column 80
steps back up with ESC[A, since writing column 80 already moves the cursor on to the next row.
Blanks are skipped with ESC[nC only where the row below the cursor is sure to be black, so the
file looks the same in a viewer that scrolls with the current colour and in one that does not.
"""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "newsview", "art", "1194aotm.kuv.ans")

WIDTH, ROWS = 80, 49
SCREEN_ROWS = 25
PW, PH = WIDTH * 2, ROWS * 2  # the quarter-cell grid
BLANK, LIGHT, MID, DARK, FULL = 0x20, 0xB0, 0xB1, 0xB2, 0xDB
UPPER, LOWER, LEFT, RIGHT = 0xDF, 0xDC, 0xDD, 0xDE
BLINK = 0x80
TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
DIM = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}

# Colour ramps, darkest first, as (glyph, foreground, background).
GREY = [(BLANK, 7, 0), (LIGHT, 8, 0), (MID, 8, 0), (DARK, 8, 0), (FULL, 8, 0), (DARK, 8, 7),
        (MID, 8, 7), (LIGHT, 8, 7), (FULL, 7, 0), (LIGHT, 15, 7), (MID, 15, 7), (DARK, 15, 7),
        (FULL, 15, 0)]
DUSK = [(BLANK, 7, 0), (LIGHT, 1, 0), (MID, 1, 0), (DARK, 1, 0), (BLANK, 7, 1), (LIGHT, 5, 1),
        (MID, 5, 1), (DARK, 5, 1), (BLANK, 7, 5), (MID, 4, 5), (DARK, 4, 5), (BLANK, 7, 4),
        (LIGHT, 12, 4), (MID, 12, 4), (DARK, 12, 4), (FULL, 12, 0)]
WATER = [(BLANK, 7, 0), (LIGHT, 1, 0), (MID, 1, 0), (DARK, 1, 0), (BLANK, 7, 1), (LIGHT, 5, 1),
         (MID, 5, 1), (DARK, 5, 1), (LIGHT, 12, 5), (MID, 12, 5), (DARK, 12, 5)]
# The logo's chrome: the sky above the horizon line in its top half, the sea below it.
CHROME = [(FULL, 15, 0), (DARK, 15, 7), (MID, 15, 7), (LIGHT, 15, 7), (FULL, 7, 0), (MID, 8, 7),
          (FULL, 8, 0), (DARK, 9, 1), (FULL, 9, 0), (MID, 9, 3), (BLANK, 7, 3), (MID, 11, 3),
          (FULL, 11, 0), (LIGHT, 15, 3)]

# The logo's letters as outlines, in cells (x across, y down), each 12 rows tall.
LOGO = [
    (0.0, [(0, 0), (4.5, 0), (4.5, 4.6), (9.6, 0), (15.6, 0), (8.7, 5.9), (15.6, 12), (9.5, 12),
           (4.5, 8.4), (4.5, 12), (0, 12)]),
    (17.0, [(0, 4), (4.5, 4), (4.5, 8.8), (8, 8.8), (8, 4), (12.5, 4), (12.5, 12), (2.2, 12),
            (0, 10.6)]),
    (31.0, [(0, 0), (5, 0), (8.3, 7.6), (11.6, 0), (16.6, 0), (10.6, 12), (6, 12)]),
]
LOGO_LEFT, LOGO_TOP = 16.0, 26.0

TOWERS = [  # left column, width, top row, antenna height in rows (0: none), lit face
    (1, 4, 38.5, 0, 0), (5, 4, 33.0, 2.5, 1), (10, 4, 37.0, 0, 0), (14, 3, 39.5, 0, 1),
    (18, 6, 41.5, 0, 0), (25, 4, 40.5, 0, 1), (30, 3, 42.0, 0, 0), (34, 5, 41.0, 0, 1),
    (40, 3, 40.5, 0, 0), (44, 6, 41.5, 0, 1), (51, 4, 40.0, 0, 0), (56, 3, 42.0, 0, 1),
    (60, 5, 39.0, 0, 0), (65, 3, 37.5, 0, 1), (68, 5, 32.5, 4.0, 1), (74, 3, 38.0, 0, 0),
    (77, 4, 36.5, 1.5, 1),
]
HORIZON = 43  # the last row of the skyline; the water begins below it
WATER_END = 46

DUSK_TOP = 35.0
CLOUDS = [(15, 18.5, 17, 1.2), (33, 20.2, 12, 0.8), (62, 21.8, 19, 1.1), (7, 23.4, 10, 0.7),
          (72, 17.2, 9, 0.6), (44, 24.6, 14, 0.6)]

MOON_X, MOON_Y, MOON_R = 22.0, 14.0, 8.6  # centre in cells, radius in rows
CRATERS = [(-3.5, -3.0, 1.6), (2.5, -4.5, 1.1), (4.0, 1.0, 2.0), (-1.5, 3.5, 1.3),
           (-6.0, 1.0, 1.0), (1.0, -0.5, 0.8)]


def attr(fg, bg=0, blink=False):
    return (bg << 4) | fg | (BLINK if blink else 0)


def luminance(colour):
    rgb = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
    r, g, b = rgb[colour]
    return 0.3 * r + 0.59 * g + 0.11 * b


def solid_of(paint):
    """The one colour a quarter cell shows when its cell is split into halves."""
    if isinstance(paint, int):
        return paint
    glyph, fg, bg = paint
    return {BLANK: bg, LIGHT: bg, MID: fg, DARK: fg, FULL: fg}[glyph]


def ramp(table, level):
    return table[max(0, min(len(table) - 1, int(round(level))))]


def inside(polygon, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


class Picture:
    def __init__(self):
        self.paint = [[0] * PW for _ in range(PH)]
        self.layer = [[""] * PW for _ in range(PH)]
        self.overlay = {}  # (column, row) 1-based -> (glyph, attribute), drawn over the blocks

    def quarters(self):
        for qy in range(PH):
            for qx in range(PW):
                yield qx, qy, (qx + 0.5) / 2, (qy + 0.5) / 2

    def set(self, qx, qy, paint, layer):
        if 0 <= qx < PW and 0 <= qy < PH:
            self.paint[qy][qx] = paint
            self.layer[qy][qx] = layer

    def cell_layers(self, column, row):
        qx, qy = (column - 1) * 2, (row - 1) * 2
        return {self.layer[qy + dy][qx + dx] for dy in (0, 1) for dx in (0, 1)}

    def put(self, column, row, glyph, attribute, on=None):
        """on: the layers the cell must be made of for the glyph to show; None: any."""
        self.overlay[(column, row)] = (glyph if isinstance(glyph, int) else ord(glyph), attribute,
                                       on)

    def text(self, column, row, text, colours):
        """colours: one colour for all, or one per character."""
        for i, ch in enumerate(text):
            colour = colours if isinstance(colours, int) else colours[i]
            if ch != " ":
                self.put(column + i, row, ord(ch), attr(colour))


def night_sky(p, rng):
    for row in range(1, HORIZON):
        for column in range(1, WIDTH + 1):
            if rng.random() < 0.05 - row * 0.0008:
                glyph = rng.choice([0xFA, 0xFA, 0xF9, ord("."), ord("+")])
                colour = rng.choice([8, 8, 7, 7, 15, 11, 9])
                p.put(column, row, glyph, attr(colour), {""})
    for column, row in [(71, 5), (6, 20), (47, 29)]:
        p.put(column, row, ord("*"), attr(15, 0, True), {""})
    # A shooting star, brightest at its head.
    for i, colour in enumerate([8, 8, 8, 8, 7, 7, 7, 7, 15, 15, 15]):
        p.put(48 + i, 3 + i // 4, 0xC4, attr(colour))
    p.put(59, 5, ord("*"), attr(15))


def dusk(p):
    for qx, qy, x, y in p.quarters():
        if DUSK_TOP <= y < HORIZON and p.layer[qy][qx] == "":
            level = dusk_level(mid(x), mid(y))
            if level > 0.5:
                p.set(qx, qy, ramp(DUSK, level), "dusk")


def mid(coordinate):
    """The middle of the cell a quarter lies in: shades are chosen once per cell."""
    return int(coordinate) + 0.5


def dusk_level(x, y):
    return (y - DUSK_TOP) * 1.9 + 0.3 * math.sin(x / 9 + y / 2.5)


def moon(p):
    light = (-0.55, -0.45, 0.70)
    for qx, qy, x, y in p.quarters():
        dx, dy = (x - MOON_X) * 9 / 16 / MOON_R, (y - MOON_Y) / MOON_R
        if dx * dx + dy * dy > 1:
            continue
        # The outline follows the quarters, the shading the middle of each cell.
        sx, sy = (mid(x) - MOON_X) * 9 / 16 / MOON_R, (mid(y) - MOON_Y) / MOON_R
        sz = math.sqrt(max(0.0, 1 - sx * sx - sy * sy))
        shade = max(0.0, sx * light[0] + sy * light[1] + sz * light[2])
        for cx, cy, cr in CRATERS:
            d = math.hypot((mid(x) - MOON_X - cx) * 9 / 16, mid(y) - MOON_Y - cy) / cr
            if d < 1:
                shade *= 0.7 + 0.25 * d
            elif d < 1.25:
                shade *= 1.1
        shade *= 0.9 + 0.1 * math.sin(mid(x) * 1.3 + mid(y) * 2.1)
        p.set(qx, qy, ramp(GREY, 1 + shade * 12), "moon")


def clouds(p):
    for qx, qy, x, y in p.quarters():
        for cx, cy, rx, ry in CLOUDS:
            u, v = (x - cx) / rx, (y - cy) / ry
            v = v / (1 + 0.6 * abs(math.sin(u * 6 + cx))) if v < 0 else v * 1.5
            if u * u + v * v < 1:
                lit = p.layer[qy][qx] == "moon" or (p.layer[qy][qx] == "cloud" and
                                                    p.paint[qy][qx] == (MID, 7, 0))
                top = v < -0.35
                paint = (MID, 7, 0) if lit and top else ramp(GREY, 3.2 - v * 1.6 - u * u * 1.5)
                p.set(qx, qy, paint, "cloud")


def skyline(p, rng):
    for qx, qy, x, y in p.quarters():
        if HORIZON - 1.5 + 0.5 * math.sin(x / 3) <= y < HORIZON:
            p.set(qx, qy, 0, "tower")  # the low roofs of the harbour front
    for left, width, top, antenna, face in TOWERS:
        for qx, qy, x, y in p.quarters():
            if left - 1 <= x < left - 1 + width and top <= y < HORIZON:
                p.set(qx, qy, (LIGHT, 1, 0) if face else 0, "tower")
            mast = left - 1 + width / 2
            if antenna and mast - 0.5 <= x < mast and top - antenna <= y < top:
                p.set(qx, qy, 8 if y > top - antenna + 0.5 else 7, "mast")
        if antenna:
            p.put(int(left + width / 2) - 1, int(top - antenna), 0xF9, attr(12, 0, True))
    for column in range(1, WIDTH + 1):
        for row in range(30, HORIZON + 1):
            if p.cell_layers(column, row) == {"tower"} and column % 2 == row % 2:
                if rng.random() < (0.3 if row < HORIZON - 2 else 0.2):
                    colour = rng.choice([6, 6, 6, 14, 7])
                    p.put(column, row, rng.choice([0xFE, 0xFE, 0xFA]), attr(colour), {"tower"})


def water(p, rng):
    """The dusk mirrored and dimmed, broken into ripples of a few cells each."""
    lit = {c for (c, r), (_, a, _) in p.overlay.items() if HORIZON - 1 <= r <= HORIZON and
           a in (attr(14), attr(6)) and rng.random() < 0.6}
    ripple = {}
    for row in range(HORIZON + 1, WATER_END + 1):
        column = 1
        while column <= WIDTH:
            run, delta = rng.randint(4, 14), rng.choice([0, 0, -1.5, 1.5, 3])
            for c in range(column, column + run):
                ripple[(c, row)] = delta
            column += run
    for qx, qy, x, y in p.quarters():
        if not HORIZON <= y < WATER_END:
            continue
        column, row, depth = int(x) + 1, int(y) + 1, mid(y) - HORIZON
        mirrored = HORIZON - depth * 1.6
        level = dusk_level(mid(x), mirrored) * (0.62 - depth * 0.06) + ripple[(column, row)]
        if p.layer[int(mirrored * 2)][qx] == "tower":
            level = min(level * 0.6, 4.5 - depth)
        paint = ramp(WATER, level)
        if column in lit and row == HORIZON + 1:
            paint = (MID, 6, 0)
        elif column in lit and row == HORIZON + 2 and ripple[(column, row)] >= 0:
            paint = (LIGHT, 6, 0)
        p.set(qx, qy, paint, "water")


def in_logo(x, y):
    lx, ly = x - LOGO_LEFT, y - LOGO_TOP
    return any(inside(outline, lx - offset, ly) for offset, outline in LOGO)


def logo(p):
    for qx, qy, x, y in p.quarters():
        if in_logo(x - 1.0, y - 0.5) or in_logo(x - 1.5, y - 1.0):
            p.set(qx, qy, 1, "shadow")
        elif in_logo(x - 0.5, y - 0.5) or in_logo(x - 0.5, y) or in_logo(x, y - 0.5):
            p.set(qx, qy, 0, "shadow")
        if any(in_logo(x + dx, y + dy) for dx, dy in [(0.5, 0), (0, 0.5), (0.5, 0.5)]):
            p.set(qx, qy, 0, "shadow")
    for qx, qy, x, y in p.quarters():
        for offset, outline in LOGO:
            lx, ly = x - LOGO_LEFT - offset, y - LOGO_TOP
            if inside(outline, lx, ly):
                cx, cy = mid(x) - LOGO_LEFT - offset, mid(y) - LOGO_TOP
                if ly < 6:
                    level = 6.4 * cy / 6 + 0.1 * cx - 0.6
                else:
                    level = 6.5 + (cy - 6) * 1.2
                p.set(qx, qy, ramp(CHROME, min(level, 6.4) if ly < 6 else max(level, 7)), "logo")


def credits(p):
    for column in range(1, WIDTH + 1):
        p.put(column, ROWS - 2, UPPER, attr([1, 9, 11][(abs(column * 2 - 81) < 50) +
                                                        (abs(column * 2 - 81) < 20)]))
    p.text(4, ROWS - 1, "\xfe", 12)
    p.text(6, ROWS - 1, "KuV", [12, 14, 12])
    p.text(10, ROWS - 1, "art of the month - november 1994", 7)
    p.text(10 + 11, ROWS - 1, "month", 15)
    p.text(10 + 19, ROWS - 1, "november 1994", 11)
    p.text(48, ROWS - 1, "\xfa", 8)
    p.text(50, ROWS - 1, "\"city lights\"", [8] + [15] * 4 + [7] + [7] * 6 + [8])
    p.text(65, ROWS - 1, "by moth", [8, 8, 8, 11, 11, 3, 3])
    p.text(5, ROWS, "ansi drawn by hand, mth/kuv", [8] * 20 + [9, 9, 9, 8, 9, 9, 9])
    p.text(55, ROWS, "greets to the scene", 8)
    p.text(int(LOGO_LEFT) + 44, int(LOGO_TOP) + 13, "mth!", [8, 7, 7, 8])
    for i, (glyph, colour) in enumerate(zip("kuv  presents", [8, 7, 15, 0, 0, 8, 7, 7, 15, 15,
                                                               7, 7, 8])):
        if glyph != " ":
            p.put(53 + i * 2, 12, ord(glyph), attr(colour))
    p.text(55, 14, "the lights of", [8] * 4 + [7] * 6 + [8] * 3)
    p.text(57, 15, "a late november", [8] * 2 + [7] * 5 + [15] * 8)
    p.text(61, 16, "evening", [11] * 2 + [3] * 5)


def cell_of(p, column, row):
    """One glyph and attribute for the four quarters of a cell."""
    if (column, row) in p.overlay:
        glyph, a, on = p.overlay[(column, row)]
        if on is None or p.cell_layers(column, row) <= on:
            return glyph, a
    qx, qy = (column - 1) * 2, (row - 1) * 2
    tl, tr = p.paint[qy][qx], p.paint[qy][qx + 1]
    bl, br = p.paint[qy + 1][qx], p.paint[qy + 1][qx + 1]
    if tl == tr == bl == br:
        if isinstance(tl, int):
            return (FULL, attr(tl)) if tl >= 8 else (BLANK, attr(7, tl))
        glyph, fg, bg = tl
        return glyph, attr(fg, bg)
    tl, tr, bl, br = map(solid_of, (tl, tr, bl, br))
    votes = [tl, tr, bl, br]

    def pick(a, b):
        return a if votes.count(a) >= votes.count(b) else b

    across = (pick(tl, tr), pick(bl, br), UPPER, LOWER)
    down = (pick(tl, bl), pick(tr, br), LEFT, RIGHT)
    score_across = (tl == across[0]) + (tr == across[0]) + (bl == across[1]) + (br == across[1])
    score_down = (tl == down[0]) + (bl == down[0]) + (tr == down[1]) + (br == down[1])
    first, second, glyph_first, glyph_second = across if score_across >= score_down else down
    if first == second:
        return (FULL, attr(first)) if first >= 8 else (BLANK, attr(7, first))
    if first >= 8 and second >= 8:
        if luminance(first) < luminance(second):
            first = DIM[first]
        else:
            second = DIM[second]
    return (glyph_first, attr(first, second)) if second < 8 else (glyph_second, attr(second, first))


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


def choices(glyph, a, known):
    """The ways to show a cell: a blank ignores its foreground, a full block its background,
    and a half block may be drawn as its opposite in swapped colours."""
    if glyph == BLANK:
        return {(BLANK, (k & 0x8F) | (a & 0x70)) for k in known} | \
            {(FULL, (k & 0x70) | (a >> 4 & 7)) for k in known}
    if glyph == FULL and not a & BLINK:
        ways = {(FULL, (k & 0x70) | (a & 0x0F)) for k in known}
        return ways | ({(BLANK, (k & 0x8F) | (a & 7) << 4) for k in known} if a & 8 == 0 else set())
    if glyph in (UPPER, LOWER) and a & 8 == 0:
        return {(glyph, a), (UPPER + LOWER - glyph, (a & 0x80) | (a & 7) << 4 | (a >> 4 & 7))}
    return {(glyph, a)}


def paint_run(cells, current):
    """The shortest bytes that paint cells one after another, and the colour they end in."""
    known = {a for _, a in cells} | {7} | ({current} if current is not None else set())
    best = {current: (0, b"")}
    for cell in cells:
        step = {}
        for glyph, a in choices(*cell, known):
            cost, text = min(((c + len(sgr(old, a)) + 1, t + sgr(old, a).encode() + bytes([glyph]))
                              for old, (c, t) in best.items()), key=lambda ct: ct[0])
            if a not in step or cost < step[a][0]:
                step[a] = (cost, text)
        best = step
    end = min(best, key=lambda a: best[a][0])
    return best[end][1], end


def blank(cell):
    glyph, a = cell
    return (glyph == BLANK and a & 0x70 == 0) or (glyph == FULL and a & 0x0F == 0)


def encode(cells):
    """cells: rows of (glyph, attribute). The art's bytes, without its SAUCE record."""
    out = bytearray(b"\x1b[0m\x1b[2J")
    current = None
    black_below = True  # whether the row the cursor moves on to shows black
    for r, row in enumerate(cells):
        line = bytearray()
        last = max((i for i, cell in enumerate(row) if not blank(cell)), default=-1)
        if not black_below:
            last = WIDTH - 1
        column = 0
        while column <= last:
            run = column
            while black_below and run <= last and blank(row[run]):
                run += 1
            if run - column >= 2:
                line += b"\x1b[%dC" % (run - column)
                column = run
                continue
            run = column + 1
            while run <= last and not (black_below and blank(row[run]) and run + 1 <= last and
                                       blank(row[run + 1])):
                run += 1
            text, current = paint_run(row[column:run], current)
            line += text
            column = run
        if last == WIDTH - 1:
            line += b"\x1b[A"
        # Writing column 80 on the bottom row scrolls at once, in the colour of that cell.
        black_below = r + 1 < SCREEN_ROWS or current & 0x70 == 0
        final = r == len(cells) - 1
        if last != WIDTH - 1 and current is not None and (current & 0x70 or final):
            line += b"\x1b[0m"
            current = None
            black_below = True
        assert len(line) <= 255, "line %d is %d characters" % (r + 1, len(line))
        out += line + b"\r\n"
    # Nothing may follow the last line end: the viewer would take it for one more line and
    # scroll the picture off its rows 1 to 24.
    assert black_below and current is None, "the marquee's row would not be black"
    return bytes(out)


def sauce(size):
    def field(text, width):
        return text.encode("ascii").ljust(width, b" ")

    record = b"SAUCE00" + field("City Lights", 35) + field("Moth", 20)
    record += field("KuV", 20) + b"19941101" + struct.pack("<I", size)
    record += bytes([1, 1]) + struct.pack("<HHHH", WIDTH, ROWS, 0, 0) + bytes([0, 0])
    record += b"IBM VGA".ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def main():
    rng = random.Random(1194)
    p = Picture()
    night_sky(p, rng)
    moon(p)
    clouds(p)
    skyline(p, rng)
    dusk(p)
    water(p, rng)
    logo(p)
    credits(p)
    cells = [[cell_of(p, column, row) for column in range(1, WIDTH + 1)]
             for row in range(1, ROWS + 1)]
    art = encode(cells)
    with open(OUT, "wb") as f:
        f.write(art + sauce(len(art)))


if __name__ == "__main__":
    main()
