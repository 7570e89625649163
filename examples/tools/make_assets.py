#!/usr/bin/env python3
"""Makes the pictures, the sound and the download file of the example site.

Everything is drawn or synthesised here, deterministically, with the Python standard library;
ImageMagick's convert (Debian package imagemagick) encodes the GIF and JPEG pictures. The BMP
picture and the WAV sound are written directly. Run it from anywhere; it writes into
examples/site/.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SITE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "site")


def render(width, height, shader, samples=2):
    """RGB rows of a picture whose colour at (x, y) is shader(x, y), averaged over samples^2."""
    out = bytearray()
    for py in range(height):
        for px in range(width):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shader(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            n = samples * samples
            out += bytes(max(0, min(255, round(a / n))) for a in acc)
    return bytes(out)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def convert_tool():
    for name in ("convert-im6.q16", "/usr/bin/convert", "convert"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("ImageMagick's convert is needed (Debian package imagemagick)")


def encode(width, height, pixels, target, *options):
    """Encodes RGB rows with ImageMagick into `target` (its extension picks the format)."""
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "picture.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)
        subprocess.run([convert_tool(), ppm, "-strip", *options, target], check=True)


def write_bmp(width, height, pixels, target):
    """A 24-bit uncompressed BMP: rows bottom-up, BGR, each padded to four bytes."""
    pad = (4 - width * 3 % 4) % 4
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            body += bytes((row[x * 3 + 2], row[x * 3 + 1], row[x * 3]))
        body += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(target, "wb") as f:
        f.write(header + info + body)


# --- pictures ---------------------------------------------------------------------------------

def compass(size):
    """A compass rose: a ring, four long and four short points, north in red."""
    c = size / 2.0
    scale = size / 96.0

    def shader(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy) / scale
        a = math.atan2(dx, -dy)  # 0 = north, clockwise
        if r > 46:
            return (255, 255, 255)
        if 40 <= r <= 44:
            return (40, 60, 110)
        # Star points: the radius of the star at this angle.
        for k, length, width in ((0, 40, 0.30), (1, 26, 0.22)):
            phase = a - k * math.pi / 4
            sector = (phase + math.pi / 4) % (math.pi / 2) - math.pi / 4
            edge = length * max(0.0, 1 - abs(sector) / width)
            if r <= edge or r < 5:
                north = k == 0 and abs(a) < math.pi / 4
                if north:
                    return (200, 40, 40) if sector < 0 else (150, 20, 20)
                if k == 0:
                    return (50, 70, 120) if sector < 0 else (25, 40, 80)
                return (190, 160, 70) if sector < 0 else (140, 110, 40)
        return mix((250, 246, 230), (225, 215, 185), r / 40)

    return shader


def harbour(width, height):
    """An evening sea: sky gradient, a low sun, a darker sea with rippled light."""
    horizon = height * 0.58
    sun_x, sun_y, sun_r = width * 0.68, horizon - height * 0.08, height * 0.11

    def shader(x, y):
        if y < horizon:
            sky = mix((40, 60, 130), (250, 170, 90), y / horizon)
            d = math.hypot(x - sun_x, y - sun_y)
            if d < sun_r:
                return (255, 236, 170)
            glow = max(0.0, 1 - (d - sun_r) / (height * 0.35))
            return mix(sky, (255, 210, 140), glow * 0.6)
        depth = (y - horizon) / (height - horizon)
        sea = mix((70, 70, 110), (20, 30, 60), depth)
        ripple = math.sin(x * 0.9 / (1 + depth * 3) + y * 1.7) * math.sin(y * 0.45)
        path = max(0.0, 1 - abs(x - sun_x) / (width * (0.05 + depth * 0.12)))
        if ripple > 0.55 - 0.5 * path:
            return mix(sea, (255, 200, 120), 0.35 + path * 0.5)
        # A little jetty on the left.
        if x < width * 0.3 and horizon + 8 < y < horizon + 12:
            return (35, 25, 20)
        return sea

    return shader


def mosaic(width, height):
    """Square tiles in four colours with light grout, like a floor seen from above."""
    palette = [(200, 90, 60), (60, 130, 160), (230, 190, 80), (90, 150, 90)]
    tile = 16

    def shader(x, y):
        tx, ty = int(x // tile), int(y // tile)
        fx, fy = x - tx * tile, y - ty * tile
        if fx < 1.5 or fy < 1.5:
            return (235, 230, 220)
        base = palette[(tx * 3 + ty * 5 + (tx * ty) % 3) % 4]
        return mix(base, (255, 255, 255), 0.15 * (1 - (fx + fy) / (2 * tile)))

    return shader


def paper(size):
    """A faint, seamless tile for page backgrounds."""
    def shader(x, y):
        n = math.sin(x * 2 * math.pi / size * 3) * math.sin(y * 2 * math.pi / size * 2)
        m = math.sin((x + y) * 2 * math.pi / size)
        v = 248 + 3 * n + 2 * m
        return (v, v - 2, v - 10)

    return shader


# --- sound ------------------------------------------------------------------------------------

def chime(target, rate=22050):
    """Three bell-like notes (a rising major triad), each a few partials with a decay."""
    notes = [(523.25, 0.0), (659.25, 0.35), (783.99, 0.7)]
    seconds = 2.2
    frames = bytearray()
    for i in range(int(rate * seconds)):
        t = i / rate
        s = 0.0
        for freq, start in notes:
            if t >= start:
                u = t - start
                env = math.exp(-u * 3.0) * min(1.0, u * 200)
                s += env * (math.sin(2 * math.pi * freq * u)
                            + 0.4 * math.sin(2 * math.pi * freq * 2.01 * u)
                            + 0.15 * math.sin(2 * math.pi * freq * 3.02 * u))
        frames += struct.pack("<h", int(max(-1.0, min(1.0, s * 0.28)) * 32767))
    with wave.open(target, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


# --- download ---------------------------------------------------------------------------------

NOTES = """\
Tour notes
==========

You saved this file from inside a presentation: it travelled in the same single file
as the pages, pictures and sound of the tour, and the viewer handed it to you when
you clicked its link.

Things to try once more
-----------------------

* Back and Forward step through the pages you have seen; Home returns to the start.
* Links with an anchor (like "Moving around", section "Anchors") open a page and
  scroll straight to a heading.
* The frames page keeps a menu on the left while the right side changes.
* The search on the page finds words in the page you are reading; the full-text
  search, when the author switches it on, looks through every page.
* Print puts the page on paper with a header and a footer.

Have a good day.
"""


def main():
    for folder in ("images", "sounds", "files"):
        os.makedirs(os.path.join(SITE, folder), exist_ok=True)
    pictures = os.path.join(SITE, "images")

    encode(96, 96, render(96, 96, compass(96), 3), os.path.join(pictures, "compass.gif"),
           "-dither", "None", "-colors", "48")
    encode(40, 40, render(40, 40, compass(40), 4), os.path.join(pictures, "logo.gif"),
           "-dither", "None", "-colors", "32")
    encode(32, 32, render(32, 32, paper(32), 1), os.path.join(pictures, "paper.gif"),
           "-colors", "16")
    encode(320, 180, render(320, 180, harbour(320, 180)), os.path.join(pictures, "harbour.jpg"),
           "-quality", "85")
    write_bmp(128, 96, render(128, 96, mosaic(128, 96), 1), os.path.join(pictures, "mosaic.bmp"))
    chime(os.path.join(SITE, "sounds", "chime.wav"))
    with open(os.path.join(SITE, "files", "tour-notes.txt"), "w", newline="\r\n") as f:
        f.write(NOTES)


if __name__ == "__main__":
    main()
