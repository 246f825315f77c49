#!/usr/bin/env python3
"""Assembles the page's folder from its sources and the built module.

The worker is made from one script, worker-source.js, that holds the whole
of the worker's code as a string: the zip library, the module's JavaScript,
the module itself in base64, and worker.js. The page starts the worker from
that string (a blob: URL), since a page opened from disk may not start a
worker from a file; and the module is handed its bytes rather than fetching
them, so that the page makes no request of any kind.

The page's texts are those that xgettext finds marked in its scripts (see
l10n.js); each catalogue given (po/uk.po) must translate every one of them,
or the page is not made. Their translations go into messages.js, the
page's table of texts in each language, and the page's description into
its head, once for each language.

Last, the service worker (sw.js) is given the names of every other file
of the folder, which it keeps for the page to work offline, and a cache
name made from their contents.
"""
import argparse
import base64
import gettext
import hashlib
import html
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SCRIPTS = ("l10n.js", "app.js", "counts.js", "list.js", "print.js", "install.js", "worker.js")
# Copied as they are.
COPIED = ("style.css", "list.css", "print.css", "app.js", "l10n.js", "counts.js", "list.js",
          "print.js", "install.js", "manifest.webmanifest", "icon-192.png", "icon-512.png")
NAME_CONTEXT = "the language's own name"
DESCRIPTION_CONTEXT = "the page's description"

parser = argparse.ArgumentParser()
parser.add_argument("--sources", required=True, type=pathlib.Path)
parser.add_argument("--core", required=True, type=pathlib.Path)
parser.add_argument("--fflate", required=True, type=pathlib.Path)
parser.add_argument("--version", required=True)
parser.add_argument("--out", required=True, type=pathlib.Path)
parser.add_argument("--catalogue", action="append", default=[], type=pathlib.Path,
                    help="a language's .po file, named for the language")
args = parser.parse_args()


def compiled(po, mo, checks="--check"):
    """The catalogue `po` as msgfmt compiles it, which leaves out what is
    untranslated or fuzzy, after its `checks`."""
    if subprocess.run(["msgfmt", checks, "-o", str(mo), str(po)]).returncode != 0:
        sys.exit(f"{po}: msgfmt {checks} finds it faulty")
    with open(mo, "rb") as file:
        return gettext.GNUTranslations(file)


def page_texts(work):
    """The texts marked in the page's scripts, each in English: msgid (with
    its context in front, as in a .mo) to msgstr, or to its forms."""
    pot = work / "page.pot"
    subprocess.run(["xgettext", "--language=JavaScript", "--from-code=UTF-8",
                    "--keyword=_", "--keyword=N_", "--keyword=NC_:1c,2",
                    "--keyword=ngettext:1,2", "-o", str(pot)] +
                   [str(args.sources / name) for name in SCRIPTS], check=True)
    # The texts themselves, as a catalogue of English: UTF-8, as the
    # scripts are, with English's two forms.
    pot.write_text(pot.read_text(encoding="utf-8").replace(
        "charset=CHARSET", "charset=UTF-8").replace(
        "nplurals=INTEGER; plural=EXPRESSION;", "nplurals=2; plural=(n != 1);"),
        encoding="utf-8")
    english = work / "en.po"
    subprocess.run(["msgen", "-o", str(english), str(pot)], check=True)
    return compiled(english, work / "en.mo", "--check-format")._catalog


def plural_function(header):
    """The catalogue's Plural-Forms as a JavaScript function of n."""
    forms = re.search(r"^Plural-Forms:\s*nplurals=(\d+);\s*plural=([^;]+);",
                      header, re.MULTILINE)
    if not forms or not re.fullmatch(r"[n0-9%=!<>&|?: ()]+", forms[2]):
        sys.exit("assemble_page.py: no plural forms that the page can use: "
                 f"{header!r}")
    return int(forms[1]), "(n) => +(%s)" % forms[2].strip()


def shown(key):
    """A text's key as a person reads it: its context after it."""
    context, _, text = key.rpartition("\x04")
    return f"{text!r} ({context})" if context else repr(text)


def language_table(po, texts, work):
    """The texts of `po` for the page, and the JavaScript of its entry in
    TST2TXT_MESSAGES; exits naming each page text that it leaves
    untranslated."""
    catalogue = compiled(po, work / (po.stem + ".mo"))._catalog
    count, plural = plural_function(catalogue[""])
    missing = [shown(key[0] if isinstance(key, tuple) else key) for key in texts
               if key not in catalogue]
    if missing:
        sys.exit(f"{po}: the page's texts have no translation:\n  " +
                 "\n  ".join(sorted(set(missing))))
    table = {}
    for key in texts:
        if isinstance(key, tuple):
            table[key[0]] = [catalogue[key[0], form] for form in range(count)]
        elif key and "\x04" not in key:
            table[key] = catalogue[key]
    return catalogue, "{name: %s, plural: %s, texts: %s}" % (
        json.dumps(catalogue[NAME_CONTEXT + "\x04English"], ensure_ascii=False),
        plural, "{\n%s\n}" % ",\n".join(
            "%s: %s" % (json.dumps(key, ensure_ascii=False), json.dumps(text, ensure_ascii=False))
            for key, text in table.items()))


def description_meta(language, text):
    return '<meta name="description" lang="%s" content="%s">' % (
        language, html.escape(text))


args.out.mkdir(parents=True)
with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    texts = page_texts(work)
    description_key = next(key for key in texts
                           if str(key).startswith(DESCRIPTION_CONTEXT + "\x04"))
    descriptions = [description_meta("en", texts[description_key])]
    entries = []
    for po in args.catalogue:
        catalogue, entry = language_table(po, texts, work)
        descriptions.append(description_meta(po.stem, catalogue[description_key]))
        entries.append("%s: %s" % (json.dumps(po.stem), entry))
(args.out / "messages.js").write_text(
    "// Generated from the catalogues: the page's texts in each language "
    "(see l10n.js).\n"
    "const TST2TXT_MESSAGES = {\n%s\n};\n" % ",\n".join(entries), encoding="utf-8")

for name in COPIED:
    shutil.copyfile(args.sources / name, args.out / name)
# The zip library is built into the worker: its licence goes with it.
shutil.copyfile(args.fflate.parent.parent / "LICENSE",
                args.out / "LICENSE-fflate.txt")
index = (args.sources / "index.html").read_text(encoding="utf-8")
(args.out / "index.html").write_text(
    index.replace("@VERSION@", args.version).replace(
        "@DESCRIPTIONS@", "\n".join(descriptions)), encoding="utf-8")

wasm = args.core.with_suffix(".wasm").read_bytes()
worker = "\n".join([
    args.fflate.read_text(encoding="utf-8"),
    args.core.read_text(encoding="utf-8"),
    "const TST2TXT_CORE_WASM = %s;" %
    json.dumps(base64.b64encode(wasm).decode("ascii")),
    (args.sources / "worker.js").read_text(encoding="utf-8"),
])
(args.out / "worker-source.js").write_text(
    "// Generated: the page's worker (see app.js).\n"
    "const TST2TXT_WORKER_SOURCE = %s;\n" % json.dumps(worker),
    encoding="utf-8")

# The service worker, last: it keeps every other file of the folder, under
# a cache named for their contents.
kept = sorted(path for path in args.out.rglob("*") if path.is_file())
digest = hashlib.sha256()
for path in kept:
    digest.update(path.relative_to(args.out).as_posix().encode() + b"\0" + path.read_bytes())
(args.out / "sw.js").write_text(
    (args.sources / "sw.js").read_text(encoding="utf-8").replace(
        '"@FILES@"', json.dumps([path.relative_to(args.out).as_posix() for path in kept])).replace(
        "@DIGEST@", digest.hexdigest()[:16]), encoding="utf-8")
