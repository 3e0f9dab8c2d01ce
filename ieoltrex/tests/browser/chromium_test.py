#!/usr/bin/python3
"""The add-in in a real Chromium, headless, driven over the DevTools protocol: the
extension loaded, the host installed for the test's own profile and hive, pages served
from 127.0.0.1. Usage: chromium_test.py SOURCE_DIR BUILD_DIR (inside a session bus)."""
import base64
import json
import os
import subprocess
import sys
import unittest

import websocket

from addin_site import DEADLINE, AddinCases, Site, wait

SOURCE, BUILD = sys.argv[1], sys.argv[2]
# Follows from the fixed key in the extension's manifest.
EXTENSION_ID = "edjbkoohnbnnlikbdbojmfjchhflggje"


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
        wait(lambda: os.path.exists(port_file) and len(open(port_file).read().split()) == 2, "DevTools port")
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
        return self.attach(wait(find, "the extension's service worker"))

    def page(self, url_part, kind="page"):
        def find():
            for t in self.call("Target.getTargets")["targetInfos"]:
                if t["type"] == kind and url_part in t["url"]:
                    return t["targetId"]
        return self.attach(wait(find, "a %s on %s" % (kind, url_part)))


class ChromiumTest(AddinCases, unittest.TestCase):
    browser_name = "chromium"

    @classmethod
    def setUpClass(cls):
        cls.site = Site("ieoltrex-chromium-", SOURCE, BUILD, lambda s: os.path.join(s.dir, "profile"),
                        lambda s: os.path.join(s.dir, "firefox"))
        try:
            cls.browser = Browser(cls.site.chromium_profile, os.path.join(BUILD, "ieoltrex-extension"))
            cls.sw = cls.browser.worker()
        except BaseException:
            cls.site.close()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.close()
        finally:
            cls.site.close()

    def open_tab(self, url):
        self.browser.call("Target.createTarget", url=url)
        session = self.browser.page(url.split("/")[-1])
        wait(lambda: self.browser.evaluate(session, "document.readyState") == "complete", "load of " + url)
        return session

    def page(self, url_part):
        return self.browser.page(url_part)

    def pages(self, url_part):
        sessions = self.__dict__.setdefault("sessions", {})  # one per target, however often asked
        found = []
        for t in self.browser.call("Target.getTargets")["targetInfos"]:
            if t["type"] == "page" and url_part in t["url"]:
                if t["targetId"] not in sessions:
                    sessions[t["targetId"]] = self.browser.attach(t["targetId"])
                found.append(sessions[t["targetId"]])
        return found

    def frame(self, url_part):
        # A frame of the extension in a web page runs in a process of its own.
        return self.browser.page(url_part, "iframe")

    def extension_page(self, name):
        return "chrome-extension://%s/%s" % (EXTENSION_ID, name)

    def evaluate(self, session, expression):
        return self.browser.evaluate(session, expression)

    def extension(self, expression):
        return self.browser.evaluate(self.sw, expression)

    def to_host(self, tab, message):
        self.browser.evaluate(self.sw, "toHost(%d, %s, true)" % (tab, json.dumps(message)))

    def screenshot(self, session, name):
        # Only the tab in front is drawn.
        self.browser.call("Page.bringToFront", session)
        data = self.browser.call("Page.captureScreenshot", session)["data"]
        with open(os.path.join(self.site.shots, name + ".png"), "wb") as f:
            f.write(base64.b64decode(data))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
