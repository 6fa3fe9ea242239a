#!/usr/bin/env python3
"""Measures the web page of the product grid (index.html here) in headless Chromium.

  run_web_grid.py [rounds] [--screenshot <png>]

Each round launches a fresh Chromium (own profile, headless, the page alone in an app window whose
page is 1280x800) on the page and talks to it
over the DevTools protocol (a WebSocket client of the standard library below):
  - launch to first frame: from just before the process is started to the task that runs after
    the first frame with the grid's cards was produced (requestAnimationFrame, then a posted
    message); the page reports it as time since the epoch, the same clock as time.time();
  - idle memory: 2 s after that frame, resident and proportional set sizes summed over every
    process of the browser (browser, renderer, GPU, utility, zygotes), from /proc;
  - search keystroke: key events sent through the DevTools input domain, as the browser gets them
    from the window system; from the keydown event's time stamp to the same after-frame task,
    typing "linen t" and deleting it again, twice, each key from a page at rest.
Prints the medians over the rounds and appends them to $VIDIVO_BENCH_REPORT as
"name<TAB>value<TAB>unit" lines.
"""

import base64
import json
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = "file://" + os.path.join(HERE, "index.html")
TYPED = "linen t"


class WebSocket:
    """Just enough of RFC 6455 for the DevTools protocol: text frames, client side."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(head.decode(errors="replace"))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 65536:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the DevTools connection")
            if opcode in (0x9, 0xA):  # ping, pong: not used by the browser here
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")


def browser_binary():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("no chromium: scripts/bootstrap --bench installs it")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def kib(path, field):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def memory_mib(root):
    pids = process_tree(root)
    rss = sum(kib(f"/proc/{p}/status", "VmRSS:") for p in pids)
    pss = sum(kib(f"/proc/{p}/smaps_rollup", "Pss:") for p in pids)
    return rss / 1024, pss / 1024, len(pids)


def wait_for(what, condition, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.01)
    raise TimeoutError(what)


def page_target(port):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=1) as r:
            targets = json.load(r)
    except OSError:
        return None
    for t in targets:
        if t.get("type") == "page" and t.get("url", "").startswith("file://"):
            return t
    return None


def key_events(key):
    if key == "Backspace":
        down = dict(type="rawKeyDown", key="Backspace", code="Backspace",
                    windowsVirtualKeyCode=8, nativeVirtualKeyCode=8)
    elif key == " ":
        down = dict(type="keyDown", key=" ", code="Space", text=" ",
                    windowsVirtualKeyCode=32, nativeVirtualKeyCode=32)
    else:
        code = ord(key.upper())
        down = dict(type="keyDown", key=key, code=f"Key{key.upper()}", text=key,
                    windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
    up = {k: v for k, v in down.items() if k != "text"}
    up["type"] = "keyUp"
    return down, up


def one_round(window_height, screenshot=None):
    profile = tempfile.mkdtemp(prefix="vidivo-web-grid-")
    port = free_port()
    args = [browser_binary(), "--headless=new", f"--remote-debugging-port={port}",
            f"--user-data-dir={profile}", f"--window-size=1280,{window_height}", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--disable-sync",
            "--disable-background-networking", "--disable-component-update",
            "--allow-file-access-from-files"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
    started = time.time()
    browser = subprocess.Popen(args + [f"--app={PAGE}"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        target = wait_for("the page's DevTools target", lambda: page_target(port))
        tools = DevTools(target["webSocketDebuggerUrl"])
        first = wait_for("the grid's first frame",
                         lambda: tools.evaluate("window.benchFirstFrameEpochMs"))
        cards = tools.evaluate("document.querySelectorAll('.card:not([hidden])').length")
        if not cards:
            raise RuntimeError("the page shows no cards")
        viewport = tools.evaluate("[innerWidth, innerHeight]")
        time.sleep(2)
        rss, pss, processes = memory_mib(browser.pid)
        if screenshot:
            shot = tools.call("Page.captureScreenshot", format="png")
            with open(screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))

        tools.call("Emulation.setFocusEmulationEnabled", enabled=True)
        tools.evaluate("document.getElementById('search').focus()")
        keys = (list(TYPED) + ["Backspace"] * len(TYPED)) * 2
        for i, key in enumerate(keys):
            down, up = key_events(key)
            tools.call("Input.dispatchKeyEvent", **down)
            tools.call("Input.dispatchKeyEvent", **up)
            wait_for("a keystroke's frame",
                     lambda: tools.evaluate("window.benchKeyMs.length") >= i + 1, timeout=10)
            time.sleep(0.1)
        if tools.evaluate("document.getElementById('search').value") != "":
            raise RuntimeError("the search field was not emptied")
        key_ms = tools.evaluate("window.benchKeyMs")
        return dict(first_frame_ms=first - started * 1000, rss_mib=rss, pss_mib=pss,
                    processes=processes, key_median_ms=statistics.median(key_ms),
                    key_worst_ms=max(key_ms), cards=cards, viewport=viewport)
    finally:
        try:
            os.killpg(browser.pid, signal.SIGTERM)
            browser.wait(10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(browser.pid, signal.SIGKILL)
        shutil.rmtree(profile, ignore_errors=True)


def report(name, value, unit):
    path = os.environ.get("VIDIVO_BENCH_REPORT")
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write(f"{name}\t{value:.6g}\t{unit}\n")


def main():
    argv = sys.argv[1:]
    screenshot = None
    if "--screenshot" in argv:
        at = argv.index("--screenshot")
        screenshot = argv[at + 1]
        del argv[at:at + 2]
    rounds = int(argv[0]) if argv else 3
    # The first round warms the file cache (as bench_grid's first round does for its binary) and
    # finds the height of the window's frame, so that the page itself is 1280x800.
    warm = one_round(800)
    height = 800 + 800 - warm["viewport"][1]
    results = [one_round(height, screenshot if i == 0 else None) for i in range(rounds)]
    viewport = results[0]["viewport"]

    def med(key):
        return statistics.median(r[key] for r in results)

    version = subprocess.run([browser_binary(), "--version"], capture_output=True,
                             text=True).stdout.strip()
    print(f"web page of the product grid, 50 000 products, page {viewport[0]}x{viewport[1]}, "
          f"headless {version}, "
          f"median of {rounds} rounds:")
    print(f"  launch to first frame   {med('first_frame_ms'):8.1f} ms")
    print(f"  idle memory, resident   {med('rss_mib'):8.1f} MiB over {results[0]['processes']} "
          f"processes (proportional {med('pss_mib'):.1f} MiB)")
    print(f"  search keystroke        {med('key_median_ms'):8.2f} ms median, "
          f"{med('key_worst_ms'):.2f} ms worst ({len(TYPED) * 4} keys a round)")
    report("web.first_frame_ms", med("first_frame_ms"), "ms")
    report("web.rss_mib", med("rss_mib"), "MiB")
    report("web.pss_mib", med("pss_mib"), "MiB")
    report("web.keystroke_ms", med("key_median_ms"), "ms")
    report("web.keystroke_worst_ms", med("key_worst_ms"), "ms")


if __name__ == "__main__":
    main()
