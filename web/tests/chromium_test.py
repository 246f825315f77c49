"""The page in headless Chromium: its listings against the command's, the
charset switch, the names it saves under, the zip, a large file, files that
look like no test file, no network request, its languages, and axe-core's
report. See browser.py for the setting."""
import functools
import http.server
import io
import json
import os
import pathlib
import re
import subprocess
import threading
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
        button = article.find_element(By.CSS_SELECTOR, ".actions button")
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
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button")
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
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button")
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
            button = article.find_element(By.CSS_SELECTOR, ".actions button")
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
        # both in a download of its own and in the zip.
        quiz = self.example()
        paths = [self.example(name) for name in (".hidden.tst", "a:b?.tst",
                                                 "CON.tst", "тест.tst")]
        self.open_page()
        self.give_files(quiz, *paths)
        self.wait_until_done(5)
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
            self.driver.find_element(
                By.CSS_SELECTOR, f"input[value={format}]").click()
            for i, name in enumerate(names):
                button = self.article(i).find_element(
                    By.CSS_SELECTOR, ".actions button")
                self.assertEqual(button.text, "Download " + name)
                self.assertEqual(self.download(button, name), data, name)
            archive = self.download(
                self.driver.find_element(By.ID, "download-all"), zip_name)
            with zipfile.ZipFile(io.BytesIO(archive)) as archive:
                self.assertEqual(archive.namelist(), zipped)
                for name in zipped:
                    self.assertEqual(archive.read(name), data, name)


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
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = functools.partial(Quiet, directory=str(PAGE))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        origin = f"http://127.0.0.1:{server.server_port}"
        quiz = self.example()
        self.open_page(origin + "/index.html")
        self.give_files(quiz)
        self.wait_until_done(1)
        self.assertEqual(self.states(), ["done"])
        self.assert_only_local_requests(origin)
        self.assertEqual(self.console_errors(), [])


class Access(PageTest):

    def run_axe(self):
        self.driver.set_script_timeout(60)
        with open(os.environ["TST2TXT_AXE"], encoding="utf-8") as axe:
            self.js(axe.read())
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then(r => done(r.violations.map("
            "v => ({id: v.id, impact: v.impact, nodes: v.nodes.length}))));")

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
                      json.dumps(violations) if violations else "no violations")
                self.assertEqual([v for v in violations
                                  if v["impact"] in ("serious", "critical")], [])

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
        button = self.driver.find_element(By.CSS_SELECTOR, ".actions button")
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
                    By.CSS_SELECTOR, ".actions button").text, button)
                self.assertTrue(self.listed_findings()[0].startswith(finding))
                self.assertEqual(self.js(
                    "return document.querySelector("
                    f"'meta[name=description][lang={language}]').content") != "", True)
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

    def test_switch_is_kept_for_the_next_visit(self):
        # English from the browser; the switch to Ukrainian redraws what is
        # shown and is kept after a reload, when the browser still says
        # English; and back.
        self.start_browser("en")
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.assertEqual(self.driver.find_element(By.ID, "status").text, "Done.")
        switch = self.driver.find_elements(By.CSS_SELECTOR, "#languages button")
        self.assertEqual([(b.text, b.get_attribute("lang"), b.get_attribute("aria-pressed"))
                          for b in switch],
                         [("English", "en", "true"), ("Українська", "uk", "false")])
        switch[1].click()
        self.assertEqual(self.js("return document.documentElement.lang"), "uk")
        self.assertEqual(self.driver.find_element(By.ID, "status").text, "Готово.")
        self.assertEqual(self.driver.find_element(
            By.CSS_SELECTOR, ".actions button").text, "Завантажити quiz.txt")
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


if __name__ == "__main__":
    unittest.main()
