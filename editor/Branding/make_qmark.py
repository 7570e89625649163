#!/usr/bin/env python3
"""Draws the default 40 x 40 logo, a question mark on a rounded tile, into qmark.gif.

Needs ImageMagick's convert for the GIF encoding; the drawing itself is plain Python and
deterministic, so running it again gives the same picture.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

SIZE = 40
SUPERSAMPLE = 4  # samples per pixel and axis, for smooth edges


def rounded_square(x, y, inset, radius):
    """True when (x, y) lies inside a square with rounded corners."""
    lo, hi = inset, SIZE - inset
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and lo <= x <= hi and lo <= y <= hi


def on_segment(x, y, ax, ay, bx, by, half_width):
    """True when (x, y) lies within half_width of the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2


def question_mark(x, y):
    """True on the glyph: a hook (an arc from left round to lower right), a stem and a dot."""
    cx, cy, r, half = 20.0, 14.5, 7.0, 2.6
    d = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(y - cy, x - cx))  # 0 = right, 90 = down
    if abs(d - r) <= half and not (15.0 < angle < 175.0):
        return True
    # From the arc's end at 15 degrees down to the stem.
    ex, ey = cx + r * math.cos(math.radians(15)), cy + r * math.sin(math.radians(15))
    if on_segment(x, y, ex, ey, 20.0, 23.5, half):
        return True
    if on_segment(x, y, 20.0, 23.5, 20.0, 26.0, half):
        return True
    return math.hypot(x - 20.0, y - 32.0) <= 2.9


def shade(x, y):
    """Colour of one sample point: glyph, tile (with a diagonal gradient) or transparent white."""
    if not rounded_square(x, y, 1.0, 8.0):
        return (255, 255, 255)
    if question_mark(x, y):
        return (255, 214, 64)
    t = (x + y) / (2 * SIZE)
    return (int(24 + 20 * t), int(120 - 70 * t), int(170 - 60 * t))


def render():
    rows = bytearray()
    n = SUPERSAMPLE
    for py in range(SIZE):
        for px in range(SIZE):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = shade(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    for i in range(3):
                        acc[i] += c[i]
            rows += bytes(round(a / (n * n)) for a in acc)
    return bytes(rows)


def convert_tool():
    for name in ("convert-im6.q16", "/usr/bin/convert", "convert"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("ImageMagick's convert is needed (Debian package imagemagick)")


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "qmark.gif")
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "qmark.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE) + render())
        subprocess.run([convert_tool(), ppm, "-strip", "-dither", "None", "-colors", "32",
                        "GIF:" + out], check=True)
    print(out)


if __name__ == "__main__":
    main()
