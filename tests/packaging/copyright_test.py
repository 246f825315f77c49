"""packaging/copyright, which every package carries, against what it
describes: it is in Debian's machine-readable form (each paragraph's
fields, each licence named in a Files paragraph given once in a paragraph
of its own, and each such paragraph named); its first paragraph gives the
project's copyright and licence as LICENSE does, word for word; and it
names the version of the page's zip library that web/package-lock.json
pins.
    copyright_test.py SOURCE-DIR"""
import json
import pathlib
import re
import sys
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """The file's paragraphs, each a dict of field to value (continuation
    lines joined by newlines, " ." lines as empty ones)."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t"):
                if name is None:
                    raise ValueError(f"a continuation line first: {line!r}")
                fields[name] += "\n" + ("" if line.strip() == "." else line.strip())
            else:
                name, _, value = line.partition(":")
                if not _ or name in fields:
                    raise ValueError(f"not a field, or a field twice: {line!r}")
                fields[name] = value.strip()
        result.append(fields)
    return result


def words(text):
    return " ".join(text.split())


class Copyright(unittest.TestCase):

    def setUp(self):
        self.paragraphs = paragraphs(
            (SOURCE / "packaging" / "copyright").read_text(encoding="utf-8"))
        self.licence = (SOURCE / "LICENSE").read_text(encoding="utf-8")

    def test_it_is_in_debians_machine_readable_form(self):
        header, *rest = self.paragraphs
        self.assertEqual(header.get("Format"), FORMAT)
        self.assertEqual(header.get("Upstream-Name"), "tst2txt")
        files = [p for p in rest if "Files" in p]
        licences = [p for p in rest if "Files" not in p]
        self.assertEqual(files[0]["Files"], "*")
        for paragraph in files:
            self.assertTrue({"Files", "Copyright", "License"} <= paragraph.keys(), paragraph)
            self.assertLessEqual(paragraph.keys(), {"Files", "Copyright", "License", "Comment"})
        given = {}
        for paragraph in licences:
            self.assertEqual(paragraph.keys(), {"License"}, paragraph)
            name, _, text = paragraph["License"].partition("\n")
            self.assertNotIn(name, given, "a licence given twice")
            self.assertTrue(text.strip(), f"{name} without its text")
            given[name] = text
        named = {name for paragraph in files
                 for name in re.split(r" (?:and|or) ", paragraph["License"])}
        self.assertEqual(named, given.keys())

    def test_the_project_is_under_license(self):
        project = self.paragraphs[1]
        holder = re.search(r"^Copyright \(c\) (.+)$", self.licence, re.MULTILINE)
        self.assertIsNotNone(holder)
        self.assertEqual(project["Copyright"], holder[1])
        self.assertTrue(self.licence.startswith("MIT License\n"))
        self.assertEqual(project["License"], "Expat")
        expat = next(p["License"] for p in self.paragraphs
                     if p.get("License", "").startswith("Expat\n") and "Files" not in p)
        self.assertEqual(words(expat.partition("\n")[2]),
                         words(self.licence[self.licence.index("Permission is hereby"):]))

    def test_the_zip_library_is_the_one_pinned(self):
        lock = json.loads((SOURCE / "web" / "package-lock.json").read_text(encoding="utf-8"))
        fflate = lock["packages"]["node_modules/fflate"]
        paragraph = next(p for p in self.paragraphs if p.get("Files") == "fflate/*")
        self.assertEqual(paragraph["License"], "Expat")
        self.assertEqual(fflate["license"], "MIT")
        self.assertIn(f"fflate {fflate['version']},", paragraph["Comment"])


if __name__ == "__main__":
    unittest.main()
