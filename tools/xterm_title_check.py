#!/usr/bin/env python3
"""applygen's title in real xterm against the screenshot tool's, cell for cell.

usage: xterm_title_check.py [BUILD_FOLDER]   (default: build; needs xterm, Xvfb, imagemagick)

Starts a display of its own under Xvfb and, on it, xterm as it ships (TERM=xterm, no COLORTERM)
with a 9x18 font and no border, twice: as it is, and with its direct colour off, so that the
program takes the palette path. Each time applygen runs for five seconds, its title has faded
in, and the window is taken as a picture; the screenshot tool's picture of the title at the same
moment is the reference. A cell matches when it holds the same set of colours in both (the fonts
differ, the colours may not). Prints the count of matching cells of each run; the exit code is
0 when all 2000 match in both.
"""
import collections
import os
import shutil
import subprocess
import sys
import tempfile
import time

SECONDS = 5
FONT = "-misc-fixed-medium-r-normal--18-120-100-100-c-90-iso10646-1"
RUNS = (("xterm as it ships", []), ("xterm, direct colour off", ["-xrm", "*directColor: false"]))


def free_display():
    for number in range(57, 100):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    sys.exit("no free X display number")


def cell_colours(path, width, height):
    """The set of colours of each of the 80x25 cells of the picture, cells width x height."""
    size = subprocess.run(["identify", "-format", "%w", path], capture_output=True, text=True,
                          check=True).stdout
    stride = int(size)
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout
    cells = []
    for row in range(25):
        for column in range(80):
            colours = collections.Counter()
            for y in range(row * height, (row + 1) * height):
                start = (y * stride + column * width) * 3
                for x in range(width):
                    colours[data[start + 3 * x:start + 3 * x + 3]] += 1
            cells.append(set(colours))
    return cells


def xterm_picture(display, applygen, folder, options, path):
    environment = dict(os.environ, DISPLAY=display, TERM="xterm", LC_ALL="C.UTF-8")
    for name in ("COLORTERM", "TERM_PROGRAM", "XTERM_VERSION"):
        environment.pop(name, None)
    # No window manager: the window's one-pixel border is at the screen's top left.
    xterm = subprocess.Popen(["xterm", "-geometry", "80x25+0+0", "-b", "0", "-fn", FONT] +
                             options + ["-e", applygen], cwd=folder, env=environment)
    try:
        time.sleep(SECONDS)
        subprocess.run(["import", "-display", display, "-window", "root", "-crop",
                        "720x450+1+1", "+repage", path], check=True)
    finally:
        xterm.kill()
        xterm.wait()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    applygen = os.path.join(build, "pack", "applygen")
    tool = os.path.join(build, "tools", "screenshot", "kuv_screenshot")
    for needed in ("xterm", "Xvfb", "import"):
        if shutil.which(needed) is None:
            sys.exit("%s is not installed" % needed)
    with tempfile.TemporaryDirectory(prefix="kuv_xterm.") as folder:
        shutil.copy(os.path.join(build, "pack", "1194aotm.kuv"), folder)
        reference = os.path.join(folder, "reference.png")
        subprocess.run([tool, "run", "applygen", str(SECONDS * 1000), reference], cwd=folder,
                       check=True, stdout=subprocess.DEVNULL)
        wanted = cell_colours(reference, 9, 16)
        display = free_display()
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "800x600x24"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        matched_all = True
        try:
            time.sleep(1)
            for name, options in RUNS:
                picture = os.path.join(folder, "xterm.png")
                xterm_picture(display, applygen, folder, options, picture)
                shown = cell_colours(picture, 9, 18)
                matching = sum(a == b for a, b in zip(wanted, shown))
                matched_all &= matching == len(wanted)
                print("%s: %d of %d cells show the screenshot tool's colours"
                      % (name, matching, len(wanted)))
        finally:
            server.kill()
            server.wait()
    sys.exit(0 if matched_all else 1)


if __name__ == "__main__":
    main()
