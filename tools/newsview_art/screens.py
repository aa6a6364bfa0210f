#!/usr/bin/env python3
"""Draws the newsview main screen and its four face frames as .ans art sources.

The build does not run this: the .ans files it writes into newsview/art are the art's source of
truth and may be touched up by hand. Run it from anywhere: python3 tools/newsview_art/screens.py
"""
import os

from ansi import Canvas, write_ans

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "..", "newsview", "art")

FULL, DARK, MID, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0
UPPER, LOWER, LEFT, RIGHT = 0xDF, 0xDC, 0xDD, 0xDE
SQUARE = 0xFE


def attr(fg, bg=0):
    return (bg << 4) | fg


# The face panel, columns 2-32 and rows 2-16; one letter a cell.
FACE = [
    "            kxxhhhhxxk         ",
    "         kxxhHHhhHHHHHhxk      ",
    "       kxHHHhhHHHhhhhHHHHxk    ",
    "      kxHHHhHHHHHHHHhhHHHHk    ",
    "     kxHHHhHHHHHHhHHHHHhHHHxk  ",
    "     xHHHhHHHHHhHHHHHHHHHhHHxk ",
    " ooo kxHHHHHHHHHdSLLLLLSSSqHxk ",
    "ooooo xHHHHHHHDSLLLLLLLSSSSdHk ",
    "ooooo  xHHHHHDSSSbbbSSSbbbSdHk ",
    " ooo   xHHDESSSSSSSwwSSSSwwSDxk",
    "  i    kxHDESSSLLSSSSSSSSSNNdk ",
    "  i     kxDdSSSLSSSSSSSSSSSSDk ",
    "  i      kqdSSSSSSmmmmmmmSSqk  ",
    "  i       qddDSSSSmmmmmmmDqk   ",
    " iii    ccccqdDDSSSSSSSDdcccc  ",
]

LEGEND = {
    " ": (MID, attr(1)),
    "k": (MID, attr(1, 0)),
    "x": (DARK, attr(1, 0)),
    "h": (MID, attr(9, 1)),
    "H": (FULL, attr(1)),
    "S": (FULL, attr(6)),
    "L": (MID, attr(14, 6)),
    "D": (DARK, attr(6)),
    "d": (MID, attr(6)),
    "q": (LIGHT, attr(6)),
    "E": (MID, attr(12, 6)),
    "N": (LOWER, attr(8, 6)),
    "b": (LOWER, attr(0, 6)),
    "w": (FULL, attr(6)),
    "m": (FULL, attr(6)),
    "o": (MID, attr(7, 8)),
    "i": (FULL, attr(8)),
    "c": (DARK, attr(5)),
}

EYES_ROW = 11
EYE_COLUMNS = (21, 27)
MOUTH_ROWS = (13, 14)
MOUTH_COLUMNS = range(22, 29)

OPEN_EYE = [(FULL, attr(15)), (SQUARE, attr(0, 7))]
SHUT_EYE = [(LOWER, attr(0, 6)), (LOWER, attr(0, 6))]
SHUT_MOUTH = [
    [(FULL, attr(6))] + [(LOWER, attr(4, 6))] * 5 + [(FULL, attr(6))],
    [(UPPER, attr(4, 6))] + [(UPPER, attr(12, 6))] * 5 + [(UPPER, attr(4, 6))],
]
OPEN_MOUTH = [
    [(LOWER, attr(4, 6))] + [(LOWER, attr(0, 4))] * 5 + [(LOWER, attr(4, 6))],
    [(UPPER, attr(4, 6)), (FULL, attr(0))] + [(LOWER, attr(12, 0))] * 3 + [(FULL, attr(0)), (UPPER, attr(4, 6))],
]


def draw_face(canvas, eyes, mouth):
    for r, line in enumerate(FACE):
        assert len(line) == 31, (r, len(line))
        for c, letter in enumerate(line):
            canvas.put(c + 2, r + 2, *LEGEND[letter])
    for column in EYE_COLUMNS:
        for i, cell in enumerate(eyes):
            canvas.put(column + i, EYES_ROW, *cell)
    for row, cells in zip(MOUTH_ROWS, mouth):
        for column, cell in zip(MOUTH_COLUMNS, cells):
            canvas.put(column, row, *cell)


def draw_main_screen(eyes, mouth):
    c = Canvas()
    # The face panel, columns 1-33 and rows 1-17, with its shadow in column 34.
    c.box(1, 1, 33, 17, attr(9), attr(1))
    draw_face(c, eyes, mouth)
    for row in range(2, 18):
        c.put(34, row, LIGHT, attr(8))
    c.put(34, 1, " ", attr(0))
    # The title over the window.
    c.fill(35, 1, 80, 4, LIGHT, attr(1))
    c.text(37, 2, " KuV ", attr(15, 1))
    c.text(42, 2, "NEWS", attr(14, 1))
    c.text(47, 2, "\xfa the monthly word of the group \xfa", attr(11, 1))
    c.text(37, 3, " issue 11/94 ", attr(9, 1))
    c.fill(35, 4, 80, 4, UPPER, attr(9))
    # The text window: columns 36-77 of rows 6-13, bordered on columns 35 and 78, rows 5 and 14.
    c.box(35, 5, 78, 14, attr(11), attr(3))
    c.fill(79, 5, 80, 14, LIGHT, attr(8))
    c.fill(35, 15, 80, 17, LIGHT, attr(8))
    c.text(37, 16, "news \xfa art \xfa members \xfa distro \xfa courier", attr(7))
    # The artwork below: a shaded band with the group's name.
    band = [(FULL, attr(1)), (DARK, attr(9, 1)), (MID, attr(9, 1)), (LIGHT, attr(11, 1)),
            (LIGHT, attr(11, 9)), (MID, attr(11, 9)), (DARK, attr(15, 9))]
    for row in range(18, 25):
        shade = band[row - 18]
        c.fill(1, row, 80, row, shade[0], shade[1])
    c.text(30, 21, "   K u V   ", attr(15, 1))
    c.text(25, 22, " ansi \xfa vga \xfa music \xfa since 1992 ", attr(14, 1))
    return c


def frame(main, last_row, last_column):
    f = Canvas()
    for row in range(1, last_row + 1):
        for column in range(1, last_column + 1):
            f.cells[(column, row)] = main.cells[(column, row)]
    return f


def main():
    screen = draw_main_screen(OPEN_EYE, SHUT_MOUTH)
    write_ans(os.path.join(ART, "main_screen.ans"), screen)
    faces = [(OPEN_EYE, SHUT_MOUTH, 15, 33), (SHUT_EYE, SHUT_MOUTH, 15, 34),
             (OPEN_EYE, OPEN_MOUTH, 15, 34), (SHUT_EYE, OPEN_MOUTH, 17, 33)]
    for number, (eyes, mouth, last_row, last_column) in enumerate(faces, 1):
        write_ans(os.path.join(ART, "face_frame%d.ans" % number),
                  frame(draw_main_screen(eyes, mouth), last_row, last_column))


if __name__ == "__main__":
    main()
