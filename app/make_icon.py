#!/usr/bin/env python3
"""Draws the program's icon, tst2txt.ico: a page with a title and numbered
lines, the listing the program makes; and the same drawing as the web
page's icons, PNGs of any size. Run it again after changing the drawing;
the files it writes are kept in the repository so that building needs no
Python.
    app/make_icon.py [OUTPUT]             the .ico (tst2txt.ico)
    app/make_icon.py --png SIZE OUTPUT    a PNG of SIZE pixels square
        web/page/icon-192.png and web/page/icon-512.png are drawn so.
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)
SUPERSAMPLING = 4

BORDER = (0x2F, 0x4F, 0x7F)
PAGE = (0xFF, 0xFF, 0xFF)
FOLD = (0xC9, 0xD6, 0xEA)
TITLE = (0x1F, 0x63, 0xC6)
NUMBER = (0xE0, 0x7B, 0x00)
LINE = (0x6B, 0x76, 0x86)

PAGE_LEFT, PAGE_RIGHT, PAGE_TOP, PAGE_BOTTOM = 0.14, 0.86, 0.04, 0.96
FOLD_SIZE = 0.22
STROKE = 0.06


def in_page(x, y, inset=0.0):
    if not (PAGE_LEFT + inset <= x <= PAGE_RIGHT - inset and
            PAGE_TOP + inset <= y <= PAGE_BOTTOM - inset):
        return False
    # The top right corner is folded away.
    return x - (PAGE_RIGHT - FOLD_SIZE) <= (y - PAGE_TOP) + inset * -0.4


def in_fold(x, y):
    left = PAGE_RIGHT - FOLD_SIZE
    return (left <= x <= PAGE_RIGHT and PAGE_TOP <= y <= PAGE_TOP + FOLD_SIZE
            and x - left >= y - PAGE_TOP)


def in_rect(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom


def colour_at(x, y):
    """The colour at a point of the unit square, or None where transparent."""
    if in_fold(x, y):
        inner = (x - (PAGE_RIGHT - FOLD_SIZE) >= (y - PAGE_TOP) + STROKE * 1.4
                 and x >= PAGE_RIGHT - FOLD_SIZE + STROKE * 0.2
                 and y <= PAGE_TOP + FOLD_SIZE - STROKE)
        return FOLD if inner else BORDER
    if not in_page(x, y):
        return None
    if not in_page(x, y, STROKE):
        return BORDER
    if in_rect(x, y, 0.26, 0.16, 0.56, 0.26):
        return TITLE
    for row in range(3):
        top = 0.38 + row * 0.17
        if in_rect(x, y, 0.26, top, 0.34, top + 0.09):
            return NUMBER
        if in_rect(x, y, 0.40, top + 0.01, 0.74, top + 0.08):
            return LINE
    return PAGE


def render(size):
    """Rows of (b, g, r, a), top row first, averaged over subpixels."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SUPERSAMPLING):
                for sx in range(SUPERSAMPLING):
                    x = (px + (sx + 0.5) / SUPERSAMPLING) / size
                    y = (py + (sy + 0.5) / SUPERSAMPLING) / size
                    colour = colour_at(x, y)
                    if colour:
                        r += colour[0]; g += colour[1]; b += colour[2]; a += 1
            n = SUPERSAMPLING * SUPERSAMPLING
            if a:
                row.append((b // a, g // a, r // a, 255 * a // n))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_image(size):
    """One image of an .ico: a 32-bit DIB, bottom-up, then its AND mask."""
    rows = render(size)
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def icon_file():
    images = [icon_image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    data = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(SIZES, images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image),
                            offset)
        offset += len(image)
    return data + b"".join(images)


def png_file(size):
    """The drawing as a PNG of `size` pixels square, 8-bit RGBA."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    scanlines = b"".join(
        b"\0" + bytes(value for b, g, r, a in row for value in (r, g, b, a))
        for row in render(size))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(scanlines, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--png"]:
        size, output = int(sys.argv[2]), sys.argv[3]
        data = png_file(size)
    else:
        output = sys.argv[1] if len(sys.argv) > 1 else "tst2txt.ico"
        data = icon_file()
    with open(output, "wb") as out:
        out.write(data)
