#!/usr/bin/env python3
"""The browser game asks Web Audio for its music and sounds; the test hook stays silent.

  web_audio.py --tfdata T --project DIR --rtp DIR --input FILE --work DIR

Exports DIR with the run-time package, opens the page (with ?audiolog=1, which writes every
request of the sound layer into #audiolog) in headless Chromium inside a frame that sends Enter
on the title, and checks that the title music was asked for as the MIDI's rendering and decoded
by the browser and started, and that Enter played a sound. The test hook playing FILE asks for nothing.
Exits 77 (skipped) without Chromium or the browser run time.
"""
import argparse
import os
import re
import shutil
import sys

import web_play

# The game in a frame: once the title music has started (decoding takes real time, whatever
# the virtual clock says), Enter; the frame's sound log copied out all along for --dump-dom.
PAGE = """<!DOCTYPE html><meta charset="utf-8">
<iframe id="g" src="index.html?start=1&audiolog=1" width="640" height="480"></iframe>
<pre id="log"></pre>
<script>
var g = document.getElementById("g"), sent = false;
function key(type, name) {
  g.contentWindow.dispatchEvent(new KeyboardEvent(type, {key: name, code: name, bubbles: true}));
}
setInterval(function () {
  var e = g.contentDocument && g.contentDocument.getElementById("audiolog");
  if (!e) return;
  document.getElementById("log").textContent = e.textContent;
  if (!sent && e.textContent.indexOf("start /game/Music/") >= 0) {
    sent = true;
    key("keydown", "Enter");
    setTimeout(function () { key("keyup", "Enter"); }, 100);
  }
}, 100);
</script>
"""


def dump(browser, work, url, budget):
    rc, out, err = web_play.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + os.path.join(work, "profile"),
                                 "--autoplay-policy=no-user-gesture-required",
                                 "--virtual-time-budget=%d" % budget, "--dump-dom", url],
                                timeout=180)
    return out


def main():
    p = argparse.ArgumentParser()
    for a in ("--tfdata", "--project", "--rtp", "--input", "--work"):
        p.add_argument(a, required=True)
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
    if rc != 0 or "no se puede convertir" in err:
        print("tfdata web failed (%d):\n%s" % (rc, err))
        return 1
    with open(os.path.join(game, "audio.html"), "w", encoding="utf-8") as f:
        f.write(PAGE)
    shutil.copy(o.input, os.path.join(game, "input.txt"))
    server = web_play.serve(game)
    try:
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        played = dump(browser, o.work, base + "audio.html", 20000)
        hook = dump(browser, o.work, base + "index.html?input=input.txt&seed=1&frames=120"
                    "&title=1&audiolog=1", 20000)
    finally:
        server.shutdown()

    log = web_play.page_text(played, "log").splitlines()
    print("sound log:\n  " + "\n  ".join(log))
    failures = []
    if not log or log[0] != "music /game/Music/Titulo.mid.ogg":
        failures.append("the title music was not the first request, as the MIDI's rendering")
    # Enter's sound comes after the title's music has started.
    enter = next((i for i, l in enumerate(log) if l.startswith("sound ")), len(log))
    decoded = [l for l in log if l.startswith("decoded /game/Music/Titulo.mid.ogg ")]
    if not decoded or decoded[0].split()[2] != "2" or float(decoded[0].split()[4]) < 1:
        failures.append("the browser did not decode the title music as stereo sound")
    elif "start /game/Music/Titulo.mid.ogg" not in log[:enter]:
        failures.append("the title music did not start playing before the game began")
    sounds = [l.split()[1] for l in log if re.match(r"sound /game/Sound/\S+\.wav \d+ \d+ \d+$", l)]
    if not sounds or "start " + sounds[0] not in log:
        failures.append("Enter on the title played no sound")
    if any(l.startswith(("missing", "unreadable", "undecodable")) for l in log):
        failures.append("a file was not found or not decoded")
    if not web_play.page_state(hook):
        failures.append("the test hook wrote no state")
    elif web_play.page_text(hook, "audiolog").strip():
        failures.append("the test hook asked for sound: " + web_play.page_text(hook, "audiolog"))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
