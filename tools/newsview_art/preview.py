#!/usr/bin/env python3
"""preview.py <art.ans> <out.png>: a rough picture of an .ans source, to look at while drawing.

Block and shade glyphs are drawn as they look; every other glyph is drawn as a small box.
"""
import struct
import sys
import zlib

PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
PC = [0, 4, 2, 6, 1, 5, 3, 7]


def cells_of(data):
    cells = {}
    col = row = 0
    fg, bg, bold, blink = 7, 0, False, False
    i = 0
    end = data.find(b"\x1a")
    if end >= 0:
        data = data[:end]
    while i < len(data):
        b = data[i]
        if b == 27 and i + 1 < len(data) and data[i + 1] == ord("["):
            j = i + 2
            while j < len(data) and chr(data[j]) in "0123456789;":
                j += 1
            params = [int(p) if p else 0 for p in data[i + 2:j].decode().split(";")]
            final = chr(data[j])
            if final == "m":
                for p in params:
                    if p == 0:
                        fg, bg, bold, blink = 7, 0, False, False
                    elif p == 1:
                        bold = True
                    elif p == 5:
                        blink = True
                    elif 30 <= p <= 37:
                        fg = PC[p - 30]
                    elif 40 <= p <= 47:
                        bg = PC[p - 40]
            elif final in "Hf":
                row = (params[0] or 1) - 1
                col = ((params[1] if len(params) > 1 else 0) or 1) - 1
            elif final == "C":
                col = min(79, col + (params[0] or 1))
            elif final == "A":
                row = max(0, row - (params[0] or 1))
            elif final == "B":
                row += params[0] or 1
            elif final == "D":
                col = max(0, col - (params[0] or 1))
            i = j + 1
            continue
        if b == 13:
            col = 0
        elif b == 10:
            row += 1
        else:
            cells[(col, row)] = (b, (fg | (8 if bold else 0)), bg)
            col += 1
            if col == 80:  # the cursor moves on to the next row at once, as the viewer's does
                col = 0
                row += 1
        i += 1
    return cells


def glyph_mask(ch, x, y):
    if ch == 0xDB:
        return True
    if ch == 0xDF:
        return y < 8
    if ch == 0xDC:
        return y >= 8
    if ch == 0xDD:
        return x < 4
    if ch == 0xDE:
        return x >= 4
    if ch == 0xB0:
        return (x + 2 * y) % 4 == 0
    if ch == 0xB1:
        return (x + y) % 2 == 0
    if ch == 0xB2:
        return (x + 2 * y) % 4 != 0
    if ch == 0x20 or ch == 0xFF or ch == 0:
        return False
    if ch in (0xCD, 0xC4):
        return y in (6, 9) if ch == 0xCD else y == 8
    if ch in (0xBA, 0xB3):
        return x in (2, 5) if ch == 0xBA else x == 3
    if ch == 0xFE:
        return 2 <= x <= 5 and 5 <= y <= 10
    return 1 <= x <= 6 and 4 <= y <= 12 and (x + y) % 3 != 0


def main():
    cells = cells_of(open(sys.argv[1], "rb").read())
    rows = max(r for (_, r) in cells) + 1
    w, h = 80 * 8, rows * 16
    lines = []
    for py in range(h):
        line = bytearray([0])
        for px in range(w):
            cell = cells.get((px // 8, py // 16))
            if cell is None:
                rgb = (40, 0, 40) if (px // 4 + py // 4) % 2 else (0, 0, 0)
            else:
                ch, fg, bg = cell
                rgb = PALETTE[fg] if glyph_mask(ch, px % 8, py % 16) else PALETTE[bg]
            line += bytes(rgb)
        lines.append(bytes(line))
    raw = zlib.compress(b"".join(lines))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", raw) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)


if __name__ == "__main__":
    main()
