"""A cell canvas and its .ans writer, shared by the art generators."""


def sgr(attribute):
    fg, bg, blink = attribute & 7, (attribute >> 4) & 7, attribute & 0x80
    to_ansi = [0, 4, 2, 6, 1, 5, 3, 7]  # the PC's colour order to ANSI's, and back
    parts = ["0"]
    if attribute & 8:
        parts.append("1")
    if blink:
        parts.append("5")
    parts.append("3%d" % to_ansi[fg])
    parts.append("4%d" % to_ansi[bg])
    return "\x1b[" + ";".join(parts) + "m"


class Canvas:
    def __init__(self):
        self.cells = {}  # (column, row) 1-based -> (character code, attribute)

    def put(self, column, row, character, attribute):
        if isinstance(character, str):
            character = ord(character)
        self.cells[(column, row)] = (character, attribute)

    def fill(self, c1, r1, c2, r2, character, attribute):
        for row in range(r1, r2 + 1):
            for column in range(c1, c2 + 1):
                self.put(column, row, character, attribute)

    def text(self, column, row, text, attribute):
        for i, ch in enumerate(text):
            self.put(column + i, row, ord(ch), attribute)

    # A double-line frame with blanks of the inside attribute.
    def box(self, c1, r1, c2, r2, frame, inside):
        self.fill(c1 + 1, r1 + 1, c2 - 1, r2 - 1, " ", inside)
        for column in range(c1 + 1, c2):
            self.put(column, r1, 0xCD, frame)
            self.put(column, r2, 0xCD, frame)
        for row in range(r1 + 1, r2):
            self.put(c1, row, 0xBA, frame)
            self.put(c2, row, 0xBA, frame)
        self.put(c1, r1, 0xC9, frame)
        self.put(c2, r1, 0xBB, frame)
        self.put(c1, r2, 0xC8, frame)
        self.put(c2, r2, 0xBC, frame)


def encode(canvas):
    """Rows from column 1 up to each row's last cell, CR LF between rows; no gaps allowed."""
    out = bytearray()
    rows = sorted({r for (_, r) in canvas.cells})
    attribute = None
    for row in range(1, rows[-1] + 1):
        columns = sorted(c for (c, r) in canvas.cells if r == row)
        if columns:
            assert columns == list(range(1, columns[-1] + 1)), "gap in row %d" % row
        for column in columns:
            character, a = canvas.cells[(column, row)]
            if a != attribute:
                out += sgr(a).encode()
                attribute = a
            out.append(character)
        if row != rows[-1]:
            out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def write_ans(path, canvas, trailer=b""):
    with open(path, "wb") as f:
        f.write(encode(canvas) + trailer)
