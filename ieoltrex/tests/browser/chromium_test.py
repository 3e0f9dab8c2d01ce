#!/usr/bin/python3
"""The add-in in a real Chromium, headless, driven over the DevTools protocol: the
extension loaded, the host installed for the test's own profile and hive, pages served
from 127.0.0.1. Usage: chromium_test.py SOURCE_DIR BUILD_DIR (inside a session bus)."""
import http.server
import json
import os
import shutil
import socketserver
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import websocket

SOURCE, BUILD = sys.argv[1], sys.argv[2]
EJ = "TrnSrvEJ.Document.tq6"
DEADLINE = 120  # seconds any one wait may take


def fold(name):
    return name.upper()


def set_hive_string(hive, path, name, value):
    """Writes a string value under HKEY_CURRENT_USER, as the registry stand-in stores it."""
    db = sqlite3.connect(hive)
    parent = 2  # HKEY_CURRENT_USER
    for part in path.split("\\"):
        row = db.execute("SELECT id FROM reg_keys WHERE parent=? AND folded=?", (parent, fold(part))).fetchone()
        if row is None:
            cursor = db.execute("INSERT INTO reg_keys(parent, name, folded) VALUES (?,?,?)", (parent, part, fold(part)))
            parent = cursor.lastrowid
        else:
            parent = row[0]
    db.execute("INSERT OR REPLACE INTO reg_values(key, name, folded, type, data) VALUES (?,?,?,1,?)",
               (parent, name, fold(name), value.encode("utf-8")))
    db.commit()
    db.close()


PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>A pen</title>
<script>sessionStorage.setItem("runs", String(Number(sessionStorage.getItem("runs") || 0) + 1));</script>
</head><body><h1>The pen</h1><p>This is a pen. The big cat reads a book.</p>
<script>document.body.setAttribute("data-inline-runs", String(Number(document.body.getAttribute("data-inline-runs") || 0) + 1));</script>
</body></html>"""
FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Frames</title></head>
<body><p>This is a pen.</p><iframe src="inner.html" width="400" height="120"></iframe></body></html>"""
INNER = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>Inner</title></head>
<body><p>The big cat reads a book.</p></body></html>"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Browser:
    """Chromium with the extension, spoken to over one DevTools connection."""

    def __init__(self, profile, extension):
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--user-data-dir=" + profile, "--remote-debugging-port=0",
             "--disable-extensions-except=" + extension, "--load-extension=" + extension,
             "--window-size=1000,700", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        self.wait(lambda: os.path.exists(port_file) and len(open(port_file).read().split()) == 2, "DevTools port")
        port, path = open(port_file).read().split()
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), timeout=DEADLINE)
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()

    @staticmethod
    def wait(condition, what, timeout=DEADLINE):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                value = condition()
            except AssertionError:  # the page is between documents
                value = None
            if value:
                return value
            time.sleep(0.1)  # polling the browser: nothing to wait on in between
        raise AssertionError("timed out waiting for " + what)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise AssertionError("%s: %s" % (method, reply["error"]))
                return reply["result"]
            self.events.append(reply)

    def attach(self, target_id):
        session = self.call("Target.attachToTarget", targetId=target_id, flatten=True)["sessionId"]
        # Without it a worker's evaluation runs where the extension's API is missing.
        self.call("Runtime.enable", session)
        return session

    def evaluate(self, session, expression):
        result = self.call("Runtime.evaluate", session, expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise AssertionError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def worker(self):
        """The extension's service worker, where the popup's messages come from."""
        def find():
            for t in self.call("Target.getTargets")["targetInfos"]:
                if t["type"] == "service_worker" and t["url"].endswith("/background.js"):
                    return t["targetId"]
        return self.attach(self.wait(find, "the extension's service worker"))

    def page(self, url_part):
        def find():
            for t in self.call("Target.getTargets")["targetInfos"]:
                if t["type"] == "page" and url_part in t["url"]:
                    return t["targetId"]
        return self.attach(self.wait(find, "a tab on " + url_part))


class ChromiumTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="ieoltrex-chromium-")
        home = os.path.join(cls.dir, "home")
        os.makedirs(home)
        hive = os.path.join(cls.dir, "hive.sqlite")
        os.environ.update({
            "HOME": home, "ORVANTA_REGISTRY": hive, "ORVANTA_INSTALL_DIR": BUILD,
            "ORVANTA_MODE_LOCK": os.path.join(cls.dir, "mode.lock"),
            "ORVANTA_EDICT": os.path.join(SOURCE, "engines/server/tests/data/edict_fixture.euc"),
            "XDG_DATA_HOME": os.path.join(cls.dir, "data"), "XDG_CONFIG_HOME": os.path.join(cls.dir, "config"),
        })
        os.environ.pop("IEOLTREX_STRINGS", None)
        profile = os.path.join(cls.dir, "profile")
        subprocess.run(["bash", os.path.join(SOURCE, "scripts/install-ieoltrex.sh"), BUILD,
                        "--chromium-dir", profile, "--firefox-dir", os.path.join(cls.dir, "firefox")],
                       check=True, stdout=subprocess.DEVNULL, timeout=DEADLINE)
        set_hive_string(hive, "Software\\Orvanta\\IEOltrex", "DisplayWindow", "main")
        set_hive_string(hive, "Software\\Orvanta\\IEOltrex", "EngineId", EJ)
        cls.site = os.path.join(cls.dir, "site")
        os.makedirs(cls.site)
        cls.write("page.html", PAGE)
        cls.write("page2.html", PAGE.replace("A pen", "Second"))
        cls.write("frame.html", FRAME)
        cls.write("inner.html", INNER)
        body = "".join("<p>This is a pen number %d. The big cat reads a book.</p>\n" % i for i in range(4000))
        cls.write("big.html", PAGE.replace("<h1>The pen</h1>", body))
        handler = lambda *a: Quiet(*a, directory=cls.site)
        cls.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.shots = os.environ.get("IEOLTREX_SCREENSHOTS", cls.dir)
        cls.browser = Browser(profile, os.path.join(BUILD, "ieoltrex-extension"))
        cls.sw = cls.browser.worker()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.shutdown()
        shutil.rmtree(cls.dir, ignore_errors=True)

    @classmethod
    def write(cls, name, text):
        with open(os.path.join(cls.site, name), "w", encoding="utf-8") as f:
            f.write(text)

    def open_tab(self, url):
        self.browser.call("Target.createTarget", url=url)
        session = self.browser.page(url.split("/")[-1])
        self.browser.wait(lambda: self.browser.evaluate(session, "document.readyState") == "complete", "load of " + url)
        return session

    def tab_id(self, url_part):
        return self.browser.evaluate(
            self.sw, "chrome.tabs.query({}).then(t => (t.find(x => (x.url || '').includes(%s)) || {}).id)" % json.dumps(url_part))

    def press_translate(self, url_part):
        tab = self.browser.wait(lambda: self.tab_id(url_part), "the tab of " + url_part)
        self.browser.evaluate(self.sw, "toHost(%d, {type: 'command', id: 10001}, true)" % tab)

    def wait_translated(self, session, expression="document.body.innerHTML"):
        self.browser.wait(lambda: "ペン" in (self.browser.evaluate(session, expression) or "")
                          or "猫" in (self.browser.evaluate(session, expression) or ""), "translated text")

    def screenshot(self, session, name):
        import base64
        data = self.browser.call("Page.captureScreenshot", session)["data"]
        with open(os.path.join(self.shots, name + ".png"), "wb") as f:
            f.write(base64.b64decode(data))

    def test_translates_in_place(self):
        session = self.open_tab(self.base + "page.html")
        self.press_translate("page.html")
        self.wait_translated(session)
        css = self.browser.evaluate(session, "document.getElementById('ieoltrex-translation-style').textContent")
        self.assertIn("span.OVHTML_TXN", css)
        self.assertIn("#a52a00", css)
        # The page's scripts ran once, at its load.
        self.assertEqual(self.browser.evaluate(session, "sessionStorage.getItem('runs')"), "1")
        self.assertEqual(self.browser.evaluate(session, "document.body.getAttribute('data-inline-runs')"), "1")
        self.browser.wait(lambda: "ペン" in self.browser.evaluate(session, "document.title"), "translated title")
        self.screenshot(session, "ieoltrex-chromium-in-place")

    def test_translates_frames(self):
        session = self.open_tab(self.base + "frame.html")
        self.press_translate("frame.html")
        self.wait_translated(session, "document.querySelector('iframe').contentDocument.body.innerHTML")
        self.wait_translated(session)
        self.screenshot(session, "ieoltrex-chromium-frames")

    def test_translate_url_opens_web_pages_only(self):
        prefix = "http://eid=%s,style=both/?" % EJ
        for bad in ("javascript:document.title='ran'", "file:///etc/hostname"):
            self.browser.evaluate(self.sw, "chrome.tabs.create({url: %s}).then(() => 0)" % json.dumps(prefix + bad))
        self.browser.evaluate(self.sw, "chrome.tabs.create({url: %s}).then(() => 0)" % json.dumps(prefix + self.base + "page2.html"))
        session = self.browser.page("page2.html")
        self.wait_translated(session)
        self.screenshot(session, "ieoltrex-chromium-url")
        urls = self.browser.evaluate(self.sw, "chrome.tabs.query({}).then(t => t.map(x => x.url))")
        self.assertFalse([u for u in urls if u.startswith("file:") or "etc/hostname" in u and "translate.html" not in u])

    def test_page_over_the_message_limit(self):
        session = self.open_tab(self.base + "big.html")
        self.press_translate("big.html")
        self.browser.wait(lambda: self.browser.evaluate(
            session, "document.body.innerHTML.includes('3999') && document.querySelectorAll('span.OVHTML_TXN').length") or 0,
            "the whole translated page", timeout=300)
        size = self.browser.evaluate(session, "document.body.innerHTML.length")
        self.assertGreater(size, 1 << 20)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
