#!/usr/bin/env python3
"""Writes PNG files of every colour type, bit depth and interlace method, and the pixels each
one holds, for the PNG reader's table test. Written with nothing but zlib and struct, so the
expected pixels come from here and not from any PNG library.

    python3 make_png_suite.py OUTDIR [--small | --size WxH --colours N]

For every case OUTDIR gets NAME.png and NAME.txt. NAME.txt has one line of the form
"width height colour_type depth interlace trns", then one line per pixel, row by row:
"red green blue alpha index" at 8 bits per sample (16-bit samples and levels below 8 bits
scaled to 8 bits by rounding v * 255 / max), index being the palette index or the grey level
(for 16-bit grey: the level scaled to 8 bits), -1 for truecolour. Alpha is 255 where the file
has no alpha and no transparent colour matches. --small writes 8 x 8 pictures (fuzz seeds);
--size writes pictures of that size only, with at most N different pixel values each.
"""
import random
import struct
import sys
import zlib
from pathlib import Path

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - pred) & 0xFF)
    return bytes(out)


def scale(v, depth):
    top = (1 << depth) - 1
    return v if depth == 8 else (v * 255 + top // 2) // top


def make_case(out, name, width, height, ctype, depth, interlace, rng, trns=False, gamma=False,
              colours=0):
    ch = CHANNELS[ctype]
    top = (1 << depth) - 1
    # Palette pictures use up to all of their indices; the rest draw samples at random, with
    # repeats, so that a transparent colour matches somewhere.
    pool = [[rng.randint(0, top) for _ in range(ch)] for _ in range(colours)]
    pixels = [[list(rng.choice(pool)) if pool else [rng.randint(0, top) for _ in range(ch)]
               for _ in range(width)] for _ in range(height)]
    if ctype in (0, 2) and width * height > 1:
        pixels[0][0] = list(pixels[-1][-1])
    palette = []
    if ctype == 3:
        palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256))
                   for _ in range(1 << depth)]
    key = pixels[-1][-1] if trns else None

    parts = [b"\x89PNG\r\n\x1a\n",
             chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0,
                                        interlace))]
    if gamma:
        parts.append(chunk(b"gAMA", struct.pack(">I", 45455)))
    if ctype == 3:
        parts.append(chunk(b"PLTE", b"".join(bytes(c) for c in palette)))
    if trns:
        if ctype == 3:
            parts.append(chunk(b"tRNS", bytes([0, 128])))  # kept as a palette: ignored
        else:
            parts.append(chunk(b"tRNS", b"".join(struct.pack(">H", s) for s in key)))
    bpp = max(1, ch * depth // 8)
    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    row_number = 0
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        ys = list(range(y0, height, dy))
        if not xs or not ys:
            continue
        prior = bytes(len(pack_row([0] * (len(xs) * ch), depth)))
        for y in ys:
            row = pack_row([s for x in xs for s in pixels[y][x]], depth)
            raw += filter_row(row_number % 5, row, prior, bpp)
            prior = row
            row_number += 1
    data = zlib.compress(bytes(raw), 9)
    # Several IDAT chunks whose boundaries fall inside rows.
    for i in range(0, len(data), 23):
        parts.append(chunk(b"IDAT", data[i:i + 23]))
    parts.append(chunk(b"IEND", b""))
    (out / (name + ".png")).write_bytes(b"".join(parts))

    lines = [f"{width} {height} {ctype} {depth} {interlace} {int(trns)}"]
    for y in range(height):
        for x in range(width):
            s = pixels[y][x]
            if ctype == 3:
                r, g, b = palette[s[0]]
                a, index = 255, s[0]
            else:
                grey = ctype in (0, 4)
                r = scale(s[0], depth)
                g = r if grey else scale(s[1], depth)
                b = r if grey else scale(s[2], depth)
                a = scale(s[-1], depth) if ctype in (4, 6) else 255
                if trns and s == key:
                    a = 0
                index = (s[0] if depth <= 8 else r) if ctype == 0 else -1
            lines.append(f"{r} {g} {b} {a} {index}")
    (out / (name + ".txt")).write_text("\n".join(lines) + "\n")


def main():
    out = Path(sys.argv[1])
    args = sys.argv[2:]
    out.mkdir(parents=True, exist_ok=True)
    rng = random.Random(1234)
    sizes = [(13, 11), (1, 1), (3, 2), (33, 9)]
    colours = 0
    if "--small" in args:
        sizes = [(8, 8)]
    if "--size" in args:
        w, h = args[args.index("--size") + 1].split("x")
        sizes = [(int(w), int(h))]
        colours = int(args[args.index("--colours") + 1])
    for ctype, depths in DEPTHS.items():
        for depth in depths:
            for interlace in (0, 1):
                for w, h in sizes:
                    name = f"t{ctype}_d{depth}_i{interlace}_{w}x{h}"
                    make_case(out, name, w, h, ctype, depth, interlace, rng,
                              gamma=(w == 13), colours=colours)
            if ctype in (0, 2, 3):
                w, h = sizes[0]
                make_case(out, f"t{ctype}_d{depth}_trns_{w}x{h}", w, h, ctype, depth,
                          int(ctype != 3), rng, trns=True, colours=colours)


if __name__ == "__main__":
    main()
