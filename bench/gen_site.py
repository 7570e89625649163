#!/usr/bin/env python3
"""Generates a large test site for the build benchmark, the same bytes on every run.

Usage: gen_site.py FOLDER [--pages N] [--images N] [--total-mb N]
       gen_site.py FOLDER --dense [--pages N] [--images N] [--total-mb N]

The default mode is described below. --dense makes a link-dense site shaped like a real
documentation set (about 450 pages, 100 pictures, 55 MB unless told otherwise): see dense_site.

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


# ---- The link-dense mode ---------------------------------------------------------------------

DENSE_SECTIONS = ("guide", "tutorial", "api", "reference", "howto", "internals")
DENSE_VERSION = "2022.1"
# The shared styles and scripts every page names, with their sizes in bytes.
DENSE_STATIC = (("_static/theme.css", 120000), ("_static/basic.css", 30000),
                ("_static/highlight.css", 12000), ("_static/jquery.js", 90000),
                ("_static/doctools.js", 15000), ("_static/search.js", 25000),
                ("_static/language_data.js", 11000))
DENSE_ICONS = 12      # small pictures under _static/img, shown on every page
MISSING_SHARE = 0.03  # of a page's links: files that do not exist
WEB_SHARE = 0.10      # of a page's links: web addresses


def vocabulary(rng, n=4000):
    """Pseudo-words with Zipf weights, so that text compresses about as well as real prose."""
    letters = "etaoinshrdlucmfwypvbgkqjxz"
    words = ["".join(rng.choice(letters[: 8 + (k % 18)]) for _ in range(2 + rng.randrange(9)))
             for k in range(n)]
    weights = [1.0 / (rank + 1) for rank in range(n)]
    return words, weights


def dense_page_path(n, pages):
    """Pages spread over sections, each with chapters, some chapters with a deeper level."""
    section = DENSE_SECTIONS[n % len(DENSE_SECTIONS)]
    chapter = (n // len(DENSE_SECTIONS)) % 12
    if chapter % 3 == 0:
        return "%s/c%02d/part%d/page%04d.htm" % (section, chapter, n % 4, n)
    return "%s/c%02d/page%04d.htm" % (section, chapter, n)


def dense_image_path(n):
    section = DENSE_SECTIONS[n % len(DENSE_SECTIONS)]
    if n % 5 == 4:
        return "_images/diagrams/%s/d%04d.svg" % (section, n)
    return "_images/%s/g%02d/fig%04d.png" % (section, (n // len(DENSE_SECTIONS)) % 8, n)


def prose(rng, words, weights, count):
    return " ".join(rng.choices(words, weights, k=count))


def dense_svg(rng, words, weights, size):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">']
    total = len(parts[0])
    while total < size:
        line = ('<g class="node"><rect x="%d" y="%d" width="%d" height="40" rx="4"/>'
                '<text x="%d" y="%d">%s</text></g>'
                % (rng.randrange(800), rng.randrange(600), 60 + rng.randrange(200),
                   rng.randrange(800), rng.randrange(600), prose(rng, words, weights, 3)))
        parts.append(line)
        total += len(line)
    parts.append("</svg>\n")
    return "\n".join(parts)[:size - 7] + "</svg>\n"


def dense_site(root, pages, images, total_mb, rng):
    """A documentation set: every page names the shared styles and scripts with a version query,
    carries a sidebar of 50-200 links to other pages and inline links with anchors, a share of
    links to missing files and to web addresses; two index pages hold several thousand links;
    pictures (PNG bodies random like real compressed ones, SVG text) lie in nested folders."""
    words, weights = vocabulary(rng)
    written = 0

    def put(path, data):
        nonlocal written
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full) or root, exist_ok=True)
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(full, mode) as f:
            f.write(data)
        written += len(data)
        return len(data)

    for path, size in DENSE_STATIC:
        if path.endswith(".css"):
            rule = lambda: ".%s-%s { margin: %dpx %dpx; color: #%06x; }\n" % (
                rng.choice(words), rng.choice(words), rng.randrange(40), rng.randrange(40),
                rng.randrange(1 << 24))
        else:
            rule = lambda: "function %s_%s(a, b) { return a.%s(b) || %d; }\n" % (
                rng.choice(words), rng.choice(words), rng.choice(words), rng.randrange(1000))
        text = ""
        while len(text) < size:
            text += rule()
        put(path, text[:size])
    icons = ["_static/img/icon%02d.%s" % (k, "svg" if k % 2 else "png") for k in range(DENSE_ICONS)]
    for k, path in enumerate(icons):
        if path.endswith(".svg"):
            put(path, dense_svg(rng, words, weights, 1500))
        else:
            put(path, b"\x89PNG\r\n\x1a\n" + rng.randbytes(900 + 50 * k))

    paths = [dense_page_path(n, pages) for n in range(pages)]
    # Pictures take what the pages leave of the total; estimate pages at 75 KB each.
    page_target = 75000
    picture_bytes = max(images * 2000, total_mb * 1024 * 1024 - pages * page_target - written)
    largest = 0

    def head(path, title):
        rel = lambda target: os.path.relpath(target, os.path.dirname(path))
        links = "".join('<link rel="stylesheet" href="%s?v=%s" type="text/css">\n'
                        % (rel(p), DENSE_VERSION) for p, _ in DENSE_STATIC if p.endswith(".css"))
        scripts = "".join('<script src="%s?v=%s"></script>\n' % (rel(p), DENSE_VERSION)
                          for p, _ in DENSE_STATIC if p.endswith(".js"))
        return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>\n%s%s"
                '<link rel="index" href="%s"><link rel="search" href="%s"></head>\n'
                % (title, links, scripts, rel("genindex.htm"), rel("search.htm")))

    def rel_from(path):
        return lambda target: os.path.relpath(target, os.path.dirname(path) or ".")

    # Index pages with several thousand links: every section of every page.
    for name, per_page in (("genindex.htm", 9), ("py-modindex.htm", 3)):
        rel = rel_from(name)
        body = ['<h1>Index</h1><table class="indextable">']
        for n, target in enumerate(paths):
            for k in range(per_page):
                body.append('<tr><td><a href="%s#sec-%d"><code>%s</code></a> (%s)</td></tr>'
                            % (rel(target), k, prose(rng, words, weights, 2), prose(rng, words, weights, 1)))
        body.append("</table></body></html>\n")
        put(name, head(name, "Index") + "<body>" + "\n".join(body))
    put("search.htm", head("search.htm", "Search") + "<body><form><input name=q></form></body></html>\n")

    # The start page: every section's pages.
    rel = rel_from("index.htm")
    body = ['<h1>Documentation</h1><a href="genindex.htm">Index</a> <a href="py-modindex.htm">Modules</a>']
    body += ['<img src="%s" alt="">' % rel(icon) for icon in icons[6:]]
    for n, target in enumerate(paths):
        body.append('<li class="toctree-l1"><a href="%s">%s</a></li>' % (rel(target), prose(rng, words, weights, 4)))
    body.append("</body></html>\n")
    put("index.htm", head("index.htm", "Documentation") + "<body><ul>" + "\n".join(body))

    image_owner = {}
    for i in range(images):
        image_owner.setdefault(i % pages, []).append(i)
    unit = picture_bytes // max(1, images)
    for n, path in enumerate(paths):
        rel = rel_from(path)
        out = [head(path, "Page %d" % n), '<body><div class="sidebar"><ul>',
               '<li><a href="%s">Start</a></li><li><a href="%s">Index</a></li>'
               % (rel("index.htm"), rel("genindex.htm"))]
        for icon in icons[:6]:
            out.append('<img src="%s" alt="">' % rel(icon))
        # The sidebar: 50-200 links to other pages.
        for target in rng.sample(range(pages), min(pages - 1, 50 + rng.randrange(151))):
            out.append('<li class="toctree-l2"><a href="%s">%s</a></li>'
                       % (rel(paths[target]), prose(rng, words, weights, 3)))
        out.append("</ul></div><div class=\"body\"><h1>%s</h1>" % prose(rng, words, weights, 4))
        size = sum(len(x) for x in out)
        k = 0
        while size < page_target:
            para = ['<h2 id="sec-%d">%s</h2><p>' % (k, prose(rng, words, weights, 5))]
            for _ in range(6):
                para.append(prose(rng, words, weights, 25))
                r = rng.random()
                if r < MISSING_SHARE:
                    para.append('<a href="%s">old</a>' % rel("_sources/removed/%s%d.htm" % (paths[n][:-4].replace("/", "_"), k)))
                elif r < MISSING_SHARE + WEB_SHARE:
                    para.append('<a href="https://example.org/%s/%d">web</a>' % (rng.choice(words), k))
                else:
                    para.append('<a class="reference" href="%s#sec-%d"><code>%s</code></a>'
                                % (rel(paths[rng.randrange(pages)]), rng.randrange(8),
                                   prose(rng, words, weights, 2)))
            para.append("</p><pre>%s</pre>" % prose(rng, words, weights, 40))
            text = "".join(para)
            out.append(text)
            size += len(text)
            k += 1
        for i in image_owner.get(n, []):
            out.append('<div class="figure"><img src="%s" alt="figure %d"></div>' % (rel(dense_image_path(i)), i))
        out.append("</div></body></html>\n")
        put(path, "\n".join(out))

    for i in range(images):
        size = unit + rng.randrange(max(1, unit // 2)) - unit // 4
        if dense_image_path(i).endswith(".svg"):
            size = max(2000, size // 4)
            put(dense_image_path(i), dense_svg(rng, words, weights, size))
        else:
            put(dense_image_path(i), b"\x89PNG\r\n\x1a\n" + rng.randbytes(max(100, size)))
        largest = max(largest, size)
    files = sum(len(f) for _, _, f in os.walk(root))
    print("pages=%d images=%d files=%d total_bytes=%d largest_bytes=%d"
          % (pages + 4, images + len(icons), files, written, largest))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--dense", action="store_true",
                        help="a link-dense site shaped like a documentation set")
    parser.add_argument("--pages", type=int, default=None)
    parser.add_argument("--images", type=int, default=None)
    parser.add_argument("--total-mb", type=int, default=None)
    args = parser.parse_args()
    if args.dense:
        rng = random.Random(20261213)
        os.makedirs(args.folder, exist_ok=True)
        dense_site(args.folder, args.pages or 450, 100 if args.images is None else args.images,
                   args.total_mb or 55, rng)
        return
    args.pages = 5000 if args.pages is None else args.pages
    args.images = 2000 if args.images is None else args.images
    args.total_mb = 200 if args.total_mb is None else args.total_mb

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
