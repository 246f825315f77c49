#!/usr/bin/env python3
"""The words that po/GLOSSARY.md rules out appear in no Ukrainian text: the
translations of po/uk.po, and the Ukrainian man page's and Windows
README's sources. The rules are the glossary's table under "## Ruled
out", a regular expression to a row.
    glossary_test.py SOURCE_DIR"""
import pathlib
import re
import sys
import unittest

SOURCE = pathlib.Path(sys.argv[1])
DOCUMENTS = ["packaging/tst2txt.uk.h2m", "packaging/README-windows.uk.txt.in"]


def ruled_out(glossary):
    """The regular expressions of the glossary's table of words ruled out."""
    section = glossary.split("\n## Ruled out\n", 1)[1]
    rules = []
    for row in section.splitlines():
        cells = re.split(r"(?<!\\)\|", row)
        if len(cells) < 3 or not cells[1].strip().startswith("`"):
            continue
        cell = cells[1].strip()
        fence = re.match("`+", cell)[0]
        rules.append(cell[len(fence):-len(fence)].strip().replace("\\|", "|"))
    return rules


def translations(po):
    """Each msgstr of the catalogue `po`, with the line it starts on."""
    found, text, start = [], None, 0
    for number, line in enumerate(po.splitlines(), 1):
        if re.match(r"msgstr(\[\d\])? ", line):
            if text is not None:
                found.append((start, text))
            text, start = eval(line.split(" ", 1)[1]), number
        elif line.startswith('"') and text is not None:
            text += eval(line)
        elif text is not None:
            found.append((start, text))
            text = None
    if text is not None:
        found.append((start, text))
    return found


def texts():
    """(where, text) of every Ukrainian text."""
    po = (SOURCE / "po" / "uk.po").read_text(encoding="utf-8")
    yield from ((f"po/uk.po:{line}", text) for line, text in translations(po)[1:])
    for path in DOCUMENTS:
        for line, text in enumerate((SOURCE / path).read_text(encoding="utf-8").splitlines(), 1):
            yield f"{path}:{line}", text


class Glossary(unittest.TestCase):

    def test_no_text_holds_a_word_ruled_out(self):
        rules = ruled_out((SOURCE / "po" / "GLOSSARY.md").read_text(encoding="utf-8"))
        self.assertIn("указано", rules)
        found = [f"{where}: {match[0]!r} ({rule})" for where, text in texts()
                 for rule in rules for match in re.finditer(rule, text)]
        self.assertEqual(found, [])

    def test_the_rules_catch_what_they_rule_out(self):
        rules = ruled_out((SOURCE / "po" / "GLOSSARY.md").read_text(encoding="utf-8"))
        for text in ["ім'я", "ім’я", "Ім\\(cqя", "позначка", "нерозпізнаний параметр",
                     "указано", "нема чого", "назва файлу", "завершує введення",
                     "в UTF-8", "64,0 КіБ", "Шукаю…"]:
            with self.subTest(text):
                self.assertTrue(any(re.search(rule, text) for rule in rules))
        for text in ["імʼя", "мітка", "помилка введення-виведення", "назва", "у UTF-8",
                     "немає чого", "вказано", "Перетворення…"]:
            with self.subTest(text):
                self.assertFalse([rule for rule in rules if re.search(rule, text)])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
