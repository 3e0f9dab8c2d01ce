"""What the browser tests share: the test's own home, hive and host manifests, the pages
served from 127.0.0.1, and the cases themselves, which each browser's test runs through
its own protocol."""
import http.server
import json
import os
import shutil
import socketserver
import sqlite3
import subprocess
import tempfile
import threading
import time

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


class Site:
    """A temporary home with the host installed for it (the browser's profile and host
    manifest folder inside), the add-in's keys in its hive, and the test pages served."""

    def __init__(self, prefix, source, build, chromium_profile, firefox_hosts):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.home = os.path.join(self.dir, "home")
        os.makedirs(self.home)
        hive = os.path.join(self.dir, "hive.sqlite")
        os.environ.update({
            "HOME": self.home, "ORVANTA_REGISTRY": hive, "ORVANTA_INSTALL_DIR": build,
            "ORVANTA_MODE_LOCK": os.path.join(self.dir, "mode.lock"),
            "ORVANTA_EDICT": os.path.join(source, "engines/server/tests/data/edict_fixture.euc"),
            "XDG_DATA_HOME": os.path.join(self.dir, "data"), "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
        })
        os.environ.pop("IEOLTREX_STRINGS", None)
        self.chromium_profile = chromium_profile(self)
        self.firefox_hosts = firefox_hosts(self)
        subprocess.run(["bash", os.path.join(source, "scripts/install-ieoltrex.sh"), build,
                        "--chromium-dir", self.chromium_profile, "--firefox-dir", self.firefox_hosts],
                       check=True, stdout=subprocess.DEVNULL, timeout=DEADLINE)
        set_hive_string(hive, "Software\\Orvanta\\IEOltrex", "DisplayWindow", "main")
        set_hive_string(hive, "Software\\Orvanta\\IEOltrex", "EngineId", EJ)
        self.root = os.path.join(self.dir, "site")
        os.makedirs(self.root)
        self.write("page.html", PAGE)
        self.write("page2.html", PAGE.replace("A pen", "Second"))
        self.write("frame.html", FRAME)
        self.write("inner.html", INNER)
        body = "".join("<p>This is a pen number %d. The big cat reads a book.</p>\n" % i for i in range(4000))
        self.write("big.html", PAGE.replace("<h1>The pen</h1>", body))
        handler = lambda *a: Quiet(*a, directory=self.root)
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.shots = os.environ.get("IEOLTREX_SCREENSHOTS", self.dir)

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w", encoding="utf-8") as f:
            f.write(text)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.dir, ignore_errors=True)


class AddinCases:
    """The cases, over what each browser's test provides: `site`, `browser_name`,
    `open_tab(url)` and `page(url_part)` giving a page's handle, `evaluate(page, expr)`,
    `extension(expr)` evaluated where the extension's API is, `to_host(tab, message)`
    handing a message to a tab's host as the bar does, `screenshot(page, name)`."""

    def tab_id(self, url_part):
        return self.extension(
            "chrome.tabs.query({}).then(t => (t.find(x => (x.url || '').includes(%s)) || {}).id)" % json.dumps(url_part))

    def press_translate(self, url_part):
        tab = wait(lambda: self.tab_id(url_part), "the tab of " + url_part)
        self.to_host(tab, {"type": "command", "id": 10001})

    def wait_translated(self, page, expression="document.body.innerHTML"):
        wait(lambda: "ペン" in (self.evaluate(page, expression) or "")
             or "猫" in (self.evaluate(page, expression) or ""), "translated text")

    def shot(self, page, name):
        self.screenshot(page, "ieoltrex-%s-%s" % (self.browser_name, name))

    def test_translates_in_place(self):
        page = self.open_tab(self.site.base + "page.html")
        self.press_translate("page.html")
        self.wait_translated(page)
        css = self.evaluate(page, "document.getElementById('ieoltrex-translation-style').textContent")
        self.assertIn("span.OVHTML_TXN", css)
        self.assertIn("#a52a00", css)
        # The page's scripts ran once, at its load.
        self.assertEqual(self.evaluate(page, "sessionStorage.getItem('runs')"), "1")
        self.assertEqual(self.evaluate(page, "document.body.getAttribute('data-inline-runs')"), "1")
        wait(lambda: "ペン" in self.evaluate(page, "document.title"), "translated title")
        self.shot(page, "in-place")

    def test_translates_frames(self):
        page = self.open_tab(self.site.base + "frame.html")
        self.press_translate("frame.html")
        self.wait_translated(page, "document.querySelector('iframe').contentDocument.body.innerHTML")
        self.wait_translated(page)
        self.shot(page, "frames")

    def test_translate_url_opens_web_pages_only(self):
        prefix = "http://eid=%s,style=both/?" % EJ
        for bad in ("javascript:document.title='ran'", "file:///etc/hostname"):
            self.extension("chrome.tabs.create({url: %s}).then(() => 0)" % json.dumps(prefix + bad))
        self.extension("chrome.tabs.create({url: %s}).then(() => 0)" % json.dumps(prefix + self.site.base + "page2.html"))
        page = self.page("page2.html")
        self.wait_translated(page)
        self.shot(page, "url")
        urls = self.extension("chrome.tabs.query({}).then(t => t.map(x => x.url))")
        self.assertFalse([u for u in urls if u.startswith("file:") or "etc/hostname" in u and "translate.html" not in u])

    def test_page_over_the_message_limit(self):
        page = self.open_tab(self.site.base + "big.html")
        self.press_translate("big.html")
        wait(lambda: self.evaluate(
            page, "document.body.innerHTML.includes('3999') && document.querySelectorAll('span.OVHTML_TXN').length") or 0,
            "the whole translated page", timeout=300)
        self.assertGreater(self.evaluate(page, "document.body.innerHTML.length"), 1 << 20)
