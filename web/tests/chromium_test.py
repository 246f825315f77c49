"""The page in headless Chromium: its listings against the command's, the
charset switch, the names it saves under, the zip, a large file, files that
look like no test file, no network request, the core loaded when it is
needed, its languages, and axe-core's report. See browser.py for the
setting."""
import io
import json
import os
import pathlib
import re
import subprocess
import time
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from browser import PAGE, PageTest, digest

PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806"
                    "0000001f15c4890000000d4944415478da63f8cf00000301010018dd8db4"
                    "0000000049454e44ae426082")


class Conversion(PageTest):

    def test_example_listing_is_the_commands(self):
        quiz = self.example()
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        expected = self.command_listing(quiz)
        article = self.article(0)
        self.assertEqual(
            article.find_element(By.CSS_SELECTOR, "pre.listing").text,
            expected.decode("cp1251").replace("\r\n", "\n").rstrip("\n"))
        button = article.find_element(By.CSS_SELECTOR, ".actions button.download")
        self.assertEqual(button.text, "Download quiz.txt")
        self.assertEqual(self.download(button, "quiz.txt"), expected)
        self.assertEqual(self.console_errors(), [])

    def test_lines_are_marked_by_rule(self):
        quiz = self.write_input("marks.tst", (
            "Title=One\r\nQuestionLine=a\r\n[Question]\r\nQuestionLine=   \r\n"
            "[End]\r\nQuestionLine=lost\r\n").encode("cp1251"))
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        lines = self.js("return [...document.querySelectorAll('ol.lines li')]"
                        ".map(li => [li.className, li.textContent])")
        self.assertEqual([c for c, _ in lines], [
            "rule-title", "rule-question-line", "rule-boundary",
            "rule-question-line dropped", "rule-boundary dropped",
            "rule-question-line dropped"])
        self.assertIn("Question line, question 1", lines[1][1])
        self.assertIn("Closes question 1", lines[2][1])
        self.assertIn("no [Question] or [End] line closes", lines[5][1])

    def test_findings_stand_at_their_lines(self):
        # The conversion's own findings come first; the check of the whole
        # file then adds those only it finds (a marker in other letters,
        # quoted in the charset chosen) and puts them all in line order.
        # The runs of spaces that a finding quotes are shown as they are.
        quiz = self.write_input("findings.tst", (
            "Title=One\r\nQuestionLine=a\r\nTitle=Two\r\n[Question]\r\n"
            "[question]   Ж\r\nQuestionLine=lost\r\n").encode("cp1251"))
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        self.wait_for(lambda: self.article(0).get_attribute("data-checked"),
                      60, "the check")
        self.assertEqual(self.article(0).get_attribute("data-checked"), "yes")
        listed = self.js("return [...document.querySelectorAll("
                         "'section.findings li')].map(li => li.innerText)")
        self.assertEqual(len(listed), 3, listed)
        self.assertTrue(listed[0].startswith("Line 3 Warning: because of this title"))
        self.assertTrue(listed[0].endswith("[title-in-question]"))
        self.assertEqual(listed[1], 'Line 5 Warning: "[question]   Ж" is ignored: '
                         'a marker works only with its capital and small letters as in '
                         '"[Question]" [marker-case]')
        self.assertTrue(listed[2].startswith("Line 6 Warning: the question begun"))
        self.js("document.querySelector('details').open = true")
        at_lines = self.js("return [...document.querySelectorAll("
                           "'ol.lines li .finding')].map(s => "
                           "[s.parentElement.id, s.innerText])")
        self.assertEqual([i.rsplit("-", 1)[1] for i, _ in at_lines], ["3", "5", "6"])
        self.assertEqual([words for _, words in at_lines],
                         [item.split(" ", 2)[2] for item in listed])
        # What the command's --check says, word for word.
        check = subprocess.run(
            [os.environ["TST2TXT_CLI"], "--check", "-e", "windows-1251", str(quiz)],
            capture_output=True, text=True)
        told = [line.split(": ", 2)[2] for line in check.stderr.splitlines()]
        self.assertEqual([item.split(" ", 3)[3] for item in listed], told)

    def test_a_byte_order_mark_is_told_as_the_command_tells_it(self):
        # Three bytes of the first line to the rules: "Title=x" gives "le=x".
        quiz = self.write_input(
            "bom.tst", b"\xef\xbb\xbfTitle=x\r\nQuestionLine=q\r\n[End]\r\n")
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        self.wait_for(lambda: self.article(0).get_attribute("data-checked"),
                      60, "the check")
        listed = self.js("return [...document.querySelectorAll("
                         "'section.findings li')].map(li => li.textContent)")
        self.assertEqual(len(listed), 1, listed)
        self.assertTrue(listed[0].startswith("Line 1 Warning: this file starts "
                                             "with a UTF-8 byte-order mark"))
        self.assertTrue(listed[0].endswith("[utf-8-bom]"))
        check = subprocess.run([os.environ["TST2TXT_CLI"], "--check", str(quiz)],
                               capture_output=True, text=True)
        told = [line.split(": ", 2)[2] for line in check.stderr.splitlines()]
        self.assertEqual([item.split(" ", 3)[3] for item in listed], told)

    def test_each_file_is_read_in_its_own_charset(self):
        # UTF-8 where the file starts with its byte-order mark or reads as
        # UTF-8 with letters beyond ASCII, else the default; each card's
        # own choice, and the default, change what is shown and the UTF-8
        # downloads, never the listing as the programs write it.
        cases = [  # the file, its charset as found, its listing's codec
            (self.example(), "windows-1251", "cp1251"),
            (self.write_input("bom.tst", "\ufeffTitle=Тест\r\n[Question]\r\n"
                              "QuestionLine=Що?\r\n[End]\r\n".encode()), "utf-8", "utf-8"),
            (self.write_input("utf8.tst", "Title=Тест\r\nQuestionLine=Що?\r\n"
                              "[End]\r\n".encode()), "utf-8", "utf-8"),
            (self.write_input("ascii.tst", b"Title=Test\r\nQuestionLine=Why?\r\n"
                              b"[End]\r\n"), "windows-1251", "cp1251"),
        ]
        paths = [path for path, _, _ in cases]
        expected = [self.command_listing(path) for path in paths]
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(len(paths))

        def charsets():
            return self.js("return [...document.querySelectorAll("
                           "'article.file select')].map(s => s.value)")

        def shown():
            return self.js("return [...document.querySelectorAll("
                           "'article.file pre.listing')].map(p => p.textContent)")
        self.assertEqual(charsets(), [charset for _, charset, _ in cases])
        codecs = [codec for _, _, codec in cases]
        self.assertEqual(shown(), [e.decode(c) for e, c in zip(expected, codecs)])
        self.assertIn("byte-order mark", self.article(1).find_element(
            By.CSS_SELECTOR, ".charset").text)
        Select(self.article(0).find_element(By.CSS_SELECTOR, "select")).select_by_value(
            "koi8-r")
        codecs[0] = "koi8_r"
        self.assertEqual(shown(), [e.decode(c) for e, c in zip(expected, codecs)])
        # The default reaches the files that follow it, and no other.
        Select(self.driver.find_element(By.ID, "charset")).select_by_value("ibm866")
        codecs[3] = "cp866"
        self.assertEqual(charsets(), ["koi8-r", "utf-8", "utf-8", "ibm866"])
        self.assertEqual(shown(), [e.decode(c) for e, c in zip(expected, codecs)])
        self.assertEqual(self.download(self.article(0).find_element(
            By.CSS_SELECTOR, ".actions button.download"), "quiz.txt"), expected[0])
        self.driver.find_element(By.CSS_SELECTOR, "input[value=utf-8]").click()
        in_utf8 = [e.decode(c).encode() for e, c in zip(expected, codecs)]
        names = [path.with_suffix(".utf-8.txt").name for path in paths]
        for i, name in enumerate(names):
            self.assertEqual(self.download(self.article(i).find_element(
                By.CSS_SELECTOR, ".actions button.download"), name), in_utf8[i], name)
        data = self.download(self.driver.find_element(By.ID, "download-all"),
                             "listings.utf-8.zip")
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            self.assertEqual([archive.read(name) for name in names], in_utf8)
        # The default is kept for the next visit.
        self.driver.refresh()
        self.assertEqual(self.js("return document.getElementById('charset').value"),
                         "ibm866")

    def test_charset_switch_and_utf8_download(self):
        quiz = self.example()
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        expected = self.command_listing(quiz)
        for charset, codec in [("koi8-r", "koi8_r"), ("ibm866", "cp866"),
                               ("windows-1251", "cp1251")]:
            Select(self.driver.find_element(By.ID, "charset")).select_by_value(charset)
            self.assertEqual(self.js("return document.querySelector("
                                     "'pre.listing').textContent"),
                             expected.decode(codec), charset)
        # Named apart from the listing as the programs write it, so that the
        # two can sit in one folder.
        self.driver.find_element(By.CSS_SELECTOR, "input[value=utf-8]").click()
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button.download")
        self.assertEqual(button.text, "Download quiz.utf-8.txt")
        self.assertEqual(self.download(button, "quiz.utf-8.txt"),
                         expected.decode("cp1251").encode("utf-8"))

    def test_charsets_offered_are_those_the_command_takes(self):
        # A charset of more bytes a character would show a listing that
        # tst2txt -e refuses to write, its markers maybe cut from trail bytes.
        self.open_page()
        offered = self.js("return [...document.querySelectorAll("
                          "'#charset option')].map(o => o.value)")
        self.assertIn("windows-1251", offered)
        quiz = self.example()
        for charset in offered:
            taken = subprocess.run([os.environ["TST2TXT_CLI"], "-c", "-e", charset,
                                    str(quiz)], env={**os.environ, "LANGUAGE": "en"},
                                   capture_output=True)
            if taken.returncode == 2 and b"unknown charset" in taken.stderr:
                continue  # a name of the browser's alone (x-mac-cyrillic)
            self.assertEqual(taken.returncode, 0, (charset, taken.stderr))

    def test_many_files_give_one_zip_of_the_commands_listings(self):
        quiz = self.example()
        twin = self.example("quiz.part2.tst")  # the same listing name
        # A Ctrl-Z ends the input, however far in it lies.
        other = self.write_input("other.tst", b"Title=Other\r\n[Question]\r\n"
                                 b"QuestionLine=Why?\r\n[End]\r\n" * 40 +
                                 b"Title=Cut\x1a here\r\nTitle=Gone\r\n")
        self.open_page()
        self.give_files(quiz, twin, other)
        self.wait_until_done(3)
        data = self.download(self.driver.find_element(By.ID, "download-all"),
                             "listings.zip")
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            self.assertEqual(archive.namelist(),
                             ["quiz.txt", "quiz (2).txt", "other.txt"])
            for name, path in zip(archive.namelist(), [quiz, twin, other]):
                self.assertEqual(archive.read(name), self.command_listing(path))

    def test_large_file_shows_progress_and_finishes(self):
        path = self.folder / "in" / "large.tst"
        path.parent.mkdir(exist_ok=True)
        subprocess.run([os.environ["TST2TXT_GENERATE"], "answer-heavy",
                        "65536K", str(path)], check=True)
        self.inputs[path] = digest(path)
        self.open_page()
        self.give_files(path)
        seen = set()

        def finished():
            value = self.js("const p = document.querySelector('progress');"
                            "return p && !p.parentElement.hidden ? p.value : -1")
            if 0 < value < 100:
                seen.add(value)
            return self.states() == ["done"]
        self.wait_for(finished, 180, "the large file")
        self.assertTrue(seen, "no progress was shown")
        expected = self.command_listing(path)
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button.download")
        self.assertEqual(self.download(button, "large.txt", 120), expected)

    def check_findings(self):
        """The (line, name) of each finding the page lists, once the check
        of the whole file is done."""
        self.wait_for(lambda: all(a.get_attribute("data-checked") for a in
                                  self.driver.find_elements(
                                      By.CSS_SELECTOR, "article.file")),
                      60, "the checks")
        return self.js(
            "return [...document.querySelectorAll('article.file')].map(a => "
            "[...a.querySelectorAll('section.findings li')].map(li => "
            "[+li.textContent.split(' ')[1], li.textContent.match(/\\[([^\\]]*)\\]$/)[1]]))")

    def command_findings(self, path):
        """The (line, name) of each finding of the command's --check."""
        check = subprocess.run([os.environ["TST2TXT_CLI"], "--check", str(path)],
                               capture_output=True, text=True, errors="replace")
        return [[int(line[len(str(path)) + 1:].split(":", 1)[0]),
                 line.rsplit("[", 1)[1].rstrip("]")]
                for line in check.stderr.splitlines()]

    def test_every_file_the_command_converts_is_converted(self):
        # To the same bytes and with the same findings; a file that looks
        # binary is warned of beside its listing.
        text = "[Question]\r\nQuestionLine=Что?\r\n[End]\r\n"
        example = pathlib.Path(os.environ["TST2TXT_EXAMPLE"]).read_bytes()
        cases = [  # name, bytes, warned of as binary
            ("zeros.tst", example + bytes(16), True),
            ("picture.png", PNG, True),
            ("empty.tst", b"", False),
            ("wide.tst", text.encode("utf-16"), False),
            ("wide-no-bom.tst", text.encode("utf-16-le"), False),
        ]
        paths = [self.write_input(name, data) for name, data, _ in cases]
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(len(cases))
        self.assertEqual(self.states(), ["done"] * len(cases))
        findings = self.check_findings()
        for i, ((name, _, binary), path) in enumerate(zip(cases, paths)):
            article = self.article(i)
            warning = article.find_element(By.CSS_SELECTOR, ".file-warning")
            self.assertEqual(warning.is_displayed(), binary, name)
            if binary:
                self.assertIn("NUL bytes", warning.text)
            self.assertEqual(findings[i], self.command_findings(path), name)
            listing = pathlib.Path(path).with_suffix(".txt").name
            button = article.find_element(By.CSS_SELECTOR, ".actions button.download")
            self.assertEqual(self.download(button, listing),
                             self.command_listing(path), name)
        self.assertIn("empty", self.article(2).find_element(
            By.CSS_SELECTOR, "pre.listing + .note").text)
        for utf16 in findings[3:]:
            self.assertIn([1, "utf-16"], utf16)

    def test_findings_past_the_lines_shown(self):
        # More lines than the line view shows: a finding there is quoted
        # but not linked, and the Ctrl-Z is told at its own line.
        shown = 2000  # kLinesShown
        quiz = self.write_input("long.tst", (
            "Title=  Lots\r\n" + "Answer=x\r\n" * (shown + 48) +
            "[question] late\r\n" + "Answer=y\r\n" * 50 +
            "Title=Cut\x1a here\r\n").encode("cp1251"))
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        told = self.command_findings(quiz)
        self.assertEqual(told, [[shown + 50, "marker-case"], [shown + 101, "ctrl-z"]])
        self.assertEqual(self.check_findings(), [told])
        links = self.js("return [...document.querySelectorAll("
                        "'section.findings li')].map(li => {"
                        "const a = li.querySelector('a');"
                        "return a && !!document.getElementById(a.hash.slice(1))})")
        self.assertEqual(links, [None, None])  # neither line is shown
        self.assertEqual(self.js("return document.querySelectorAll("
                                 "'ol.lines li').length"), shown)
        note = self.js("return document.querySelector('details p.note').textContent")
        self.assertIn(f"A Ctrl-Z on line {shown + 101} ends the input", note)

    def test_saved_names_every_system_can_hold(self):
        # What the programs name a listing, but for what a browser will not
        # save (a name that starts with a dot) and what Windows cannot hold,
        # both in a download of its own and in the zip. A page of its own
        # for each format: Chromium drops a download that a page starts
        # when it has started ten in the second before.
        quiz = self.example()
        paths = [self.example(name) for name in (".hidden.tst", "a:b?.tst",
                                                 "CON.tst", "тест.tst")]
        original = ["quiz.txt", "_.txt", "a_b_.txt", "_CON.txt", "тест.txt"]
        in_zip = ["quiz.txt", ".txt", "a_b_.txt", "_CON.txt", "тест.txt"]
        utf8 = ["quiz.utf-8.txt", "_.utf-8.txt", "a_b_.utf-8.txt",
                "_CON.utf-8.txt", "тест.utf-8.txt"]
        in_utf8_zip = ["quiz.utf-8.txt", ".utf-8.txt", "a_b_.utf-8.txt",
                       "_CON.utf-8.txt", "тест.utf-8.txt"]
        expected = self.command_listing(quiz)
        for format, names, zip_name, zipped, data in [
                ("original", original, "listings.zip", in_zip, expected),
                ("utf-8", utf8, "listings.utf-8.zip", in_utf8_zip,
                 expected.decode("cp1251").encode("utf-8"))]:
            self.open_page()
            self.give_files(quiz, *paths)
            self.wait_until_done(5)
            self.driver.find_element(
                By.CSS_SELECTOR, f"input[value={format}]").click()
            for i, name in enumerate(names):
                button = self.article(i).find_element(
                    By.CSS_SELECTOR, ".actions button.download")
                self.assertEqual(button.text, "Download " + name)
                self.assertEqual(self.download(button, name), data, name)
            archive = self.download(
                self.driver.find_element(By.ID, "download-all"), zip_name)
            with zipfile.ZipFile(io.BytesIO(archive)) as archive:
                self.assertEqual(archive.namelist(), zipped)
                for name in zipped:
                    self.assertEqual(archive.read(name), data, name)

    def test_downloads_asked_for_in_a_quick_run_arrive_or_are_named(self):
        # Fifteen download buttons clicked in a quick run, where Chromium
        # drops a page's downloads past ten a second: each listing arrives,
        # or the status line names it and offers the zip; one named there
        # arrives when asked for again, and the zip holds them all.
        names = [f"q{n}.txt" for n in range(1, 16)]
        paths = [self.write_input(name.replace(".txt", ".tst"),
                                  f"Title=Test {name}\r\n".encode()) for name in names]
        self.height = 8000  # every button in sight, none scrolled to
        self.start_browser(self.language)
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(len(paths))
        self.check_findings()  # and the page's layout settled
        buttons = self.driver.find_elements(By.CSS_SELECTOR, ".actions button.download")
        clicks = ActionChains(self.driver, duration=0)  # 20 ms apart
        for button in buttons:
            clicks.click(button).pause(0.02)
        clicks.perform()

        def arrived():
            return {p.name for p in self.downloads.iterdir()
                    if not p.name.endswith(".crdownload")}

        def named():
            return set(re.findall(r"q\d+\.txt",
                                  self.driver.find_element(By.ID, "status").text))

        self.wait_for(lambda: arrived() | named() >= set(names), 30,
                      "each download, or its name in the status line")
        told = sorted(named(), key=names.index)
        self.assertEqual(arrived() & set(told), set())
        self.assertEqual(arrived() | set(told), set(names))
        # Ten a second are never held back.
        self.assertLessEqual(set(names[:10]), arrived())
        if told:
            self.assertIn("zip", self.driver.find_element(By.ID, "status").text)
        listings = {name: self.command_listing(path) for name, path in zip(names, paths)}
        for name in arrived():
            self.assertEqual((self.downloads / name).read_bytes(), listings[name], name)
            (self.downloads / name).unlink()
        time.sleep(1.2)  # what the status line asks: again, in a moment
        for name in told:
            self.assertEqual(self.download(buttons[names.index(name)], name),
                             listings[name], name)
            self.assertNotIn(name, named())
        data = self.download(self.driver.find_element(By.ID, "download-all"),
                             "listings.zip")
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            self.assertEqual(archive.namelist(), names)
            for name in names:
                self.assertEqual(archive.read(name), listings[name], name)
        self.assertEqual(self.console_errors(), [])

    def test_a_download_ready_after_another_waits_for_a_press(self):
        # Three listings asked for in UTF-8, which the worker makes, ready
        # one after another with no press between them: the first arrives;
        # the others would come behind Chromium's question whether the page
        # may download multiple files (headless Chromium asks none), so the
        # status line names them, and each arrives when asked for again.
        names = ["a.utf-8.txt", "b.utf-8.txt", "c.utf-8.txt"]
        paths = [self.write_input(name[0] + ".tst", f"Title={name}\r\n".encode())
                 for name in names]
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(len(paths))
        self.check_findings()
        self.driver.find_element(By.CSS_SELECTOR, "input[value=utf-8]").click()
        # The worker's listings in UTF-8 are held until every button is
        # clicked.
        self.js("const answer = ask; window.held = [];"
                "ask = (task, ...rest) => task !== 'utf8' ? answer(task, ...rest) :"
                "  new Promise((resolve) => held.push(() => resolve(answer(task, ...rest))));"
                "window.release = () => { ask = answer; held.forEach((go) => go()); };")
        buttons = self.driver.find_elements(By.CSS_SELECTOR, ".actions button.download")
        for button in buttons:
            button.click()
        self.wait_for(lambda: self.js("return held.length") == len(names), 30,
                      "the clicks")
        self.js("release()")

        def named():
            return re.findall(r"[abc]\.utf-8\.txt",
                              self.driver.find_element(By.ID, "status").text)

        self.wait_for(lambda: named() == names[1:], 30, "the status line")
        self.assertIn("zip", self.driver.find_element(By.ID, "status").text)
        listings = [self.command_listing(path).decode("cp1251").encode("utf-8")
                    for path in paths]
        self.wait_for((self.downloads / names[0]).exists, 30, "the first download")
        self.assertEqual((self.downloads / names[0]).read_bytes(), listings[0])
        self.assertEqual(sorted(p.name for p in self.downloads.iterdir()), names[:1])
        for i in (1, 2):
            self.assertEqual(self.download(buttons[i], names[i]), listings[i])
            self.assertEqual(named(), names[i + 1:])
        self.assertEqual(self.driver.find_element(By.ID, "status").text,
                         "3 files done.")
        self.assertEqual(self.console_errors(), [])

class Views(PageTest):

    def test_line_view_tells_each_thing_once_and_marks_the_line_followed(self):
        quiz = self.write_input("lines.tst", (
            "Title=\r\nTitle=Рослини\r\n[question] рослини\r\nQuestionLine=Що?\r\n"
            "[Question]\r\n[End]\r\nAnswer=1\r\nAnswer=2\r\nQuestionLine=загублене\r\n"
            ).encode("cp1251"))
        self.open_page()
        self.give_files(quiz)
        self.wait_until_done(1)
        self.wait_for(lambda: self.article(0).get_attribute("data-checked"),
                      60, "the check")
        self.js("document.querySelector('details').open = true")
        lines = self.js(
            "return [...document.querySelectorAll('ol.lines li')].map(li => ({"
            "text: li.textContent, innerText: li.innerText,"
            "told: [...li.querySelectorAll('.why, .finding')]"
            "  .filter(e => e.getClientRects().length).map(e => e.textContent),"
            "finding: li.querySelector('.finding')?.textContent}))")
        for number, line in enumerate(lines, 1):
            with self.subTest(line=number):
                # One thing told of each line: what the rules did, or the
                # finding that says it and how to mend it.
                self.assertLessEqual(len(line["told"]), 1, line)
                if line["finding"]:
                    for text in (line["text"], self.js(
                            "return document.querySelectorAll('ol.lines li')"
                            "[arguments[0]].innerText", number - 1)):
                        at = text.index(line["finding"])
                        self.assertRegex(text[at - 1], r"\s", text)
        self.assertEqual([n for n, line in enumerate(lines, 1) if line["finding"]],
                         [1, 3, 9])
        self.js("document.querySelector('details').open = false")
        link = self.driver.find_element(By.CSS_SELECTOR, "section.findings li:last-child a")
        self.assertEqual(link.text, "Line 9")
        link.click()
        marked = self.js(
            "const items = [...document.querySelectorAll('ol.lines li')];"
            "const look = (li) => getComputedStyle(li).backgroundColor + "
            "getComputedStyle(li).outlineStyle;"
            "const r = items[8].getBoundingClientRect();"
            "return {open: document.querySelector('details').open,"
            "seen: r.top >= 0 && r.bottom <= innerHeight,"
            "marked: look(items[8]) !== look(items[7]) && look(items[7]) === look(items[6])}")
        self.assertEqual(marked, {"open": True, "seen": True, "marked": True})

    def test_odd_files_are_told_what_they_look_like(self):
        def zipped(*names):
            data = io.BytesIO()
            with zipfile.ZipFile(data, "w") as archive:
                for name in names:
                    archive.writestr(name, "<x/>")
            return data.getvalue()
        cases = [  # name, bytes, words of what the page says it is
            ("picture.tst", PNG, "PNG picture"),
            ("photo.tst", bytes.fromhex("ffd8ffe000104a46494600010100000100010000"), "JPEG"),
            ("paper.tst", b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n", "PDF"),
            ("archive.tst", zipped("quiz.tst"), "zip archive"),
            ("letter.tst", zipped("[Content_Types].xml", "word/document.xml"), "Word"),
            ("sheet.tst", zipped("[Content_Types].xml", "xl/workbook.xml"), "Excel"),
            ("slides.tst", zipped("[Content_Types].xml", "ppt/presentation.xml"),
             "PowerPoint"),
            ("old.tst", bytes.fromhex("d0cf11e0a1b11ae1") + bytes(504), "Office"),
            ("program.tst", b"MZ\x90\x00\x03\x00\x00\x00\x04\x00" + bytes(54) +
             b"This program cannot be run in DOS mode.", "Windows program"),
        ]
        nul = self.write_input("nul.tst", b"Title=x\r\nQuestionLine=a\0b\r\n[End]\r\n")
        paths = [self.write_input(name, data) for name, data, _ in cases]
        self.open_page()
        self.give_files(nul, *paths)
        self.wait_until_done(len(paths) + 1)
        self.wait_for(lambda: all(a.get_attribute("data-checked") for a in
                                  self.driver.find_elements(By.CSS_SELECTOR, "article.file")),
                      60, "the checks")
        self.js("for (const d of document.querySelectorAll('details')) d.open = true")
        warning = self.article(0).find_element(By.CSS_SELECTOR, ".file-warning")
        self.assertIn("NUL bytes, the first on line 2", warning.text)
        self.assertIn("a\u2400b", self.article(0).find_element(
            By.CSS_SELECTOR, "ol.lines li:nth-child(2)").text)
        for i, (name, _, kind) in enumerate(cases, 1):
            with self.subTest(name):
                article = self.article(i)
                warning = article.find_element(By.CSS_SELECTOR, ".file-warning")
                self.assertIn(kind, warning.text)
                self.assertIn("not a test file", warning.text)
                # Nothing of what a test file's lines would be told.
                self.assertNotIn("Ctrl-Z", article.text)
                self.assertEqual([e.tag_name for e in article.find_elements(
                    By.CSS_SELECTOR, "pre, details, section.findings") if e.is_displayed()], [])
                self.assertTrue(article.find_element(
                    By.CSS_SELECTOR, ".actions button.download").is_displayed())


class Privacy(PageTest):

    def test_no_network_request_from_disk(self):
        quiz = self.example()
        self.open_page()
        self.give_files(quiz, self.example("again.tst"))
        self.wait_until_done(2)
        self.download(self.driver.find_element(By.ID, "download-all"),
                      "listings.zip")
        self.assert_only_local_requests()
        self.assertEqual(self.console_errors(), [])

    def test_served_by_a_static_host_it_asks_for_its_own_files_only(self):
        quiz = self.example()
        self.open_page(self.serve())
        self.give_files(quiz)
        self.wait_until_done(1)
        self.assertEqual(self.states(), ["done"])
        self.assert_only_local_requests(self.origin)
        self.assertEqual(self.console_errors(), [])


class Loading(PageTest):
    """The core (worker-source.js, most of what the page loads) comes only
    when the page is about to need it, so that the page is drawn and ready
    without it."""

    def core_requests(self):
        return [url for url in self.requests() if url.endswith("/worker-source.js")]

    def test_the_core_comes_at_the_first_file_or_press(self):
        self.open_page()
        self.assertEqual(self.core_requests(), [])
        self.give_files(self.example())
        self.wait_until_done(1)
        self.give_files(self.example("again.tst"))
        self.wait_until_done(2)
        self.assertEqual(self.states(), ["done", "done"])
        self.assertEqual(len(self.core_requests()), 1)
        # A press anywhere on the page, which may be on its way to the
        # file chooser, fetches it before a file is given.
        self.open_page()
        self.assertEqual(self.core_requests(), [])
        ActionChains(self.driver).click(self.driver.find_element(By.TAG_NAME, "h1")).perform()
        self.wait_for(lambda: self.js("return typeof TST2TXT_WORKER_SOURCE") == "string")
        self.assertEqual(len(self.core_requests()), 1)

    def test_a_core_that_did_not_come_is_told_and_asked_for_again(self):
        self.open_page(self.serve())
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/worker-source.js"]})
        self.give_files(self.example())
        self.wait_until_done(1)
        self.assertEqual(self.states(), ["refused"])
        self.assertEqual(self.article(0).find_element(By.CSS_SELECTOR, ".problem").text,
                         "The conversion failed. A part of this page (worker-source.js) could "
                         "not be loaded: reload the page.")
        self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
        self.give_files(self.example("again.tst"))
        self.wait_until_done(2)
        self.assertEqual(self.states(), ["refused", "done"])


class Access(PageTest):

    def run_axe(self):
        self.driver.set_script_timeout(60)
        with open(os.environ["TST2TXT_AXE"], encoding="utf-8") as axe:
            self.js(axe.read())
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then(r => done(r.violations.map("
            "v => ({id: v.id, impact: v.impact, nodes: v.nodes.map("
            "n => n.target.join(' ') + ': ' + n.failureSummary)}))));")

    def test_axe_finds_no_serious_violation(self):
        # The second file shows the warning of NUL bytes and why the name
        # it is saved under is not the listing's; the page in each of its
        # languages.
        binary = self.write_input(".hidden.tst", b"Title=x\r\n\0")
        for language in ("en", "uk"):
            with self.subTest(language):
                self.start_browser(language)
                self.open_page()
                self.give_files(self.example(), binary)
                self.wait_until_done(2)
                self.assertEqual(self.js("return document.documentElement.lang"), language)
                self.js("document.querySelector('details').open = true")
                violations = self.run_axe()
                print("axe-core, %s:" % language,
                      json.dumps([{**v, "nodes": len(v["nodes"])} for v in violations])
                      if violations else "no violations")
                self.assertEqual([v for v in violations
                                  if v["impact"] in ("serious", "critical")], [])

    def test_axe_finds_nothing_before_or_after_every_kind_of_file(self):
        # A listing, no listing, findings, a binary file; each language, on
        # a phone and a laptop, the line view open.
        paths = [self.example(), self.write_input("odd.tst", b"[question]\r\n"),
                 self.write_input("findings.tst", b"Title=\r\nQuestionLine=q\r\n"),
                 self.write_input("picture.tst", PNG),
                 self.write_input("nul.tst", b"Title=x\r\n\0\r\n")]
        for language in ("en", "uk"):
            self.start_browser(language)
            for width, height in [(390, 844), (1280, 720)]:
                with self.subTest(language=language, width=width):
                    self.set_screen(width, height)
                    self.open_page()
                    self.assertEqual(self.run_axe(), [], "before")
                    self.give_files(*paths)
                    self.wait_until_done(len(paths))
                    self.wait_for(lambda: all(
                        a.get_attribute("data-checked") for a in self.driver.find_elements(
                            By.CSS_SELECTOR, "article.file")), 60, "the checks")
                    self.js("for (const d of document.querySelectorAll('details')) "
                            "d.open = true")
                    self.assertEqual(self.run_axe(), [], "after")

    def test_keyboard_reaches_every_control(self):
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.driver.find_element(By.TAG_NAME, "body").click()
        reached = []
        for _ in range(20):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            active = self.driver.switch_to.active_element
            reached.append(active.get_attribute("id") or active.tag_name +
                           ":" + (active.get_attribute("value") or active.text))
        for wanted in ["files", "charset", "input:original", "download-all",
                       "button:Download quiz.txt", "pre:"]:
            self.assertTrue(any(r.startswith(wanted) for r in reached),
                            f"{wanted} not reached by Tab: {reached}")
        # Enter on the focused download button downloads.
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button.download")
        self.js("arguments[0].focus()", button)
        path = self.downloads / "quiz.txt"
        button.send_keys(Keys.ENTER)
        self.wait_for(path.exists, 30, "the download")


# A test file for each finding, in the windows-1251 that the page reads by
# default.
EVERY_FINDING = [
    ("unclosed.tst", "Title=T\r\nQuestionLine=q\r\n".encode()),
    ("title.tst", "QuestionLine=q\r\nTitle=T\r\n".encode()),
    ("lf.tst", "Title=T\nQuestionLine=q\n".encode()),
    ("start.tst", "  Title=Тест\r\n".encode("cp1251")),
    ("case.tst", ("[question]\r\ntitle=\tQ" + "я" * 60 + "\r\n").encode("cp1251")),
    ("ctrl-z.tst", "Title=T\r\n\x1aTitle=U\r\n".encode()),
    ("wide.tst", "Title=T\r\n".encode("utf-16")),
    ("two.tst", "Title=A [End]\r\n".encode()),
    ("empty.tst", "Title=\r\nQuestionLine=\r\n[End]\r\n".encode()),
]
CYRILLIC = re.compile("[а-щьюяєіїґ]", re.IGNORECASE)
# The words that a Ukrainian text keeps as they are.
KEPT_WORDS = re.compile(r"Ctrl-Z|UTF-\d+|ANSI|Windows-1251|CR|LF|\[Question\]|\[End\]")


class Languages(PageTest):
    language = "uk"

    def listed_findings(self):
        self.wait_for(lambda: all(a.get_attribute("data-checked") for a in
                                  self.driver.find_elements(
                                      By.CSS_SELECTOR, "article.file")),
                      60, "the checks")
        return self.js("return [...document.querySelectorAll("
                       "'section.findings li')].map(li => li.innerText)")

    def test_page_speaks_the_browsers_language(self):
        # Chromium started in Ukrainian: every text the page writes is
        # Ukrainian, a count in the form of its number, the document says
        # so; in English, English.
        quiz = self.example()
        expected = {
            "uk": ["Файли тестів", "Виберіть один або кілька файлів тестів",
                   "Завантажити quiz.txt", "quiz.tst (563 байти)",
                   "Рядок 1 Попередження: «[question]» пропущено"],
            "en": ["Test files", "Choose one or more test files", "Download quiz.txt",
                   "quiz.tst (563 bytes)", 'Line 1 Warning: "[question]" is ignored'],
        }
        odd = self.write_input("odd.tst", b"[question]\r\n")
        for language, (heading, chooser, button, size, finding) in expected.items():
            with self.subTest(language):
                self.start_browser(language)
                self.open_page()
                self.give_files(quiz, odd)
                self.wait_until_done(2)
                self.assertEqual(self.js("return document.documentElement.lang"), language)
                self.assertEqual(self.driver.find_element(By.ID, "open-heading").text, heading)
                # The browser's own file button, in the browser's language,
                # is not seen: its label, in the page's, stands for it.
                self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "label[for=files]").text,
                                 chooser)
                self.assertLessEqual(self.driver.find_element(By.ID, "files").size["width"], 1)
                article = self.article(0)
                self.assertEqual(article.find_element(By.CSS_SELECTOR, "h3").text, size)
                self.assertEqual(article.find_element(
                    By.CSS_SELECTOR, ".actions button.download").text, button)
                self.assertTrue(self.listed_findings()[0].startswith(finding))
                # The description of the language's page, in its language.
                self.assertRegex(self.js(
                    "return document.querySelector('meta[name=description]').content"),
                    {"uk": CYRILLIC, "en": "^Turns test files"}[language])
                # The texts a screen reader is given, too.
                self.assertEqual(self.js("return document.getElementById("
                                         "'languages').getAttribute('aria-label')"),
                                 {"uk": "Мова", "en": "Language"}[language])
        plurals = self.js("return [1, 2, 5, 11, 21, 22, 25, 111, 1001].map(n => "
                          "format(ngettext('%d file done.', '%d files done.', n), n))")
        self.assertEqual(plurals, ["1 file done."] + [
            f"{n} files done." for n in (2, 5, 11, 21, 22, 25, 111, 1001)])
        self.driver.find_element(By.CSS_SELECTOR, "#languages button[lang=uk]").click()
        plurals = self.js("return [1, 2, 5, 11, 21, 22, 25, 111, 1001].map(n => "
                          "format(ngettext('%d file done.', '%d files done.', n), n))")
        self.assertEqual(plurals, [
            "Готово: 1 файл.", "Готово: 2 файли.", "Готово: 5 файлів.",
            "Готово: 11 файлів.", "Готово: 21 файл.", "Готово: 22 файли.",
            "Готово: 25 файлів.", "Готово: 111 файлів.", "Готово: 1001 файл."])

    def test_footer_links_to_the_licence(self):
        # The footer names the licence in the page's language and links to
        # its text, the project's LICENSE, in the page's folder.
        for language, text in (("uk", "Вільне програмне забезпечення за ліцензією MIT"),
                               ("en", "Free software under the MIT licence")):
            with self.subTest(language):
                self.start_browser(language)
                self.open_page()
                link = self.driver.find_element(By.CSS_SELECTOR, "footer a#licence")
                self.assertEqual(link.text, text)
                self.assertEqual(link.get_attribute("href"),
                                 PAGE.joinpath("LICENSE.txt").as_uri())
        licence = PAGE.joinpath("LICENSE.txt").read_text(encoding="utf-8")
        self.assertTrue(licence.startswith("MIT License\n"), licence[:40])

    def test_every_finding_is_told_in_each_language(self):
        # In English word for word as the command's --check tells it; in
        # Ukrainian in Ukrainian, with the same name, line and quote.
        paths = [self.write_input(name, data) for name, data in EVERY_FINDING]
        self.start_browser("en")
        self.open_page()
        self.give_files(*paths)
        self.wait_until_done(len(paths))
        english = self.listed_findings()
        told = []
        for path in paths:
            check = subprocess.run(
                [os.environ["TST2TXT_CLI"], "--check", "-e", "windows-1251", str(path)],
                capture_output=True, text=True)
            told += [re.sub(r"^[^:]*:(\d+): (warning|note): (.*)$",
                            lambda m: "Line %s %s: %s" % (
                                m[1], m[2].capitalize(), m[3]), line)
                     for line in check.stderr.splitlines()]
        self.assertEqual(english, told)
        self.assertEqual(len({item.rsplit("[", 1)[1] for item in english}), 9)
        self.driver.find_element(By.CSS_SELECTOR, "#languages button[lang=uk]").click()
        ukrainian = self.listed_findings()
        self.assertEqual(len(ukrainian), len(english))
        for en, uk in zip(english, ukrainian):
            line, name = en.split(" ")[1], en.rsplit(" ", 1)[1]
            self.assertTrue(uk.startswith(f"Рядок {line} "), uk)
            self.assertTrue(uk.endswith(" " + name), uk)
            quoted = re.findall(r'"([^"]*)"', en)
            self.assertEqual(re.findall("«([^»]*)»", uk), quoted, uk)
            words = KEPT_WORDS.sub("", re.sub("«[^»]*»", "", uk[:-len(name)]))
            self.assertRegex(words, CYRILLIC)
            self.assertNotRegex(words, "[A-Za-z]{2}", uk)

    def test_each_language_has_a_page_of_its_own(self):
        # Its texts are in its HTML, so that nothing moves as it loads, and
        # without scripts the page still reads, and says what it needs.
        pages = [("index.html", "en", "Test files", "tst2txt: test files to listings"),
                 ("index.uk.html", "uk", "Файли тестів", "tst2txt: переліки з файлів тестів")]
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        for name, language, heading, title in pages:
            with self.subTest(name):
                self.driver.get(PAGE.joinpath(name).as_uri())
                self.assertEqual(self.driver.find_element(By.TAG_NAME, "html")
                                 .get_attribute("lang"), language)
                self.assertEqual(self.driver.title, title)
                self.assertEqual(self.driver.find_element(By.ID, "open-heading").text, heading)
                for selector in ("#summary", "#files-label", "#about", "#charset option",
                                 "#languages button", "noscript p"):
                    self.assertTrue(self.driver.find_element(
                        By.CSS_SELECTOR, selector).text.strip(), selector)
                self.assertIn("JavaScript", self.driver.find_element(
                    By.CSS_SELECTOR, "noscript p").text)
                alternates = [(link.get_attribute("hreflang"),
                               link.get_attribute("href").rsplit("/", 1)[1])
                              for link in self.driver.find_elements(
                                  By.CSS_SELECTOR, "link[rel=alternate]")]
                self.assertEqual(alternates, [("en", "index.html"), ("uk", "index.uk.html"),
                                              ("x-default", "index.html")])
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        # With scripts, on a slow phone: no shift as the page loads; the
        # browser's language opens its page.
        for name, language, heading, title in pages:
            with self.subTest(language):
                self.start_browser(language)
                self.set_screen(390, 844)
                self.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 6})
                self.open_page()
                self.assertEqual(self.driver.current_url.rsplit("/", 1)[1], name)
                # Where the page is, its links to the others are made whole,
                # as search engines want them.
                self.assertEqual(self.js(
                    "return [...document.querySelectorAll('link[rel=alternate]')]"
                    ".map((link) => link.getAttribute('href'))"),
                    [PAGE.joinpath(page).as_uri()
                     for page in ("index.html", "index.uk.html", "index.html")])
                shift = self.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "new PerformanceObserver((list) => done(list.getEntries()"
                    "  .reduce((sum, e) => sum + e.value, 0)))"
                    "  .observe({type: 'layout-shift', buffered: true});"
                    "setTimeout(() => done(0), 1000);")
                self.assertLessEqual(shift, 0.02)
                self.assertEqual(self.driver.find_element(By.ID, "open-heading").text, heading)

    def test_switch_is_kept_for_the_next_visit(self):
        # English from the browser; the switch to Ukrainian redraws what is
        # shown and is kept after a reload, when the browser still says
        # English; and back.
        self.start_browser("en")
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.wait_for(lambda: self.article(0).get_attribute("data-checked"), 60, "the check")
        self.assertEqual(self.driver.find_element(By.ID, "status").text, "Converted quiz.tst.")
        switch = self.driver.find_elements(By.CSS_SELECTOR, "#languages button")
        self.assertEqual([(b.text, b.get_attribute("lang"), b.get_attribute("aria-pressed"))
                          for b in switch],
                         [("English", "en", "true"), ("Українська", "uk", "false")])
        switch[1].click()
        self.assertEqual(self.js("return document.documentElement.lang"), "uk")
        self.assertEqual(self.driver.find_element(By.ID, "status").text,
                         "Файл quiz.tst перетворено.")
        self.assertEqual(self.driver.find_element(
            By.CSS_SELECTOR, ".actions button.download").text, "Завантажити quiz.txt")
        self.assertEqual(self.driver.title, "tst2txt: переліки з файлів тестів")
        data = self.download(self.driver.find_element(By.ID, "download-all"),
                             "переліки.zip")
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            self.assertEqual(archive.namelist(), ["quiz.txt"])
        self.assertEqual(self.driver.find_element(By.ID, "status").text,
                         "Zip-архів готовий: 1 перелік.")
        for language, heading in [("uk", "Файли тестів"), ("en", "Test files")]:
            self.driver.refresh()
            self.wait_for(lambda: self.js(
                "return document.querySelectorAll('#charset option').length") > 0)
            self.assertEqual(self.js("return document.documentElement.lang"), language)
            self.assertEqual(self.driver.find_element(By.ID, "open-heading").text, heading)
            self.driver.find_element(By.CSS_SELECTOR, "#languages button[lang=en]").click()
        self.assert_only_local_requests()
        self.assertEqual(self.console_errors(), [])


class Phone(PageTest):
    width, height = 360, 740

    def test_nothing_spills_sideways_on_a_phone(self):
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.js("document.querySelector('details').open = true")
        self.assertLessEqual(
            self.js("return document.documentElement.scrollWidth"),
            self.js("return document.documentElement.clientWidth"))

    def test_nothing_is_wider_than_the_screen(self):
        # The charset lists name their charsets' languages at length
        # ("Windows-1250 (центральноєвропейські мови)"), as a file may
        # name itself and its findings quote its lines.
        paths = [self.example("a-test-file-whose-name-has-no-space-in-it-at-all.tst"),
                 self.write_input("odd.tst", b"[question] " + b"x" * 300 + b"\r\n")]
        for language in ("en", "uk"):
            self.start_browser(language)
            for width, height in [(320, 640), (390, 844), (1280, 720)]:
                with self.subTest(language=language, width=width):
                    self.set_screen(width, height)
                    self.open_page()
                    self.give_files(*paths)
                    self.wait_until_done(len(paths))
                    self.js("for (const d of document.querySelectorAll('details')) "
                            "d.open = true")
                    wide = self.js(
                        "const width = document.documentElement.clientWidth;"
                        "return [...document.querySelectorAll('body *')].filter(e => {"
                        "  const r = e.getBoundingClientRect();"
                        "  return r.width > 0 && (r.left < 0 || r.right > width + 0.5);"
                        "}).map(e => e.tagName + '#' + e.id + '.' + e.className + ' ' +"
                        "  Math.round(e.getBoundingClientRect().right) + ' > ' + width)")
                    self.assertEqual(wide, [])
                    self.assertLessEqual(
                        self.js("return document.documentElement.scrollWidth"),
                        self.js("return document.documentElement.clientWidth"))

    def test_a_chosen_file_is_brought_into_view(self):
        # On a phone the new card began below the screen, on a laptop below
        # the fold: it comes into view with the focus, and the status line
        # says what became of the file.
        paths = [self.example(), self.example("again.tst")]
        for width, height in [(390, 844), (1280, 720)]:
            with self.subTest(width=width):
                self.set_screen(width, height)
                self.open_page()
                for count, path in enumerate(paths, 1):
                    self.give_files(path)
                    self.wait_until_done(count)
                    card = self.js(
                        "const card = document.querySelectorAll('article.file')[arguments[0]];"
                        "const r = card.querySelector('h3').getBoundingClientRect();"
                        "return {seen: r.top >= 0 && r.bottom <= innerHeight / 2,"
                        "focused: document.activeElement === card}", count - 1)
                    self.assertEqual(card, {"seen": True, "focused": True}, path.name)
                    self.wait_for(lambda: all(
                        a.get_attribute("data-checked") for a in self.driver.find_elements(
                            By.CSS_SELECTOR, "article.file")), 60, "the checks")
                    self.assertIn(path.name if count == 1 else "2 files",
                                  self.driver.find_element(By.ID, "status").text)


if __name__ == "__main__":
    unittest.main()
