#!/usr/bin/env python3
"""Generates a large test site for the build benchmark, the same bytes on every run.

Usage: gen_site.py FOLDER [--pages N] [--images N] [--total-mb N]

The site has a start page (index.htm), one index page per section, the pages of the sections,
and pictures in groups of folders. Every page links its neighbours, a few pages elsewhere and a
few pictures; every picture is shown by at least one page, so a build takes in everything.
Pictures are noise with GIF, JPEG or BMP headers: JPEG and GIF bodies are random (they do not
compress, like real ones), BMP bodies are smooth gradients (they compress well, like real ones).
A few pictures are much larger than the rest, as sites have a few big photographs.
"""
import argparse
import os
import random

SECTION_PAGES = 100
GROUP_IMAGES = 100
BIG_EVERY = 250       # every 250th picture is a big one
BIG_FACTOR = 12       # ... this many times the ordinary size


def page_path(n):
    return "s%02d/p%04d.htm" % (n // SECTION_PAGES, n)


def image_path(n):
    ext = ("jpg", "gif", "bmp")[n % 3]
    return "img/g%02d/i%04d.%s" % (n // GROUP_IMAGES, n, ext)


def relative(target, page):
    """`target` as seen from the folder of `page` (both relative to the site's root)."""
    return os.path.relpath(target, os.path.dirname(page) or ".")


def picture(rng, n, size):
    ext = image_path(n).rsplit(".", 1)[1]
    if ext == "bmp":
        header = b"BM" + size.to_bytes(4, "little") + bytes(48)
        row = bytes((x * 7 + n) & 0xFF for x in range(1024))
        body = (row * (size // len(row) + 1))[: size - len(header)]
        return header + body
    header = b"GIF89a" if ext == "gif" else b"\xff\xd8\xff\xe0\x00\x10JFIF\x00"
    return header + rng.randbytes(size - len(header))


def page_text(rng, n, pages, images, filler):
    title = "Page %d" % n
    path = page_path(n)
    links = [(n + 1) % pages, (n - 1) % pages] + [rng.randrange(pages) for _ in range(4)]
    pics = [n % images] + [rng.randrange(images) for _ in range(2)]
    parts = [
        "<html><head><title>%s</title></head>" % title,
        '<body background="%s">' % relative(image_path(pics[0]), path),
        "<h1>%s</h1>" % title,
        '<p><a href="%s">Start</a> | <a href="index.htm">Section</a></p>'
        % relative("index.htm", path),
    ]
    for k, target in enumerate(links):
        anchor = "#part%d" % (k % 3) if k % 2 else ""
        parts.append('<p><a href="%s%s">Page %d</a> %s</p>'
                     % (relative(page_path(target), path), anchor, target, filler))
    for k, pic in enumerate(pics[1:]):
        parts.append('<p><a name="part%d"></a><img src="%s" alt="Picture %d"></p>'
                     % (k, relative(image_path(pic), path), pic))
    parts.append("<p>%s</p></body></html>\n" % filler)
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--pages", type=int, default=5000)
    parser.add_argument("--images", type=int, default=2000)
    parser.add_argument("--total-mb", type=int, default=200)
    args = parser.parse_args()

    rng = random.Random(20261213)
    root = args.folder
    os.makedirs(root, exist_ok=True)
    filler = " ".join(rng.choice(["site", "page", "link", "picture", "reader", "tour", "file",
                                  "container", "frame", "anchor"]) for _ in range(220))

    sections = (args.pages + SECTION_PAGES - 1) // SECTION_PAGES
    page_bytes = 0
    for s in range(sections):
        folder = os.path.join(root, "s%02d" % s)
        os.makedirs(folder, exist_ok=True)
        first, last = s * SECTION_PAGES, min(args.pages, (s + 1) * SECTION_PAGES)
        links = "\n".join('<li><a href="%s">Page %d</a></li>' % (os.path.basename(page_path(n)), n)
                          for n in range(first, last))
        text = ('<html><head><title>Section %d</title></head><body><h1>Section %d</h1>'
                '<p><a href="../index.htm">Start</a></p><ul>\n%s\n</ul></body></html>\n'
                % (s, s, links))
        with open(os.path.join(folder, "index.htm"), "w") as f:
            f.write(text)
        page_bytes += len(text)
    with open(os.path.join(root, "index.htm"), "w") as f:
        f.write("<html><head><title>Benchmark site</title></head><body><h1>Sections</h1><ul>\n")
        for s in range(sections):
            f.write('<li><a href="s%02d/index.htm">Section %d</a></li>\n' % (s, s))
        f.write("</ul></body></html>\n")

    for n in range(args.pages):
        text = page_text(rng, n, args.pages, args.images, filler)
        with open(os.path.join(root, page_path(n)), "w") as f:
            f.write(text)
        page_bytes += len(text)

    # The pictures share what the pages leave of the total; a few big ones among them.
    weight = sum(BIG_FACTOR if n % BIG_EVERY == 0 else 1 for n in range(args.images))
    unit = max(64, (args.total_mb * 1024 * 1024 - page_bytes) // weight)
    total, largest = page_bytes, 0
    for n in range(args.images):
        size = unit * (BIG_FACTOR if n % BIG_EVERY == 0 else 1) + rng.randrange(unit // 4) - unit // 8
        path = os.path.join(root, image_path(n))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(picture(rng, n, size))
        total += size
        largest = max(largest, size)
    print("pages=%d images=%d total_bytes=%d largest_bytes=%d"
          % (args.pages + sections + 1, args.images, total, largest))


if __name__ == "__main__":
    main()
