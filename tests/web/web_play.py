#!/usr/bin/env python3
"""A game exported for the browser plays an input file to the same state as the desktop run time.

  web_play.py --tfdata T --tfplay P --project DIR --input FILE --seed N [--title] [--reload]
              --work DIR

Exports DIR with `tfdata web`, plays FILE natively (`TFPLAY --headless`), serves the export from
127.0.0.1 on a free port, opens the page's test hook in headless Chromium and compares the
page's #state with the native state file byte for byte. With --reload the page is opened again
in the same browser profile from the same address, with no input: the saves the play made are
still there (kept in the browser). Exits 77 (skipped) without Chromium or
the browser run time.
"""
import argparse
import functools
import html
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
import time

SKIP = 77


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def run(cmd, cwd=None, timeout=300):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    return r.returncode, r.stdout, r.stderr


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def page_state(dom):
    m = re.search(r'<pre id="state"[^>]*>(.*?)</pre>', dom, re.S)
    return html.unescape(m.group(1)) if m else None


def page_text(dom, element_id):
    m = re.search(r'id="%s"[^>]*>([^<]*)<' % element_id, dom)
    return html.unescape(m.group(1)) if m else ""


def browser_frame_ms(browser, url, profile, limit=90):
    """Runs the page in real time; the run time prints its frame time on the console."""
    proc = subprocess.Popen([browser, "--headless", "--no-sandbox", "--disable-gpu",
                             "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
                             url], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)
    found = None
    timer = threading.Timer(limit, lambda: os.killpg(proc.pid, 9))
    timer.start()
    try:
        for line in proc.stderr:
            m = re.search(r"TFPLAY: (\d+) frames, ([0-9.]+) ms a logic frame", line)
            if m:
                found = float(m.group(2))
                break
    finally:
        timer.cancel()
        try:
            os.killpg(proc.pid, 9)
        except ProcessLookupError:
            pass
        proc.wait()
    return found


def timing(o, browser, game, native, saves, url):
    server = serve(game)
    try:
        port_url = re.sub(r"127\.0\.0\.1:\d+", "127.0.0.1:%d" % server.server_address[1], url)
        web_ms = browser_frame_ms(browser, port_url, os.path.join(o.work, "profile-timed"))
    finally:
        server.shutdown()
    # Natively: the whole play less a one-frame play (start-up and loading), per frame. Timings
    # are only printed: a shared machine is too noisy for a bound.
    def native_run(frames):
        shutil.rmtree(saves, ignore_errors=True)
        os.makedirs(saves)
        cmd = [o.tfplay, "TestPlay", "ShowTitle" if o.title else "HideTitle", "Window",
               "--headless", "--input", o.input, "--seed", o.seed, "--saves", saves,
               "--state", os.path.join(o.work, "timed.json"), "--frames", str(frames)]
        start = time.monotonic()
        run(cmd, cwd=native)
        return time.monotonic() - start
    one = min(native_run(1) for _ in range(3))
    full = min(native_run(o.timing) for _ in range(3))
    with open(os.path.join(o.work, "timed.json"), encoding="utf-8") as f:
        frames = int(re.search(r'"frames": (\d+)', f.read()).group(1))
    native_ms = max(full - one, 0) * 1000 / max(frames - 1, 1)
    if web_ms is None:
        print("timing: the browser printed no frame time")
    else:
        print("timing: a logic frame takes %.4f ms in the browser, %.4f ms natively (%.1fx)" %
              (web_ms, native_ms, web_ms / native_ms if native_ms else float("inf")))


def main():
    p = argparse.ArgumentParser()
    for a in ("--tfdata", "--tfplay", "--project", "--input", "--work"):
        p.add_argument(a, required=True)
    p.add_argument("--seed", default="0")
    p.add_argument("--title", action="store_true")
    p.add_argument("--reload", action="store_true",
                   help="also open the page again in the same profile and see the saves kept")
    p.add_argument("--budget-ms", default="60000")
    p.add_argument("--expected", help="a committed state both runs must also equal")
    p.add_argument("--timing", type=int, metavar="FRAMES",
                   help="also time FRAMES logic frames in the browser (real time) and natively")
    o = p.parse_args()
    for a in ("tfdata", "tfplay", "project", "input", "work") + (("expected",) if o.expected else ()):
        setattr(o, a, os.path.abspath(getattr(o, a)))

    browser = chromium()
    web = os.path.join(os.path.dirname(o.tfdata), "web", "TFPLAY.wasm")
    if not browser:
        print("SKIPPED: chromium is not installed (apt-get install chromium)")
        return SKIP
    if not os.path.isfile(web):
        print("SKIPPED: no browser run time at %s (emscripten is not installed)" % web)
        return SKIP

    shutil.rmtree(o.work, ignore_errors=True)
    os.makedirs(o.work)
    game = os.path.join(o.work, "game")
    rc, out, err = run([o.tfdata, "web", o.project, game])
    if rc != 0:
        print("tfdata web failed (%d):\n%s" % (rc, err))
        return 1

    # The desktop run time, in a copy of the project (test play keeps files beside the game).
    native = os.path.join(o.work, "native")
    shutil.copytree(o.project, native)
    saves = os.path.join(o.work, "saves")
    os.makedirs(saves)
    expected_file = os.path.join(o.work, "native.json")
    cmd = [o.tfplay, "TestPlay", "ShowTitle" if o.title else "HideTitle", "Window", "--headless",
           "--input", os.path.abspath(o.input), "--seed", o.seed, "--state", expected_file,
           "--saves", saves]
    rc, out, err = run(cmd, cwd=native)
    if rc != 0:
        print("native run failed (%d): %s\n%s" % (rc, " ".join(cmd), err))
        return 1
    with open(expected_file, encoding="utf-8", newline="") as f:
        expected = f.read()

    if o.expected:
        with open(o.expected, encoding="utf-8", newline="") as f:
            if f.read() != expected:
                print("the desktop run time's state differs from %s" % o.expected)
                return 1

    shutil.copy(o.input, os.path.join(game, "input.txt"))
    server = serve(game)
    url = "http://127.0.0.1:%d/index.html?input=input.txt&seed=%s%s" % (
        server.server_address[1], o.seed, "&title=1" if o.title else "")
    profile = os.path.join(o.work, "profile")
    def browse(page_url):
        return run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                    "--user-data-dir=" + profile, "--virtual-time-budget=" + o.budget_ms,
                    "--dump-dom", page_url], timeout=180)
    started = time.monotonic()
    try:
        rc, dom, err = browse(url)
        seconds = time.monotonic() - started
        if o.reload:
            with open(os.path.join(game, "none.txt"), "w") as f:
                f.write("")
            reload = browse("http://127.0.0.1:%d/index.html?input=none.txt&title=1&frames=5" %
                            server.server_address[1])
    finally:
        server.shutdown()
    state = page_state(dom)
    if state is None or not state:
        print("no state in the page (chromium exit %d); error: %r\n%s" %
              (rc, page_text(dom, "error"), err[-2000:]))
        return 1
    if state != expected:
        import difflib
        print("the browser's state differs from the desktop run time's:")
        sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True),
                                                   state.splitlines(True), "native", "browser"))
        return 1
    if o.reload:
        saves = re.search(r'"saves": (\[[^]]*\])', expected).group(1)
        again = page_state(reload[1])
        seen = re.search(r'"saves": (\[[^]]*\])', again or "")
        if saves == "[]" or not seen or seen.group(1) != saves:
            print("after a reload the page sees the saves %s, not %s; error: %r" %
                  (seen.group(1) if seen else None, saves, page_text(reload[1], "error")))
            return 1
        print("after a reload the saves %s are still there" % saves)
    if o.timing:
        timing(o, browser, game, native, saves, url + "&frames=%d" % o.timing)
    size = sum(os.path.getsize(os.path.join(game, n)) for n in os.listdir(game))
    print("same state, %d bytes; browser run %.1f s; exported folder %d bytes (wasm %d)" %
          (len(state), seconds, size, os.path.getsize(os.path.join(game, "TFPLAY.wasm"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
