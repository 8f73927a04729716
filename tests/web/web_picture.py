#!/usr/bin/env python3
"""The exported game draws in the browser: the sample with the run-time package's materials,
opened straight onto its map (?start=1&title=0) in headless Chromium, must say on the console
that its map scene is ready, name no picture it could not find or read, and show a picture of
many colours, mostly not black. Then the Enter key, sent to the page as the browser sends it,
must take "Nueva partida" on the title to the map, and a data file whose database is cut short
must be named on the page.

  web_picture.py --tfdata T --project DIR --rtp DIR --work DIR [--keep PNG]
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_play  # noqa: E402


def png_pixels(path):
    """(width, height, rows of RGB(A) bytes) of an 8-bit truecolour PNG, as Chromium writes."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG kind %d/%d" % (depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    p = argparse.ArgumentParser()
    for a in ("--tfdata", "--project", "--rtp", "--work"):
        p.add_argument(a, required=True)
    p.add_argument("--keep")
    o = p.parse_args()
    browser = web_play.chromium()
    web = os.path.join(os.path.dirname(os.path.abspath(o.tfdata)), "web", "TFPLAY.wasm")
    if not browser or not os.path.isfile(web):
        print("SKIPPED: needs chromium and the browser run time (emscripten)")
        return web_play.SKIP
    if not os.path.isdir(o.rtp):
        print("SKIPPED: no run-time package at %s" % o.rtp)
        return web_play.SKIP
    shutil.rmtree(o.work, ignore_errors=True)
    os.makedirs(o.work)
    game = os.path.join(o.work, "game")
    rc, out, err = web_play.run([o.tfdata, "web", o.project, game, "--rtp", o.rtp])
    if rc != 0:
        print("tfdata web failed (%d):\n%s" % (rc, err))
        return 1
    shot = os.path.join(o.work, "map.png")
    server = web_play.serve(game)
    try:
        url = "http://127.0.0.1:%d/index.html?start=1&title=0" % server.server_address[1]
        rc, out, err = web_play.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                                     "--user-data-dir=" + os.path.join(o.work, "profile"),
                                     "--window-size=640,480", "--virtual-time-budget=4000",
                                     "--enable-logging=stderr", "--v=0",
                                     "--screenshot=" + shot, url], timeout=180)
    finally:
        server.shutdown()
    if not re.search(r'TFPLAY: project \\?"/game/\\?", map 0001', err):
        print("the map scene never said it was ready:\n" + err[-3000:])
        return 1
    # The run time names on its console every picture it cannot find or read.
    missing = re.findall(r"TFPLAY: falta el material [^\"]*", err)
    if missing:
        print("pictures the browser could not show:\n" + "\n".join(missing))
        return 1
    width, height, channels, rows = png_pixels(shot)
    colours, dark = set(), 0
    for row in rows:
        for x in range(0, width * channels, channels):
            rgb = row[x:x + 3]
            colours.add(rgb)
            dark += max(rgb) < 16
    dark_share = dark / (width * height)
    print("picture %dx%d: %d colours, %.0f%% black" % (width, height, len(colours),
                                                       100 * dark_share))
    if o.keep:
        shutil.copy(shot, o.keep)
    if len(colours) < 40 or dark_share > 0.5:
        print("the map is not drawn (%s)" % shot)
        return 1
    return keyboard(o, browser, game)


# The keyboard as a player uses it: a page of the test's own holds the game in a frame and, once
# the title is up, sends it the Enter key as the browser would; "Nueva partida" leads to the map.
KEYS_PAGE = """<!DOCTYPE html><meta charset="utf-8">
<iframe id="g" src="index.html?start=1" width="640" height="480"></iframe>
<script>
function key(type, name) {
  document.getElementById("g").contentWindow.dispatchEvent(
    new KeyboardEvent(type, {key: name, code: name, bubbles: true}));
}
setTimeout(function () { key("keydown", "Enter"); }, 1500);
setTimeout(function () { key("keyup", "Enter"); }, 1600);
</script>
"""


def keyboard(o, browser, game):
    with open(os.path.join(game, "keys.html"), "w", encoding="utf-8") as f:
        f.write(KEYS_PAGE)
    server = web_play.serve(game)
    try:
        url = "http://127.0.0.1:%d/keys.html" % server.server_address[1]
        rc, out, err = web_play.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                                     "--user-data-dir=" + os.path.join(o.work, "profile-keys"),
                                     "--virtual-time-budget=5000", "--enable-logging=stderr",
                                     "--v=0", "--dump-dom", url], timeout=180)
    finally:
        server.shutdown()
    title = err.find("title screen")
    at_map = err.find("map 0001", max(title, 0))
    if title < 0 or at_map < 0:
        print("Enter on the title did not start the game:\n" + err[-3000:])
        return 1
    print("the title took the Enter key and the game began on map 1")
    return damaged(o, browser, game)


def damaged(o, browser, game):
    """A data file whose database is cut short: the page names the file instead of playing."""
    with open(os.path.join(game, "game.data"), "rb") as f:
        data = f.read()
    count, = struct.unpack("<I", data[10:14])
    at, out = 14, bytearray(data[:14])
    for _ in range(count):
        path_size, size = struct.unpack("<II", data[at:at + 8])
        path = data[at + 8:at + 8 + path_size]
        body = data[at + 8 + path_size:at + 8 + path_size + size]
        at += 8 + path_size + size
        if path == b"TFPLAY.ldb":
            body = body[:len(body) // 2]
        out += struct.pack("<II", len(path), len(body)) + path + body
    with open(os.path.join(game, "game.data"), "wb") as f:
        f.write(out)
    server = web_play.serve(game)
    try:
        url = "http://127.0.0.1:%d/index.html?start=1" % server.server_address[1]
        rc, dom, err = web_play.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                                     "--user-data-dir=" + os.path.join(o.work, "profile-bad"),
                                     "--virtual-time-budget=3000", "--dump-dom", url],
                                    timeout=180)
    finally:
        server.shutdown()
    said = web_play.page_text(dom, "error")
    if "No se puede cargar el archivo TFPLAY.ldb" not in said:
        print("a damaged database was not named on the page: %r" % said)
        return 1
    print("a damaged database is named on the page: " + said)
    return 0


if __name__ == "__main__":
    sys.exit(main())
