"""assemble_page.py and the catalogues: the page is made with the
translation of every text it shows, and not made while one has none, or a fuzzy one, or
lacks a plural form. The module and the zip library stand in as empty
files, which assemble_page.py only copies."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
CATALOGUE = (SOURCE / "po" / "uk.po").read_text(encoding="utf-8")
LANGUAGE = 'msgid "Language"\nmsgstr "Мова"\n'
PLURAL = 'msgstr[2] "Готово: %d файлів."\n'
# The conversion's sources in the catalogue's list, whose texts the page
# shows too (web/CMakeLists.txt gives the same).
CORE_TEXTS = [argument for line in (SOURCE / "po" / "POTFILES.in").read_text().split()
              if line.startswith("conversion/")
              for argument in ("--core-texts", str(SOURCE / line))]


class Catalogue(unittest.TestCase):

    def make_page(self, catalogue):
        """assemble_page.py's run with `catalogue` as po/uk.po; the page's
        folder."""
        folder = pathlib.Path(tempfile.mkdtemp(prefix="tst2txt-catalogue-"))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        (folder / "core.js").write_text("", encoding="utf-8")
        (folder / "core.wasm").write_bytes(b"")
        (folder / "fflate" / "umd").mkdir(parents=True)
        (folder / "fflate" / "umd" / "index.js").write_text("", encoding="utf-8")
        (folder / "fflate" / "LICENSE").write_text("", encoding="utf-8")
        po = folder / "uk.po"
        po.write_text(catalogue, encoding="utf-8")
        run = subprocess.run(
            [sys.executable, str(SOURCE / "web" / "assemble_page.py"),
             "--sources", str(SOURCE / "web" / "page"), "--core", str(folder / "core.js"),
             "--fflate", str(folder / "fflate" / "umd" / "index.js"), "--version", "0",
             "--out", str(folder / "page"), "--catalogue", str(po)] + CORE_TEXTS,
            capture_output=True, text=True)
        self.assertEqual(po.read_text(encoding="utf-8"), catalogue)
        return run, folder / "page"

    def test_the_catalogue_makes_the_page(self):
        run, page = self.make_page(CATALOGUE)
        self.assertEqual(run.returncode, 0, run.stderr)
        messages = (page / "messages.js").read_text(encoding="utf-8")
        self.assertIn('"Language": "Мова"', messages)
        # A finding's sentence, as the core gives it, in the one entry.
        self.assertIn('"a Ctrl-Z ends the input here, and the text after it is ignored; '
                      'remove the Ctrl-Z": "тут Ctrl-Z', messages)
        self.assertIn('["Готово: %d файл.", "Готово: %d файли.", "Готово: %d файлів."]',
                      messages)
        # Each language's page, its texts in its HTML.
        index = (page / "index.uk.html").read_text(encoding="utf-8")
        self.assertIn('<meta name="description" content="Перетворює', index)
        self.assertIn('<h2 id="open-heading">Файли тестів</h2>', index)
        self.assertIn('<h2 id="open-heading">Test files</h2>',
                      (page / "index.html").read_text(encoding="utf-8"))

    def test_a_text_without_a_translation_makes_no_page(self):
        self.assertIn(LANGUAGE, CATALOGUE)
        self.assertIn(PLURAL, CATALOGUE)
        cases = [  # what, the catalogue, what the failure names
            ("untranslated", CATALOGUE.replace(LANGUAGE, 'msgid "Language"\nmsgstr ""\n'),
             "'Language'"),
            ("fuzzy", CATALOGUE.replace(LANGUAGE, "#, fuzzy\n" + LANGUAGE), "'Language'"),
            ("gone", CATALOGUE.replace(LANGUAGE, ""), "'Language'"),
            ("a plural form short", CATALOGUE.replace(PLURAL, ""), "plural forms"),
        ]
        for what, catalogue, named in cases:
            with self.subTest(what):
                run, page = self.make_page(catalogue)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(named, run.stderr)
                self.assertFalse((page / "index.html").exists())


if __name__ == "__main__":
    unittest.main()
