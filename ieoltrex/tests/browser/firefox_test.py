#!/usr/bin/python3
"""The add-in in a real Firefox ESR, headless, driven over WebDriver BiDi: the extension
installed temporarily in a fresh profile, the host's manifest installed for the test's own
home and hive, pages served from 127.0.0.1. Usage: firefox_test.py SOURCE_DIR BUILD_DIR
(inside a session bus). Exits 77, skipped, when Firefox ESR is not installed."""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import unittest

FIREFOX = shutil.which("firefox-esr")
if FIREFOX is None:
    print("firefox-esr is not installed: skipped")
    sys.exit(77)

import websocket  # noqa: E402

from addin_site import DEADLINE, AddinCases, Site, wait  # noqa: E402

SOURCE, BUILD = sys.argv[1], sys.argv[2]
GECKO_ID = "ieoltrex@orvanta.example"
# A fixed internal id, so the test knows the address of the extension's own pages.
UUID = "6a1e0c2e-3b0f-4c55-9d1e-1e0117e30001"
PREFS = {
    "extensions.webextensions.uuids": json.dumps({GECKO_ID: UUID}),
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.aboutwelcome.enabled": False,
}


class Browser:
    """Firefox in a fresh profile, spoken to over one WebDriver BiDi session."""

    def __init__(self, profile):
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
            for name, value in PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        server = os.path.join(profile, "WebDriverBiDiServer.json")
        if os.path.exists(server):
            os.remove(server)  # a stale one names a port nobody listens on
        # Its own process group, so that no content process outlives the test.
        self.process = subprocess.Popen(
            # System access lets the session open and speak to the extension's own pages.
            [FIREFOX, "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0",
             "--remote-allow-system-access", "--width=1000", "--height=700", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.ws = None
        try:
            def port():
                try:
                    with open(server, encoding="utf-8") as f:
                        return json.load(f)["ws_port"]
                except (OSError, ValueError, KeyError):
                    return None
            self.ws = websocket.create_connection("ws://127.0.0.1:%d/session" % wait(port, "the BiDi port"),
                                                  timeout=DEADLINE, suppress_origin=True)
            self.next_id = 0
            self.call("session.new", capabilities={})
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            if self.ws is not None:
                try:
                    self.call("browser.close")
                except Exception:
                    pass
                self.ws.close()
        finally:
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(20)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if reply.get("type") == "error":
                    raise AssertionError("%s: %s %s" % (method, reply.get("error"), reply.get("message")))
                return reply["result"]

    def evaluate(self, context, expression):
        # The value comes back as JSON text: no need to read BiDi's own value encoding.
        result = self.call("script.evaluate", target={"context": context}, awaitPromise=True,
                           resultOwnership="none",
                           expression="Promise.resolve(%s).then(v => JSON.stringify(v === undefined ? null : v))"
                           % expression)
        if result["type"] != "success":
            raise AssertionError("%s: %s" % (expression, result.get("exceptionDetails")))
        return json.loads(result["result"]["value"])

    def open_tab(self, url):
        context = self.call("browsingContext.create", type="tab")["context"]
        self.call("browsingContext.navigate", context=context, url=url, wait="complete")
        return context

    def page(self, url_part, frames=False):
        """A tab on the URL, or with frames a frame in a tab."""
        def find(contexts, depth):
            for c in contexts:
                if url_part in c["url"] and frames == (depth > 0):
                    return c["context"]
                found = find(c.get("children") or [], depth + 1)
                if found:
                    return found
        return wait(lambda: find(self.call("browsingContext.getTree")["contexts"], 0), "a context on " + url_part)


class FirefoxTest(AddinCases, unittest.TestCase):
    browser_name = "firefox"

    @classmethod
    def setUpClass(cls):
        cls.site = Site("ieoltrex-firefox-", SOURCE, BUILD, lambda s: os.path.join(s.dir, "chromium"),
                        lambda s: os.path.join(s.home, ".mozilla", "native-messaging-hosts"))
        try:
            cls.browser = Browser(os.path.join(cls.site.dir, "profile"))
            cls.browser.call("webExtension.install",
                             extensionData={"type": "path", "path": os.path.join(BUILD, "ieoltrex-extension-firefox")})
            # An extension page of its own: there the extension's API answers the test.
            cls.ext = cls.browser.open_tab("moz-extension://%s/popup.html" % UUID)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            if getattr(cls, "browser", None):
                cls.browser.close()
        finally:
            cls.site.close()

    def open_tab(self, url):
        return self.browser.open_tab(url)

    def page(self, url_part):
        return self.browser.page(url_part)

    def pages(self, url_part):
        return [c["context"] for c in self.browser.call("browsingContext.getTree")["contexts"] if url_part in c["url"]]

    def frame(self, url_part):
        return self.browser.page(url_part, frames=True)

    def extension_page(self, name):
        return "moz-extension://%s/%s" % (UUID, name)

    def evaluate(self, context, expression):
        return self.browser.evaluate(context, expression)

    def extension(self, expression):
        return self.browser.evaluate(self.ext, expression)

    def to_host(self, tab, message):
        # As the bar does: the background holds the tab's port to the host.
        self.extension("chrome.runtime.sendMessage({type: 'to-host', tabId: %d, message: %s})"
                       % (tab, json.dumps(message)))

    def screenshot(self, context, name):
        data = self.browser.call("browsingContext.captureScreenshot", context=context)["data"]
        with open(os.path.join(self.site.shots, name + ".png"), "wb") as f:
            f.write(base64.b64decode(data))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
