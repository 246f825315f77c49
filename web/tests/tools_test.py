"""The page in headless Chromium as a teacher goes on with it: installed
from a host and offline after, printed as question sheets, and its list
worked with (the counts on each card, removing and clearing, copying a
listing, saving them all in a folder). See browser.py for the setting."""
import base64
import io
import json
import os
import pathlib
import re
import socket
import subprocess
import sys
import tempfile
import unittest
import zipfile

from selenium.webdriver.common.by import By

from browser import PAGE, PageTest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
# A numbered line of a listing; any other is a title.
QUESTION_LINE = re.compile(r"^[0-9]+\.  ")


class ServedPageTest(PageTest):
    """The page served (PageTest.serve), and the origin's own storage."""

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


class Install(ServedPageTest):

    def test_served_it_installs_and_works_offline(self):
        quiz = self.example()
        self.open_page(self.serve())
        self.wait_for(lambda: self.js("return !!navigator.serviceWorker.controller"),
                      30, "the service worker")
        self.assertEqual(self.driver.execute_cdp_cmd(
            "Page.getInstallabilityErrors", {})["installabilityErrors"], [])
        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        parsed = json.loads(manifest["data"])
        self.assertEqual(parsed["display"], "standalone")
        self.assertEqual(parsed["file_handlers"][0]["accept"],
                         {"application/x-tst": [".tst"]})
        self.assertEqual(sorted(icon["sizes"] for icon in parsed["icons"]),
                         ["192x192", "512x512"])
        # With the server gone, nothing answers at its address: the page
        # comes from what the service worker kept, and converts.
        port = self.server.server_port
        self.stop_server()
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=5).close()
        for url in (self.origin + "/index.html", self.origin + "/"):
            with self.subTest(url):
                self.open_page(url)
                self.give_files(quiz)
                self.wait_until_done(1)
                self.assertEqual(self.states(), ["done"])
                self.assertEqual(self.download(self.driver.find_element(
                    By.CSS_SELECTOR, ".actions button.download"), "quiz.txt"),
                    self.command_listing(quiz))
        self.assertEqual(self.console_errors(), [])

    def test_from_disk_it_has_no_service_worker_nor_manifest(self):
        # The browser refuses both to a page of no origin, with errors.
        self.open_page()
        self.assertEqual(self.js("return [navigator.serviceWorker.controller, "
                                 "document.querySelector('link[rel=manifest]')]"),
                         [None, None])
        self.give_files(self.example())
        self.wait_until_done(1)
        self.assertEqual(self.console_errors(), [])

    def test_a_file_the_system_opens_with_it_is_converted(self):
        # This Chromium's DevTools protocol has no PWA domain to install the
        # page and launch it with a file (PWA.launchFilesInApp), so the test
        # keeps the consumer that the page gives the browser's launch queue
        # and hands it what an installed app is launched with: handles of
        # files.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            const setConsumer = LaunchQueue.prototype.setConsumer;
            LaunchQueue.prototype.setConsumer = function (consumer) {
              window.launchConsumer = consumer;
              return setConsumer.call(this, consumer);
            };"""})
        quiz = self.example()
        other = self.write_input("other.tst", b"Title=Other\r\nQuestionLine=Why?\r\n[End]\r\n")
        self.open_page(self.serve())
        self.assertTrue(self.js("return typeof window.launchConsumer === 'function'"))
        for path in (quiz, other):
            self.page_file(path.name, path.read_bytes())
        self.js("window.launchConsumer({files: [window.handles['quiz.tst'], "
                "window.handles['other.tst']]})")
        self.wait_until_done(2)
        self.assertEqual(self.js("return [...document.querySelectorAll('article h3')]"
                                 ".map(h => h.textContent)"),
                         ["quiz.tst (563 bytes)", "other.tst (39 bytes)"])
        for i, path in enumerate((quiz, other)):
            self.assertEqual(self.download(self.article(i).find_element(
                By.CSS_SELECTOR, ".actions button.download"), path.with_suffix(".txt").name),
                self.command_listing(path))

    def test_the_icons_are_the_programs_drawing(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="tst2txt-icons-"))
        self.addCleanup(lambda: [p.unlink() for p in folder.iterdir()] and folder.rmdir())
        for size in (192, 512):
            drawn = folder / f"icon-{size}.png"
            subprocess.run([sys.executable, str(SOURCE / "app" / "make_icon.py"), "--png",
                            str(size), str(drawn)], check=True)
            self.assertEqual(drawn.read_bytes(), (PAGE / drawn.name).read_bytes(), drawn.name)


class Printing(ServedPageTest):

    def pdf_pages(self):
        """The text of each page of the page printed to PDF (pdftotext)."""
        pdf = base64.b64decode(self.driver.execute_cdp_cmd(
            "Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})["data"])
        text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", "-", "-"],
                              input=pdf, capture_output=True, check=True).stdout
        return [" ".join(page.split()) for page in text.decode("utf-8").split("\f")[:-1]]

    def test_question_sheets_print_the_listings_alone(self):
        quiz = self.example()
        other = self.write_input("other.tst", (
            "Title=Друга   частина\r\nQuestionLine=Чому?\r\n[End]\r\n" * 3).encode("cp1251"))
        self.open_page()
        self.give_files(quiz, other)
        self.wait_until_done(2)
        self.js("window.print = () => { window.printed = (window.printed || 0) + 1 }")
        listings = [self.command_listing(path).decode("cp1251").split("\r\n")[:-1]
                    for path in (quiz, other)]
        controls = ["Download", "Copy", "Print", "Test files", "Listings", "Findings",
                    "tst2txt", "quiz.tst"]

        def check(pages, listing, first_page=0):
            # The lines in order, each as the command writes it, and no text
            # of the page's controls.
            text = " ".join(pages[first_page:])
            at = 0
            for line in listing:
                words = " ".join(line.split())
                found = text.find(words, at)
                self.assertGreaterEqual(found, 0, f"{line!r} not in {text!r}")
                at = found + len(words)
            for words in controls:
                self.assertNotIn(words, text)

        self.article(0).find_element(By.CSS_SELECTOR, "button.print").click()
        self.assertEqual(self.js("return window.printed"), 1)
        # As printed: each title a heading, each question a paragraph with
        # room under it.
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        shown = self.js("""return [...document.querySelectorAll('.print-sheets section > *')]
            .map(e => [e.tagName, e.textContent, e.getBoundingClientRect().top,
                       e.getBoundingClientRect().bottom])""")
        self.assertEqual([(tag, text) for tag, text, _, _ in shown],
                         [("P" if QUESTION_LINE.match(line) else "H2", line)
                          for line in listings[0]])
        rem = self.js("return parseFloat(getComputedStyle(document.documentElement).fontSize)")
        for (tag, _, _, bottom), (_, _, top, _) in zip(shown, shown[1:]):
            if tag == "P":
                self.assertGreaterEqual(top - bottom, 4 * rem)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        pages = self.pdf_pages()
        self.assertEqual(len(pages), 1, pages)
        check(pages, listings[0])

        self.driver.find_element(By.CSS_SELECTOR, "button.print-all").click()
        pages = self.pdf_pages()
        self.assertEqual(len(pages), 2, pages)
        check(pages[:1], listings[0])
        check(pages[1:], listings[1])
        self.assertNotIn("Друга", pages[0])
        # Printed by the browser's own command, every listing.
        self.assertEqual(self.js("return document.querySelectorAll("
                                 "'.print-sheets section').length"), 0)
        pages = self.pdf_pages()
        self.assertEqual(len(pages), 2, pages)
        check(pages[1:], listings[1])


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

    def zip_names(self):
        data = self.download(self.driver.find_element(By.ID, "download-all"), "listings.zip")
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            return archive.namelist()

    def test_remove_a_file_and_clear_the_list(self):
        paths = [self.example(name) for name in ("a.tst", "b.tst", "c.tst")]
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(3)
        self.article(1).find_element(By.CSS_SELECTOR, "button.remove").click()
        self.assertEqual(self.status(), "b.tst is removed from the list.")
        self.assertEqual(self.js("return [...document.querySelectorAll('article h3')]"
                                 ".map(h => h.textContent.split(' ')[0])"), ["a.tst", "c.tst"])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("aria-label"),
                         "Remove c.tst from the list")
        self.assertEqual(self.zip_names(), ["a.txt", "c.txt"])
        # Ids stay unique as files come after one removed.
        self.give_files(self.example("d.tst"))
        self.wait_until_done(3)
        ids = self.js("return [...document.querySelectorAll('[id]')].map(e => e.id)")
        self.assertEqual(len(ids), len(set(ids)))
        self.assertEqual(self.zip_names(), ["a.txt", "c.txt", "d.txt"])
        # A file removed before its turn is not converted: given and
        # removed in one task of the page, before any conversion can end.
        self.js("""addFiles([new File(['Title=x'], 'e.tst'), new File(['Title=y'], 'f.tst')]);
                   window.removed = files[files.length - 1];
                   window.removed.view.remove.click();""")
        self.wait_until_done(4)
        self.assertEqual(self.js("return window.removed.view.root.dataset.state"), "waiting")
        self.assertEqual(self.zip_names(), ["a.txt", "c.txt", "d.txt", "e.txt"])
        clear = self.driver.find_element(By.XPATH, "//button[text()='Clear the list']")
        clear.click()
        self.assertEqual(self.states(), [])
        self.assertEqual(self.status(), "The list is cleared.")
        self.assertFalse(clear.is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, "download-all").is_enabled())

    def test_copy_a_listing(self):
        self.open_page(self.serve())
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        quiz = self.example()
        self.give_files(quiz)
        self.wait_until_done(1)
        self.article(0).find_element(By.CSS_SELECTOR, "button.copy").click()
        self.wait_for(lambda: "copied" in self.status(), 30, "the copy")
        self.assertEqual(self.status(), "The listing of quiz.tst is copied.")
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0])")
        self.assertEqual(copied, self.command_listing(quiz).decode("cp1251"))

    def test_save_every_listing_in_a_folder(self):
        # The folder the user would pick is one of the origin's own storage.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.showDirectoryPicker = async () => {
              const root = await navigator.storage.getDirectory();
              return root.getDirectoryHandle('picked', {create: true});
            };"""})
        quiz = self.example()
        paths = [quiz, self.example("quiz.part2.tst"), self.example("a:b?.tst")]
        self.open_page(self.serve())
        # A listing of the name there already is replaced.
        self.driver.execute_async_script("""
            (async () => {
              const root = await navigator.storage.getDirectory();
              const folder = await root.getDirectoryHandle('picked', {create: true});
              const old = await (await folder.getFileHandle('quiz.txt', {create: true}))
                .createWritable();
              await old.write('an older listing, longer than the new one ' + 'x'.repeat(600));
              await old.close();
            })().then(arguments[0]);""")
        self.give_files(*paths)
        self.wait_until_done(3)
        expected = self.command_listing(quiz)
        save = self.driver.find_element(By.CSS_SELECTOR, "button.save-folder")
        for format, names, data in [
                ("original", ["quiz.txt", "quiz (2).txt", "a_b_.txt"], expected),
                ("utf-8", ["quiz.utf-8.txt", "quiz.utf-8 (2).txt", "a_b_.utf-8.txt"],
                 expected.decode("cp1251").encode("utf-8"))]:
            with self.subTest(format):
                self.driver.find_element(By.CSS_SELECTOR, f"input[value={format}]").click()
                save.click()
                self.wait_for(lambda: "saved" in self.status(), 30, "the folder")
                self.assertEqual(self.status(), "3 listings are saved in picked.")
                saved = self.folder_files("picked")
                for name in names:
                    self.assertEqual(saved[name], data, name)
        self.assertEqual(sorted(saved), sorted(
            ["quiz.txt", "quiz (2).txt", "a_b_.txt",
             "quiz.utf-8.txt", "quiz.utf-8 (2).txt", "a_b_.utf-8.txt"]))

    def test_without_a_folder_picker_the_zip_stands_alone(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "delete window.showDirectoryPicker;"})
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "button.save-folder"), [])
        self.assertEqual(self.zip_names(), ["quiz.txt"])


if __name__ == "__main__":
    unittest.main()
