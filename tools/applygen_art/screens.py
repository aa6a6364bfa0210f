#!/usr/bin/env python3
"""Draws applygen's three art sources (applygen/art/*.ans) from the shapes below.

Run by hand after changing a shape: python3 tools/applygen_art/screens.py applygen/art
The build never runs this; the .ans files it writes are the art sources.
"""
import sys

FULL, DARK, MEDIUM, LIGHT = 219, 178, 177, 176
UPPER, LOWER, LEFT_HALF, RIGHT_HALF = 223, 220, 221, 222
SMALL_DOT = 250
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]


class Canvas:
    def __init__(self):
        self.cells = {}

    def put(self, column, row, text, colour, background=0):
        for i, ch in enumerate(text):
            code = ch if isinstance(ch, int) else ord(ch)
            self.cells[(column + i, row)] = (code, colour | (background << 4))

    def ans(self):
        out = bytearray()
        current = None
        for row in range(1, 26):
            columns = [c for (c, r) in self.cells if r == row]
            for column in range(1, max(columns, default=0) + 1):
                code, attribute = self.cells.get((column, row), (32, 0))
                if attribute != current:
                    fg, bg = attribute & 15, attribute >> 4
                    out += b"\x1b[0;" + (b"1;" if fg & 8 else b"")
                    out += b"3%d;4%dm" % (ANSI_OF_PC[fg & 7], ANSI_OF_PC[bg])
                    current = attribute
                out.append(code)
            out += b"\r\n"
        return bytes(out)


# Letter shapes at two sub-rows per text row: each takes (x, y, width, height).
def letter_k(x, y, w, h):
    arm = w * 0.22
    a = (w - arm - 1) * abs(y - (h - 1) / 2) / ((h - 1) / 2)
    return x < arm or (a + arm * 0.6 <= x < a + arm * 1.7)


def letter_u(x, y, w, h):
    top = h // 3
    stem = w * 0.3
    if y < top:
        return False
    if x < stem:
        return y < h - 3 or x >= y - (h - 4)
    return x >= w - stem or y >= h - 3


def letter_v(x, y, w, h):
    stem = w * 0.22
    left = (w / 2 - stem / 2) * y / (h - 1)
    return left <= x < left + stem or w - left - stem <= x < w - left


def logo_mask(widths, height, gap):
    shapes = [letter_k, letter_u, letter_v]
    mask = set()
    x0 = 0
    for shape, w in zip(shapes, widths):
        for y in range(height):
            for x in range(w):
                if shape(x, y, w, height):
                    mask.add((x0 + x, y))
        x0 += w + gap
    return mask, x0 - gap


def draw_logo(canvas, column, row, widths, height, gap, gradient, shadow):
    """Half-block logo with a colour gradient by row, a dark right edge and a drop shadow,
    and a dim reflection of its foot on the two rows below it."""
    mask, width = logo_mask(widths, height, gap)
    rows = height // 2
    for r in range(rows):
        colour = gradient[r * len(gradient) // rows]
        for x in range(width + 2):
            top, bottom = (x, 2 * r) in mask, (x, 2 * r + 1) in mask
            right = (x + 1, 2 * r) in mask or (x + 1, 2 * r + 1) in mask
            if top and bottom:
                canvas.put(column + x, row + r, [FULL if right else DARK], colour)
            elif top:
                canvas.put(column + x, row + r, [UPPER], colour)
            elif bottom:
                canvas.put(column + x, row + r, [LOWER], colour)
            elif any((x - 1, 2 * r + d) in mask for d in (-1, 0, 1)):
                canvas.put(column + x, row + r, [LIGHT], shadow)
    for r in range(2):
        for x in range(width):
            if (x, height - 1 - 2 * r) in mask or (x, height - 2 - 2 * r) in mask:
                canvas.put(column + x, row + rows + r, [MEDIUM if r == 0 else LIGHT], shadow)
    return width


def symmetric_line(canvas, row, first, last, char, colours):
    """A line whose colour rises from its ends to its middle."""
    half = (last - first) / 2
    for column in range(first, last + 1):
        nearness = 1 - abs(column - first - half) / half
        canvas.put(column, row, [char], colours[min(int(nearness * len(colours)), len(colours) - 1)])


def caption(canvas, column, row, text):
    n = len(text)
    for i, ch in enumerate(text):
        colour = 4 if i in (0, n - 1) else 7 if i in (1, n - 2) else 15
        canvas.put(column + i, row, ch, colour)


def fading_bar(canvas, row, first, last, towards):
    """A bar that thickens and brightens towards the column it points at."""
    for column in range(first, last + 1):
        d = abs(towards - column)
        char = DARK if d < 4 else MEDIUM if d < 11 else LIGHT
        colour = 12 if d < 6 else 4 if d < 18 else 8
        canvas.put(column, row, [char], colour)


CAPTIONS = [
    (2, 22, "KuV ANSi  ARTiST"), (27, 22, "KuV CODER"), (43, 22, "KuV VGA/RiP"),
    (59, 22, "KuV COMPOSER"), (14, 24, "KuV DiSTRO SiTE"), (36, 24, "KuV COURiER"),
    (52, 24, "KuV SKETCH"),
]


def title_image():
    c = Canvas()
    symmetric_line(c, 2, 6, 75, LOWER, [8, 7, 15])
    draw_logo(c, 10, 3, [20, 14, 20], 24, 3, [15, 15, 7, 7, 7, 12, 12, 12, 4, 4, 4, 4], 8)
    c.put(21, 17, "{TITLE_TAG" + "-" * 28 + "}", 7)
    for column, char in [(9, SMALL_DOT), (17, "."), (30, SMALL_DOT), (51, SMALL_DOT),
                         (63, "."), (72, SMALL_DOT)]:
        c.put(column, 18, [char] if isinstance(char, int) else char, 8)
    symmetric_line(c, 19, 6, 75, UPPER, [8, 7, 15])
    fading_bar(c, 20, 3, 35, 36)
    c.put(37, 20, "APPLY AS A", 15)
    fading_bar(c, 20, 48, 78, 47)
    for column, row, text in CAPTIONS:
        caption(c, column, row, text)
    # Row 24 must be painted from column 1 up to its last caption; rows 21, 23, 25 stay clear.
    c.put(1, 24, " ", 0)
    return c


def panel(c, first, last, title, windows):
    """A framed panel on rows 2-23: half-block frame, dithered inside, black text windows."""
    symmetric_line(c, 2, first, last, LOWER, [8, 7])
    middle = (first + last) // 2 - len(title) // 2
    c.put(middle - 1, 2, " ", 0)
    caption(c, middle, 2, title)
    c.put(middle + len(title), 2, " ", 0)
    symmetric_line(c, 23, first, last, UPPER, [8, 7])
    for row in range(3, 23):
        c.put(first, row, [RIGHT_HALF], 7 if 6 <= row <= 18 else 8)
        c.put(last, row, [LEFT_HALF], 7 if 6 <= row <= 18 else 8)
        for column in range(first + 1, last):
            shade = MEDIUM if row in (3, 22) or column in (first + 1, last - 1) else LIGHT
            c.put(column, row, [shade], 8)
    for left, top, right, bottom in windows:
        for row in range(top, bottom + 1):
            c.put(left, row, " " * (right - left + 1), 0)


def question_image():
    c = Canvas()
    for row in range(2, 24):
        c.put(1, row, "  ", 0)
        c.put(41, row, " ", 0)
    # Left: prompts on rows 5-15 from column 10, with a margin; the top right corner of the
    # window (row 5, columns 36-38) stays part of the dither.
    panel(c, 3, 40, "KuV BOYS", [(9, 4, 38, 4), (9, 5, 35, 5), (9, 6, 38, 16)])
    # Right: answers on rows 6-12 from column 45.
    panel(c, 42, 78, "VuriDido", [(44, 5, 72, 13)])
    draw_logo(c, 9, 17, [9, 7, 9], 8, 2, [15, 12, 12, 4], 8)
    for i, (row, length) in enumerate([(16, 29), (18, 23), (20, 17)]):
        for column in range(46, 46 + length):
            d = column - 46
            char = DARK if d < length // 3 else MEDIUM if d < 2 * length // 3 else LIGHT
            c.put(column, row, [char], [12, 4, 4][i] if d < length // 2 else 8)
    return c


def end_image():
    c = Canvas()
    symmetric_line(c, 2, 4, 77, LOWER, [1, 9, 11, 15])
    draw_logo(c, 7, 3, [22, 16, 22], 28, 3, [15, 15, 11, 11, 11, 3, 3, 3, 9, 9, 1, 1, 1, 1], 8)
    c.put(21, 19, "{END_TAG" + "-" * 30 + "}", 3)
    symmetric_line(c, 20, 4, 77, UPPER, [1, 9, 11, 15])
    c.put(1, 22, " " * 31, 0)
    c.put(32, 22, [SMALL_DOT], 12)
    c.put(33, 22, "{GROUP_NAME--}", 7)
    c.put(47, 22, [SMALL_DOT], 12)
    c.put(1, 23, " " * 5, 0)
    c.put(6, 23, "Send in the .kuv file you have just created, with your 2 best work to", 7)
    c.put(1, 24, " " * 19, 0)
    c.put(20, 24, "{BOARD_LINE" + "-" * 31 + "}", 15)
    c.put(1, 25, " " * 22, 0)
    c.put(23, 25, "{GUEST_LOGIN" + "-" * 21 + "}", 11)
    return c


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "applygen/art"
    for name, draw in [("title", title_image), ("question", question_image), ("end", end_image)]:
        with open(f"{folder}/{name}.ans", "wb") as f:
            f.write(draw().ans())


if __name__ == "__main__":
    main()
