#!/usr/bin/env python3
"""The documents written twice, in English and in Ukrainian, kept in step:
every option, finding name, exit status and error code that one of a pair
names, the other names too. The pairs are the man pages' sources
(packaging/tst2txt.h2m, packaging/tst2txt.uk.h2m) and the Windows READMEs
(packaging/README-windows.txt.in, packaging/README-windows.uk.txt.in).
    document_pairs_test.py SOURCE_DIR FINDINGS_H
FINDINGS_H is the header whose table names the findings' kinds."""
import pathlib
import re
import sys
import unittest

SOURCE = pathlib.Path(sys.argv[1])
FINDING_NAMES = re.findall(r'FindingKind::k\w+, "([a-z0-9-]+)"',
                           pathlib.Path(sys.argv[2]).read_text(encoding="utf-8"))
PAIRS = [("packaging/tst2txt.h2m", "packaging/tst2txt.uk.h2m"),
         ("packaging/README-windows.txt.in", "packaging/README-windows.uk.txt.in")]
# The words before an exit status, and before an error code, in each
# language: "status is 1", "Код завершення: 0 — ..., 1 — ...", "code 32",
# "кодом 107", "Codes 100 (...) and 106".
STATUS = re.compile(r"(?:\b[Ss]tatus\b|[Кк]од завершення)[^.;]*")
CODE = re.compile(r"\b(?:[Cc]odes?|[Кк]од(?:и|ом)?) (\d+)(?: \([^)]*\))?(?: (?:and|і) (\d+))?")


def plain(text):
    """groff's source as the words it shows: no font changes, no marks
    against hyphenation, "-" for "\\-"."""
    return re.sub(r"\\f[BIRP]|\\%|\\&", "", text).replace("\\-", "-")


def named(path):
    """What `path` names: {"options", "findings", "statuses", "codes"}."""
    text = plain((SOURCE / path).read_text(encoding="utf-8"))
    options = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*[a-z]|-[a-zA-Z])(?![\w-])", text))
    findings = {name for name in FINDING_NAMES
                if re.search(r"(?<![\w-])" + re.escape(name) + r"(?![\w-])", text)}
    statuses = {digit for sentence in STATUS.findall(text)
                for digit in re.findall(r"(?<![\w.,-])\d(?![\w.-])", sentence)}
    # A man page's section of exit statuses, one ".B N" each.
    section = re.search(r"^\[(?:EXIT STATUS|КОД ЗАВЕРШЕННЯ)\]\n(.*?)(?=^\[)", text,
                        re.MULTILINE | re.DOTALL)
    if section:
        statuses |= set(re.findall(r"^\.B (\d+)$", section[1], re.MULTILINE))
    codes = {code for match in CODE.findall(text) for code in match if code}
    # A table of codes: a man page's rows ("2\tFile not found..."), a
    # README's ("  2      File not found").
    codes |= set(re.findall(r"^(\d+)\t", text, re.MULTILINE))
    codes |= set(re.findall(r"^  (\d+) {2,}\S", text, re.MULTILINE))
    return {"options": options, "findings": findings, "statuses": statuses, "codes": codes}


class Pairs(unittest.TestCase):

    def test_each_pair_names_the_same(self):
        self.assertIn("unclosed-question", FINDING_NAMES)
        for english, ukrainian in PAIRS:
            ours, theirs = named(english), named(ukrainian)
            for what in ours:
                with self.subTest(english, what=what):
                    self.assertEqual(
                        {"only in " + english: sorted(ours[what] - theirs[what]),
                         "only in " + ukrainian: sorted(theirs[what] - ours[what])},
                        {"only in " + english: [], "only in " + ukrainian: []})

    def test_what_is_named_is_found(self):
        # The patterns find what each document is known to name, so that an
        # empty set on both sides is no pass by default.
        expected = {
            "packaging/tst2txt.h2m": {"options": {"-r", "--check", "-e"},
                                      "findings": {"utf-32", "empty-item"},
                                      "statuses": {"0", "1", "2"},
                                      "codes": {"2", "32", "100", "106", "107", "1117"}},
            "packaging/README-windows.txt.in": {"options": {"-c", "--help", "-e"},
                                                "statuses": {"0", "1", "2"},
                                                "codes": {"2", "8", "32", "106"}},
        }
        for path, parts in expected.items():
            found = named(path)
            for what, some in parts.items():
                with self.subTest(path, what=what):
                    self.assertLessEqual(some, found[what])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
