"""Drives the page in headless Chromium (Debian's chromium and
chromium-driver, through Debian's python3-selenium).

The tests' settings come from the environment, as CTest sets them:
TST2TXT_PAGE (the page's folder), TST2TXT_CLI (the native command),
TST2TXT_GENERATE (its test file generator), TST2TXT_EXAMPLE (the example
test file) and TST2TXT_AXE (axe-core's script).
"""
import functools
import hashlib
import http.server
import os
import pathlib
import shutil
import tempfile
import threading
import time
import unittest
from urllib.parse import urlparse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

PAGE = pathlib.Path(os.environ.get("TST2TXT_PAGE", "build/web/web/page")).resolve()

# Without these, Chromium reaches out on its own (updates, sync, QUIC).
CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
    "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
]


def digest(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    """Each test gets its own folder, a fresh browser with its own profile,
    whose language is `language`, and checks that the test files it gave
    the page are unchanged."""

    width, height = 1280, 900
    language = "en"

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="tst2txt-web-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.downloads = self.folder / "downloads"
        self.downloads.mkdir()
        self.inputs = {}  # path: digest, checked at the end
        self.addCleanup(self.check_inputs_unchanged)
        self.start_browser(self.language)

    def start_browser(self, language):
        """Starts a browser of `language` (Chromium's --lang), with a
        profile of its own, in place of the one there was."""
        if getattr(self, "driver", None):
            self.driver.quit()
        self.browsers = getattr(self, "browsers", 0) + 1
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.add_argument(f"--lang={language}")
        options.add_argument(f"--user-data-dir={self.folder / f'profile-{self.browsers}'}")
        options.add_argument(f"--window-size={self.width},{self.height}")
        options.set_capability("goog:loggingPrefs",
                               {"performance": "ALL", "browser": "ALL"})
        options.add_experimental_option("prefs", {
            "download.default_directory": str(self.downloads),
            "download.prompt_for_download": False,
            # What --lang gives a browser with a window: headless Chromium
            # takes its languages from the profile alone.
            "intl.accept_languages": language,
        })
        self.driver = webdriver.Chrome(
            service=Service("/usr/bin/chromedriver"), options=options)
        driver = self.driver
        self.addCleanup(driver.quit)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {
            "behavior": "allow", "downloadPath": str(self.downloads)})

    def check_inputs_unchanged(self):
        for path, before in self.inputs.items():
            self.assertEqual(digest(path), before, f"{path} was changed")

    # --- Test files ----------------------------------------------------

    def write_input(self, name, data):
        path = self.folder / "in" / name
        path.parent.mkdir(exist_ok=True)
        path.write_bytes(data)
        self.inputs[path] = digest(path)
        return path

    def example(self, name="quiz.tst"):
        return self.write_input(
            name, pathlib.Path(os.environ["TST2TXT_EXAMPLE"]).read_bytes())

    def command_listing(self, path):
        """The native command's listing of `path`."""
        import subprocess
        return subprocess.run([os.environ["TST2TXT_CLI"], "-c", str(path)],
                              check=True, capture_output=True).stdout

    # --- The page --------------------------------------------------------

    def open_page(self, url=None):
        self.driver.get_log("performance")  # the browser's own start page
        self.driver.get(url or PAGE.joinpath("index.html").as_uri())
        self.wait_for(lambda: self.js(
            "return document.querySelectorAll('#charset option').length") > 0)

    def serve(self):
        """Serves the page from 127.0.0.1, which the browser trusts as it
        does https, by a server that the test can stop; returns the URL of
        index.html, and keeps the origin in self.origin."""
        handler = functools.partial(Quiet, directory=str(PAGE))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.stop_server)
        self.origin = f"http://127.0.0.1:{self.server.server_port}"
        return self.origin + "/index.html"

    def stop_server(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def set_screen(self, width, height):
        """Shows the page as a phone's or a laptop's screen of `width` ×
        `height` CSS pixels would, the page's viewport tag heeded."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1,
            "mobile": width < 600})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, condition, timeout=60, what="the page"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"timed out waiting for {what}")

    def give_files(self, *paths):
        self.driver.find_element(By.ID, "files").send_keys(
            "\n".join(str(p) for p in paths))

    def states(self):
        return self.js("return [...document.querySelectorAll('article.file')]"
                       ".map(a => a.dataset.state)")

    def wait_until_done(self, count, timeout=120):
        def finished():
            states = self.states()
            return len(states) == count and all(
                s in ("done", "refused") for s in states)
        self.wait_for(finished, timeout, "the conversions")

    def article(self, index):
        return self.driver.find_elements(By.CSS_SELECTOR, "article.file")[index]

    def download(self, button, name, timeout=60):
        """Clicks `button` and returns the bytes of the download `name`."""
        button.click()
        path = self.downloads / name
        self.wait_for(lambda: path.exists() and not any(
            self.downloads.glob("*.crdownload")), timeout, f"download {name}")
        data = path.read_bytes()
        path.unlink()
        return data

    def requests(self):
        """The URLs of every request the page made, from the driver's log."""
        import json
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def assert_only_local_requests(self, origin=None):
        for url in self.requests():
            parts = urlparse(url)
            if parts.scheme in ("blob", "data", "file"):
                continue
            self.assertEqual(f"{parts.scheme}://{parts.netloc}", origin,
                             f"request to {url}")

    def console_errors(self):
        return [e["message"] for e in self.driver.get_log("browser")
                if e["level"] == "SEVERE"]
