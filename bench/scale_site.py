#!/usr/bin/env python3
"""Generates a site of many small pages for the scale benchmark, the same bytes on every run.

Usage: scale_site.py FOLDER PAGES

index.htm links up to 1,000 index pages (idx/iNNNN.htm); each index page links up to 1,000
pages (dNNNN/pNNNNNNN.htm) and its neighbouring index pages; every page links back to its index
page and to its neighbours. Pages are small (a few hundred bytes), as in a large reference set.
"""
import os
import sys

PER_INDEX = 1000


def page(n):
    return "d%04d/p%07d.htm" % (n // PER_INDEX, n)


def index(i):
    return "idx/i%04d.htm" % i


def main():
    folder, pages = sys.argv[1], int(sys.argv[2])
    indexes = (pages + PER_INDEX - 1) // PER_INDEX
    os.makedirs(os.path.join(folder, "idx"), exist_ok=True)
    with open(os.path.join(folder, "index.htm"), "w") as f:
        f.write("<html><head><title>Scale site</title></head><body><h1>%d pages</h1>\n" % pages)
        for i in range(indexes):
            f.write('<a href="%s">Part %d</a>\n' % (index(i), i))
        f.write("</body></html>\n")
    for i in range(indexes):
        first, last = i * PER_INDEX, min(pages, (i + 1) * PER_INDEX)
        folder_i = os.path.join(folder, "d%04d" % i)
        os.makedirs(folder_i, exist_ok=True)
        with open(os.path.join(folder, index(i)), "w") as f:
            f.write("<html><head><title>Part %d</title></head><body>\n" % i)
            f.write('<a href="../index.htm">Contents</a>\n')
            if i > 0:
                f.write('<a href="i%04d.htm">Previous part</a>\n' % (i - 1))
            if i + 1 < indexes:
                f.write('<a href="i%04d.htm">Next part</a>\n' % (i + 1))
            for n in range(first, last):
                f.write('<a href="../%s">Page %d</a>\n' % (page(n), n))
            f.write("</body></html>\n")
        for n in range(first, last):
            with open(os.path.join(folder, page(n)), "w") as f:
                prev = '<a href="p%07d.htm">previous</a> ' % (n - 1) if n > first else ""
                nxt = '<a href="p%07d.htm">next</a>' % (n + 1) if n + 1 < last else ""
                f.write("<html><head><title>Page %d</title></head><body>\n"
                        '<p><a href="../idx/i%04d.htm">Part %d</a> %s%s</p>\n'
                        "<p>Entry %d of the reference: a short text with a number, %d, and a few "
                        "words that a reader might look for.</p>\n</body></html>\n"
                        % (n, i, i, prev, nxt, n, n * 7919 % 100003))


if __name__ == "__main__":
    main()
