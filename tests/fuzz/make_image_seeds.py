#!/usr/bin/env python3
"""Writes the seed corpora of the picture-reader fuzz targets.

    python3 tests/fuzz/make_image_seeds.py

Every file is a small, valid picture made here from scratch, one of each
variant the readers handle: BMP with 1, 4, 8, 16, 24 and 32 bits, bit
fields, RLE4 and RLE8, top-down rows, the 12-byte core header and the long
V4/V5 headers; PNG in grey (1, 8, 16 bits), grey with alpha, palette (with
transparency), RGB, RGBA, 16-bit RGB and Adam7 interlacing. The pictures
are 5 by 3 pixels (an odd width, so rows need padding) unless said
otherwise. The output is the same on every run.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 5, 3


def pixel(x, y):
    """A colour per pixel that differs from its neighbours: (r, g, b)."""
    return ((x * 50 + y * 7) % 256, (y * 80 + x * 3) % 256, (x * y * 30 + 90) % 256)


def palette(n):
    return [((i * 37) % 256, (i * 91) % 256, (i * 53 + 17) % 256) for i in range(n)]


# ---- BMP

def bmp_file(header, tables, pixels):
    off = 14 + len(header) + len(tables)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + header + tables + pixels


def info_header(w, h, bpp, compression=0, size_image=0, colors=0, length=40):
    hdr = struct.pack("<IiiHHIIiiII", length, w, h, 1, bpp, compression, size_image, 2835, 2835, colors, 0)
    return hdr + bytes(length - 40)


def pack_bits(values, depth):
    """Values of depth bits (1, 2 or 4), packed from the high bits down; the
    last byte is padded with zero bits."""
    out = bytearray()
    bits = nbits = 0
    for v in values:
        bits = (bits << depth) | v
        nbits += depth
        if nbits == 8:
            out.append(bits)
            bits = nbits = 0
    if nbits:
        out.append(bits << (8 - nbits))
    return bytes(out)


def rows(w, h, bpp, index_or_pixel, top_down=False):
    """Packed, padded rows, bottom-up unless top_down."""
    out = b""
    order = range(h) if top_down else range(h - 1, -1, -1)
    for y in order:
        row = bytearray()
        if bpp < 8:
            row += pack_bits([index_or_pixel(x, y) for x in range(w)], bpp)
        else:
            for x in range(w):
                row += index_or_pixel(x, y)
        while len(row) % 4:
            row.append(0)
        out += row
    return out


def pal_table(n, entry=4):
    out = b""
    for r, g, b in palette(n):
        out += bytes((b, g, r)) + (b"\0" if entry == 4 else b"")
    return out


def bgr(x, y):
    r, g, b = pixel(x, y)
    return bytes((b, g, r))


def bmp_seeds():
    seeds = {}
    # 1 bit, black and white (loads as a monochrome bit map).
    bw = struct.pack("<II", 0, 0x00FFFFFF)
    seeds["bw1.bmp"] = bmp_file(info_header(W, H, 1, colors=2), bw, rows(W, H, 1, lambda x, y: (x + y) & 1))
    # 1 bit with two colours.
    seeds["pal1.bmp"] = bmp_file(info_header(W, H, 1), pal_table(2), rows(W, H, 1, lambda x, y: (x * y) & 1))
    # 4 and 8 bits, full and short palettes.
    seeds["pal4.bmp"] = bmp_file(info_header(W, H, 4), pal_table(16), rows(W, H, 4, lambda x, y: (x + 3 * y) % 16))
    seeds["pal8.bmp"] = bmp_file(info_header(W, H, 8, colors=20), pal_table(20),
                                 rows(W, H, 8, lambda x, y: bytes(((x * 4 + y) % 20,))))
    # 16 bits: 5-5-5 without masks, 5-6-5 through bit fields after the header.
    def rgb555(x, y):
        r, g, b = pixel(x, y)
        return struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))

    def rgb565(x, y):
        r, g, b = pixel(x, y)
        return struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))

    seeds["rgb555.bmp"] = bmp_file(info_header(W, H, 16), b"", rows(W, H, 16, rgb555))
    seeds["rgb565.bmp"] = bmp_file(info_header(W, H, 16, compression=3), struct.pack("<III", 0xF800, 0x07E0, 0x001F),
                                   rows(W, H, 16, rgb565))
    # 24 bits, bottom-up and top-down.
    seeds["rgb24.bmp"] = bmp_file(info_header(W, H, 24), b"", rows(W, H, 24, bgr))
    seeds["rgb24_topdown.bmp"] = bmp_file(info_header(W, -H, 24), b"", rows(W, H, 24, bgr, top_down=True))
    # 32 bits without masks, and with masks in a V4 and a V5 header.
    seeds["rgb32.bmp"] = bmp_file(info_header(W, H, 32), b"", rows(W, H, 32, lambda x, y: bgr(x, y) + b"\xff"))

    def xrgb(x, y):
        r, g, b = pixel(x, y)
        return struct.pack("<I", (r << 16) | (g << 8) | b)

    def v4(length):
        hdr = bytearray(info_header(W, H, 32, compression=3, length=length))
        struct.pack_into("<IIII", hdr, 40, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        return bytes(hdr)

    seeds["bitfields32_v4.bmp"] = bmp_file(v4(108), b"", rows(W, H, 32, xrgb))
    seeds["bitfields32_v5.bmp"] = bmp_file(v4(124), b"", rows(W, H, 32, xrgb))
    # The OS/2 core header: 16-bit sizes, palettes of RGB triples.
    core8 = struct.pack("<IHHHH", 12, W, H, 1, 8)
    seeds["core8.bmp"] = bmp_file(core8, pal_table(256, entry=3), rows(W, H, 8, lambda x, y: bytes(((x + y * W),))))
    core24 = struct.pack("<IHHHH", 12, W, H, 1, 24)
    seeds["core24.bmp"] = bmp_file(core24, b"", rows(W, H, 24, bgr))
    # RLE8: a run, a literal run, an end of line, a jump, end of picture.
    rle8 = bytes((3, 1, 0, 3, 4, 5, 6, 0, 0, 0)) + bytes((2, 7, 0, 2, 1, 1, 0, 1))
    seeds["rle8.bmp"] = bmp_file(info_header(W, H, 8, compression=1, size_image=len(rle8)), pal_table(256), rle8)
    # RLE4: a run of two alternating indexes, a literal run, end of lines.
    rle4 = bytes((5, 0x12, 0, 0)) + bytes((0, 5, 0x34, 0x56, 0x70, 0, 0, 0)) + bytes((4, 0xAB, 0, 1))
    seeds["rle4.bmp"] = bmp_file(info_header(W, H, 4, compression=2, size_image=len(rle4)), pal_table(16), rle4)
    return seeds


# ---- PNG

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(w, h, depth, color_type, sample_rows, interlace=0, extra=b""):
    """sample_rows(x0, dx, y0, dy) gives the unfiltered rows of one pass."""
    ihdr = struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, interlace)
    raw = b""
    passes = [(0, 8, 0, 8), (4, 8, 0, 8), (0, 4, 4, 8), (2, 4, 0, 4), (0, 2, 2, 4), (1, 2, 0, 2), (0, 1, 1, 2)]
    for x0, dx, y0, dy in (passes if interlace else [(0, 1, 0, 1)]):
        if x0 >= w or y0 >= h:
            continue
        for i, row in enumerate(sample_rows(x0, dx, y0, dy)):
            # Filters 0 (none) and 1 (sub, one byte apart) alternate.
            if i % 2:
                row = bytes((row[k] - (row[k - 1] if k else 0)) & 0xFF for k in range(len(row)))
                raw += b"\x01" + row
            else:
                raw += b"\x00" + row
    sig = b"\x89PNG\r\n\x1a\n"
    return sig + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def sampled(w, h, depth, samples):
    """Rows of packed samples; samples(x, y) gives a tuple of sample values."""
    def make(x0, dx, y0, dy):
        out = []
        for y in range(y0, h, dy):
            values = [v for x in range(x0, w, dx) for v in samples(x, y)]
            if depth == 16:
                out.append(b"".join(struct.pack(">H", v) for v in values))
            elif depth == 8:
                out.append(bytes(values))
            else:
                out.append(pack_bits(values, depth))
        return out
    return make


def png_seeds():
    seeds = {}
    seeds["grey1.png"] = png_file(W, H, 1, 0, sampled(W, H, 1, lambda x, y: ((x + y) & 1,)))
    seeds["grey8.png"] = png_file(W, H, 8, 0, sampled(W, H, 8, lambda x, y: (pixel(x, y)[0],)))
    seeds["grey16.png"] = png_file(W, H, 16, 0, sampled(W, H, 16, lambda x, y: (pixel(x, y)[1] * 257,)))
    seeds["grey_alpha8.png"] = png_file(W, H, 8, 4, sampled(W, H, 8, lambda x, y: (pixel(x, y)[2], x * 60)))
    plte = chunk(b"PLTE", b"".join(bytes(c) for c in palette(16)))
    trns = chunk(b"tRNS", bytes((0, 128, 255)))
    seeds["palette4.png"] = png_file(W, H, 4, 3, sampled(W, H, 4, lambda x, y: ((x * 3 + y) % 16,)), extra=plte)
    seeds["palette8_trns.png"] = png_file(W, H, 8, 3, sampled(W, H, 8, lambda x, y: ((x + y) % 16,)),
                                          extra=plte + trns)
    seeds["rgb8.png"] = png_file(W, H, 8, 2, sampled(W, H, 8, pixel))
    seeds["rgba8.png"] = png_file(W, H, 8, 6, sampled(W, H, 8, lambda x, y: pixel(x, y) + ((x * 50) % 256,)))
    seeds["rgb16.png"] = png_file(W, H, 16, 2, sampled(W, H, 16, lambda x, y: tuple(v * 257 for v in pixel(x, y))))
    # Interlaced pictures large enough for all seven passes.
    seeds["rgb8_interlaced.png"] = png_file(9, 9, 8, 2, sampled(9, 9, 8, pixel), interlace=1)
    seeds["grey2_interlaced.png"] = png_file(9, 9, 2, 0, sampled(9, 9, 2, lambda x, y: ((x + y) % 4,)), interlace=1)
    return seeds


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("bmp", bmp_seeds())
    write("png", png_seeds())
