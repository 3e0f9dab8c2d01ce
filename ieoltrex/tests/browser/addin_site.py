"""What the browser tests share: the test's own home, hive and host manifests, the pages
served from 127.0.0.1, and the cases themselves, which each browser's test runs through
its own protocol."""
import http.server
import json
import os
import shutil
import signal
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


CLASSES_ROOT, CURRENT_USER = 1, 2  # the roots' keys in the hive


def set_hive_string(hive, path, name, value, root=CURRENT_USER):
    """Writes a string value, as the registry stand-in stores it."""
    db = sqlite3.connect(hive)
    parent = root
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


def get_hive_string(hive, path, name, root=CURRENT_USER):
    db = sqlite3.connect(hive)
    parent = root
    for part in path.split("\\"):
        row = db.execute("SELECT id FROM reg_keys WHERE parent=? AND folded=?", (parent, fold(part))).fetchone()
        if row is None:
            db.close()
            return None
        parent = row[0]
    row = db.execute("SELECT data FROM reg_values WHERE key=? AND folded=?", (parent, fold(name))).fetchone()
    db.close()
    return None if row is None else bytes(row[0]).decode("utf-8")


def string(source, number):
    """A text of the add-in's Japanese strings."""
    with open(os.path.join(source, "ieoltrex/data/Satellite1041.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("%d\t" % number):
                return line.rstrip("\n").split("\t", 1)[1].replace("\\n", "\n")
    raise KeyError(number)


def stop_server(name):
    """Ends the engine server that owns the bus name, if one runs (the test's own, started
    by its browser's host), and waits until the bus has seen it go."""
    def owner():
        answer = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name],
            capture_output=True, text=True, timeout=DEADLINE)
        return int(answer.stdout.split()[1].rstrip(",)")) if answer.returncode == 0 else 0
    pid = owner()
    if pid:
        os.kill(pid, signal.SIGKILL)
        wait(lambda: owner() == 0, "the end of " + name)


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
<p>This is a <img src="dot.png" onload="window.imageLoads = (window.imageLoads || 0) + 1">pen.
See <a id="next" href="page2.html" onclick="window.clicks = (window.clicks || 0) + 1">the next page</a>.</p>
<script>document.body.setAttribute("data-inline-runs", String(Number(document.body.getAttribute("data-inline-runs") || 0) + 1));</script>
</body></html>"""
# A one-pixel PNG.
DOT = bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                    "0000000d4944415478da63f8cfc0f01f0005000201a5d6e2a60000000049454e44ae426082")
ENGINE_CLASS = "CLSID\\{4E1A7C30-92B5-4D6E-A1F3-5B7C9D0E2A61}\\LocalServer32"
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
        for name in ("again.html", "fresh.html", "missing.html", "xlatn.html", "window.html"):
            self.write(name, PAGE)
        self.write("links.html", PAGE.replace("page2.html", "next.html"))
        self.write("next.html", PAGE.replace("A pen", "Next"))
        self.write("frame.html", FRAME)
        self.write("inner.html", INNER)
        with open(os.path.join(self.root, "dot.png"), "wb") as f:
            f.write(DOT)
        self.hive = hive
        self.build = build
        self.source = source
        body = "".join("<p>This is a pen number %d. The big cat reads a book.</p>\n" % i for i in range(4000))
        # Its script leaves half a surrogate pair in its text, as broken pages do.
        body += '<p id="half">A lone half.</p><script>document.getElementById("half").append("\\ud83d")</script>\n'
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
        wait(lambda: self.evaluate(page, "window.imageLoads") == 1, "the picture's load")
        self.press_translate("page.html")
        self.wait_translated(page)
        css = self.evaluate(page, "document.getElementById('ieoltrex-translation-style').textContent")
        self.assertIn("span.OVHTML_TXN", css)
        self.assertIn("#a52a00", css)
        # The page's scripts ran once, at its load; its own elements stayed, so its
        # picture did not load again.
        self.assertEqual(self.evaluate(page, "sessionStorage.getItem('runs')"), "1")
        self.assertEqual(self.evaluate(page, "document.body.getAttribute('data-inline-runs')"), "1")
        wait(lambda: self.evaluate(page, "[...document.images].every(i => i.complete)"), "the pictures")
        self.assertEqual(self.evaluate(page, "window.imageLoads"), 1)
        # The page's link keeps its handler and leads to the next page's translation; the
        # translation's copy of it carries no handler.
        self.assertTrue(self.evaluate(page, "document.getElementById('next').hasAttribute('onclick')"))
        self.assertEqual(self.evaluate(page, "document.getElementById('next').getAttribute('href')"),
                         "http://eid=%s,style=both/?%spage2.html" % (EJ, self.site.base))
        copies = "[...document.querySelectorAll('span.OVHTML_TXN a')]"
        self.assertTrue(self.evaluate(page, copies + ".length"))
        self.assertEqual(self.evaluate(page, copies + ".filter(a => a.hasAttribute('onclick') || a.id).length"), 0)
        wait(lambda: "ペン" in self.evaluate(page, "document.title"), "translated title")
        self.shot(page, "in-place")

    def test_translation_only_keeps_the_pages_elements(self):
        # Translation only: the sentence's link and picture move into the translation,
        # the same elements, not copies.
        set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "DisplayStyleId", "xlatn")
        try:
            page = self.open_tab(self.site.base + "xlatn.html")
            wait(lambda: self.evaluate(page, "window.imageLoads") == 1, "the picture's load")
            self.evaluate(page, "document.getElementById('next').mark = 'own'")
            self.press_translate("xlatn.html")
            self.wait_translated(page)
        finally:
            set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "DisplayStyleId", "")
        self.assertEqual(self.evaluate(page, "document.getElementById('next').mark"), "own")
        self.assertTrue(self.evaluate(page, "!!document.getElementById('next').closest('span.OVHTML_TXN')"))
        wait(lambda: self.evaluate(page, "[...document.images].every(i => i.complete)"), "the pictures")
        self.assertEqual(self.evaluate(page, "window.imageLoads"), 1)
        self.assertFalse("This is a pen" in self.evaluate(page, "document.body.innerText"))
        self.shot(page, "translation-only")

    def test_link_of_a_translated_page_translates_the_next_page(self):
        page = self.open_tab(self.site.base + "links.html")
        self.press_translate("links.html")
        self.wait_translated(page)
        self.evaluate(page, "document.getElementById('next').click()")
        wait(lambda: self.evaluate(page, "location.href") == self.site.base + "next.html", "the next page")
        self.wait_translated(page)

    def test_translates_in_a_new_window(self):
        set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "DisplayWindow", "new")
        try:
            self.open_tab(self.site.base + "window.html")
            self.press_translate("window.html")
            def translated():
                for page in self.pages("window.html"):
                    if "ペン" in (self.evaluate(page, "document.body.innerHTML") or ""):
                        return page
            page = wait(translated, "the page translated in a window of its own")
        finally:
            set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "DisplayWindow", "main")
        self.assertEqual(len(self.pages("window.html")), 2)
        self.shot(page, "new-window")

    def test_translating_again_writes_the_same_page(self):
        page = self.open_tab(self.site.base + "again.html")
        self.press_translate("again.html")
        self.wait_translated(page)
        count = "document.querySelectorAll('span.OVHTML_TXN').length"
        first = self.evaluate(page, count)
        style = "document.getElementById('ieoltrex-translation-style')"
        self.evaluate(page, style + ".textContent = ''")
        self.press_translate("again.html")
        wait(lambda: self.evaluate(page, style + ".textContent"), "the page written again")
        self.assertEqual(self.evaluate(page, count), first)
        self.assertEqual(self.evaluate(page, "window.imageLoads"), 1)
        self.assertEqual(self.evaluate(page, "document.querySelectorAll('#next').length"), 1)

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
        # Each refused one says why in its tab.
        refused = string(self.site.source, 20034)
        for part in ("etc/hostname", "javascript"):
            tab = self.page(part)
            wait(lambda: self.evaluate(tab, "document.getElementById('reason').textContent") == refused,
                 "the reason in the tab of " + part)
        self.shot(tab, "refused")

    def test_web_page_cannot_drive_the_addin(self):
        # A page frames the add-in's own page, and a translate URL that stands for it: as
        # an advertisement in it could. Neither moves the tab nor translates anything.
        victim = self.site.base + "page2.html?victim"
        self.site.write("hostile.html", """<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body><p>Ads.</p><iframe src="%s#http://eid=%s,style=both/?%s"></iframe>
<iframe src="http://eid=%s,style=both/?%s"></iframe></body></html>""" % (
            self.extension_page("translate.html"), EJ, victim, EJ, victim))
        page = self.open_tab(self.site.base + "hostile.html")
        frame = self.frame("translate.html")
        wait(lambda: self.evaluate(frame, "!document.getElementById('refused').hidden"), "the frame's refusal")
        # What the add-in would have done by now, a translation in a tab of its own does.
        other = self.open_tab(self.site.base + "inner.html")
        self.press_translate("inner.html")
        self.wait_translated(other)
        self.assertTrue(self.evaluate(page, "location.href").endswith("/hostile.html"))
        urls = self.extension("chrome.tabs.query({}).then(t => t.map(x => x.url))")
        self.assertFalse([u for u in urls if "victim" in u and "hostile" not in u], urls)

    def test_fresh_install_translates_an_english_page(self):
        # No engine chosen yet: the one for the page's language.
        set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "EngineId", "")
        try:
            page = self.open_tab(self.site.base + "fresh.html")
            self.press_translate("fresh.html")
            self.wait_translated(page)
        finally:
            set_hive_string(self.site.hive, "Software\\Orvanta\\IEOltrex", "EngineId", EJ)

    def test_engines_missing_then_back(self):
        # The English-to-Japanese server's program missing: the page says the server could
        # not be reached. With it back, the same tab translates.
        original = get_hive_string(self.site.hive, ENGINE_CLASS, "", CLASSES_ROOT)
        empty = os.path.join(self.site.dir, "no-engines")
        for side in ("ej", "je"):
            os.makedirs(os.path.join(empty, side, "bin"), exist_ok=True)
        set_hive_string(self.site.hive, ENGINE_CLASS, "", os.path.join(empty, "ej", "bin", "tqej6.srv"), CLASSES_ROOT)
        try:
            stop_server(EJ)  # a running one would still answer
            page = self.open_tab(self.site.base + "missing.html")
            self.press_translate("missing.html")
            connect = string(self.site.source, 20010)
            wait(lambda: connect in (self.evaluate(page, "[...document.querySelectorAll('[role=alert]')]"
                                                         ".map(n => n.textContent).join()") or ""),
                 "the server's message in the page")
            self.shot(page, "engines-missing")
        finally:
            set_hive_string(self.site.hive, ENGINE_CLASS, "", original, CLASSES_ROOT)
        self.press_translate("missing.html")
        self.wait_translated(page)

    def test_page_over_the_message_limit(self):
        page = self.open_tab(self.site.base + "big.html")
        self.press_translate("big.html")
        wait(lambda: self.evaluate(
            page, "document.body.innerHTML.includes('3999') && document.querySelectorAll('span.OVHTML_TXN').length") or 0,
            "the whole translated page", timeout=300)
        self.assertGreater(self.evaluate(page, "document.body.innerHTML.length"), 1 << 20)
