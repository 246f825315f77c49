"""The page in headless Chromium as a teacher goes on with it: installed
from a host and offline after, printed as question sheets, and its list
worked with (the counts on each card, removing and clearing, copying a
listing, saving them all in a folder). See browser.py for the setting."""
import base64
import functools
import http.server
import io
import json
import os
import pathlib
import re
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile

from selenium.webdriver.common.by import By

from browser import PAGE, PageTest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
# A numbered line of a listing; any other is a title.
QUESTION_LINE = re.compile(r"^[0-9]+\.  ")


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class ServedPageTest(PageTest):
    """A page served from 127.0.0.1, which the browser trusts as it does
    https, by a server that the test can stop."""

    def serve(self):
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

    def page_file(self, name, data):
        """A file of the page's origin's own storage, made in the page: a
        FileSystemFileHandle at window.handles[name]."""
        self.driver.set_script_timeout(30)
        self.driver.execute_async_script("""
            const [name, data, done] = arguments;
            (async () => {
              const root = await navigator.storage.getDirectory();
              const handle = await root.getFileHandle(name, {create: true});
              const writable = await handle.createWritable();
              await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
              await writable.close();
              (window.handles ||= {})[name] = handle;
            })().then(done);""", name, base64.b64encode(data).decode())

    def folder_files(self, folder):
        """{name: bytes} of the folder `folder` of the origin's own storage."""
        files = self.driver.execute_async_script("""
            const [name, done] = arguments;
            (async () => {
              const root = await navigator.storage.getDirectory();
              const folder = await root.getDirectoryHandle(name);
              const files = {};
              for await (const [name, handle] of folder.entries()) {
                const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
                files[name] = btoa(String.fromCharCode(...bytes));
              }
              return files;
            })().then(done);""", folder)
        return {name: base64.b64decode(data) for name, data in files.items()}

    def status(self):
        return self.driver.find_element(By.ID, "status").text


class ListTools(ServedPageTest):

    # name, test file, the card's counts in English and in Ukrainian, and
    # the line of the finding that they link to
    COUNTED = [
        ("quiz.tst", None, "4 questions, 2 titles", "4 питання, 2 заголовки", None),
        ("lost.tst", b"Title=A\r\nQuestionLine=a\r\n[End]\r\nQuestionLine=  \r\n[End]\r\n"
                     b"QuestionLine=x\r\nTitle=B\r\nQuestionLine=y\r\n",
         "1 question, 2 titles; 3 questions left out",
         "1 питання, 2 заголовки; не внесено до переліку: 3 питання", 5),
        ("five.tst", b"Title=T\r\nQuestionLine=q\r\n[End]\r\n" * 5 + b"QuestionLine=z\r\n",
         "5 questions, 5 titles; 1 question left out",
         "5 питань, 5 заголовків; не внесено до переліку: 1 питання", 16),
    ]

    def test_each_card_counts_its_listing(self):
        paths = [self.example() if data is None else self.write_input(name, data)
                 for name, data, *_ in self.COUNTED]
        for path in paths:  # the fixtures' counts are the command's
            lines = self.command_listing(path).split(b"\r\n")[:-1]
            questions = sum(1 for line in lines if QUESTION_LINE.match(line.decode("cp1251")))
            self.assertIn(f"{questions} question", dict(
                (n, en) for n, _, en, *_ in self.COUNTED)[path.name])
        for language in ("en", "uk"):
            with self.subTest(language):
                self.start_browser(language)
                self.open_page()
                self.give_files(*paths)
                self.wait_until_done(len(paths))
                self.wait_for(lambda: all(a.get_attribute("data-checked") for a in
                                          self.driver.find_elements(
                                              By.CSS_SELECTOR, "article.file")),
                              60, "the checks")
                for i, (name, _, english, ukrainian, line) in enumerate(self.COUNTED):
                    counts = self.article(i).find_element(By.CSS_SELECTOR, ".counts")
                    self.assertEqual(counts.text,
                                     english if language == "en" else ukrainian, name)
                    links = counts.find_elements(By.TAG_NAME, "a")
                    if line is None:
                        self.assertEqual(links, [])
                        continue
                    target = self.js("return document.getElementById("
                                     "arguments[0].hash.slice(1)).textContent", links[0])
                    word = "Line" if language == "en" else "Рядок"
                    self.assertTrue(target.startswith(f"{word} {line} "), target)
                    self.assertTrue(links[0].text.endswith(
                        "left out" if language == "en" else "питання"))


if __name__ == "__main__":
    unittest.main()
