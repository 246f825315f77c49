#!/usr/bin/env python3
"""Assembles the page's folder from its sources and the built module.

The worker is made from one script, worker-source.js, that holds the whole
of the worker's code as a string: the zip library, the module's JavaScript,
the module itself in base64, and worker.js. The page starts the worker from
that string (a blob: URL), since a page opened from disk may not start a
worker from a file; and the module is handed its bytes rather than fetching
them, so that the page makes no request of any kind.

The page's texts are those that xgettext finds marked in its scripts (see
l10n.js), and those of the core that the page shows, such as the findings'
sentences, marked in the core's sources given with --core-texts; each
catalogue given (po/uk.po) must translate every one of them,
or the page is not made. Their translations go into messages.js, the
page's table of texts in each language. Each language has a page of its
own, index.html for English and index.LANG.html for the others, that
holds its texts (texts.js's pageTexts, run here by Node as in the page),
its description and links to the others (hreflang).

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

SCRIPTS = ("l10n.js", "texts.js", "app.js", "counts.js", "list.js", "print.js", "install.js",
           "worker.js")
# Copied as they are.
COPIED = ("style.css", "list.css", "print.css", "app.js", "l10n.js", "texts.js", "language.js",
          "counts.js", "list.js", "print.js", "install.js", "manifest.webmanifest", "icon-192.png",
          "icon-512.png")
NAME_CONTEXT = "the language's own name"
DESCRIPTION_CONTEXT = "the page's description"

parser = argparse.ArgumentParser()
parser.add_argument("--sources", required=True, type=pathlib.Path)
parser.add_argument("--core", required=True, type=pathlib.Path)
parser.add_argument("--fflate", required=True, type=pathlib.Path)
parser.add_argument("--version", required=True)
parser.add_argument("--licence-text", action="append", default=[], nargs=2,
                    metavar=("FILE", "NAME"), type=pathlib.Path,
                    help="a licence text to carry in the page's folder as NAME")
parser.add_argument("--out", required=True, type=pathlib.Path)
parser.add_argument("--core-texts", action="append", default=[], type=pathlib.Path,
                    help="a source of the core whose marked texts the page shows")
parser.add_argument("--catalogue", action="append", default=[], type=pathlib.Path,
                    help="a language's .po file, named for the language")
parser.add_argument("--node", default="node", help="Node.js, which runs texts.js")
args = parser.parse_args()


def compiled(po, mo, checks="--check"):
    """The catalogue `po` as msgfmt compiles it, which leaves out what is
    untranslated or fuzzy, after its `checks`."""
    if subprocess.run(["msgfmt", checks, "-o", str(mo), str(po)]).returncode != 0:
        sys.exit(f"{po}: msgfmt {checks} finds it faulty")
    with open(mo, "rb") as file:
        return gettext.GNUTranslations(file)


def page_texts(work):
    """The texts marked in the page's scripts and in the core's sources
    given, each in English: msgid (with its context in front, as in a .mo)
    to msgstr, or to its forms. Each file is read in the language its name
    ends in."""
    pot = work / "page.pot"
    subprocess.run(["xgettext", "--from-code=UTF-8",
                    "--keyword=_", "--keyword=N_", "--keyword=NC_:1c,2",
                    "--keyword=ngettext:1,2", "-o", str(pot)] +
                   [str(args.sources / name) for name in SCRIPTS] +
                   [str(name) for name in args.core_texts], check=True)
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


def description_meta(text):
    return '<meta name="description" content="%s">' % html.escape(text)


def page_name(language):
    return "index.html" if language == "en" else f"index.{language}.html"


# Runs the page's l10n.js and texts.js, after messages.js, as the page
# does, and prints pageTexts(version) in each language: {language: ...}.
PAGE_TEXTS_SCRIPT = r"""
const fs = require("fs"), path = require("path"), vm = require("vm");
const [sources, messages, version] = process.argv.slice(1);
const context = vm.createContext({document: {documentElement: {lang: "en"}}});
vm.runInContext(fs.readFileSync(messages, "utf8"), context);
for (const name of ["l10n.js", "texts.js"]) {
  vm.runInContext(fs.readFileSync(path.join(sources, name), "utf8"), context);
}
process.stdout.write(vm.runInContext(`JSON.stringify(Object.fromEntries(
  Object.keys(kLanguages).map((code) => { language = code; return [code, pageTexts(${
    JSON.stringify(version)})]; })))`, context));
"""


def drawn_page(template, language, texts, names, description):
    """The page of `language` from the template: its texts, `texts` of
    pageTexts, written in; its switch, of the languages of `names`."""
    def fill(page, element_id, content, attributes):
        # The element of the id, empty in the template.
        found = re.search(r'(<(\w+)\b[^>]*\bid="%s"[^>]*)(>)(</\2>)' % re.escape(element_id),
                          page)
        if not found:
            sys.exit(f"assemble_page.py: index.html has no empty element of id {element_id}")
        start = found[1] + "".join(f' {name}="{html.escape(value)}"' for name, value in attributes)
        return page[:found.start()] + start + ">" + content + found[4] + page[found.end():]
    page = template.replace("@LANGUAGE@", language).replace(
        "@DESCRIPTION@", description_meta(description)).replace(
        "@ALTERNATES@", "\n".join(
            '<link rel="alternate" hreflang="%s" href="%s">' % (code, page_name(other))
            for code, other in [(code, code) for code in names] + [("x-default", "en")]))
    # The switch, each language in its own words; the charsets; the texts.
    contents = {
        "languages": "".join(
            '<button type="button" lang="%s" aria-pressed="%s">%s</button>' % (
                code, str(code == language).lower(), html.escape(name))
            for code, name in names.items()),
        "charset": "".join('<option value="%s">%s</option>' % (value, html.escape(name))
                           for value, name in texts["charsets"].items()),
    }
    attributes = {}
    for element_id, text, *attribute in texts["byId"]:
        if attribute:
            attributes.setdefault(element_id, []).append((attribute[0], text))
        else:
            contents[element_id] = html.escape(text, quote=False)
    for element_id in {**contents, **attributes}:
        page = fill(page, element_id, contents.get(element_id, ""),
                    attributes.get(element_id, []))
    return page


args.out.mkdir(parents=True)
with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    texts = page_texts(work)
    description_key = next(key for key in texts
                           if str(key).startswith(DESCRIPTION_CONTEXT + "\x04"))
    descriptions = {"en": texts[description_key]}
    names = {"en": "English"}
    entries = []
    for po in args.catalogue:
        catalogue, entry = language_table(po, texts, work)
        descriptions[po.stem] = catalogue[description_key]
        names[po.stem] = catalogue[NAME_CONTEXT + "\x04English"]
        entries.append("%s: %s" % (json.dumps(po.stem), entry))
(args.out / "messages.js").write_text(
    "// Generated from the catalogues: the page's texts in each language "
    "(see l10n.js).\n"
    "const TST2TXT_MESSAGES = {\n%s\n};\n" % ",\n".join(entries), encoding="utf-8")
drawn = subprocess.run([args.node, "-e", PAGE_TEXTS_SCRIPT, str(args.sources),
                        str(args.out / "messages.js"), args.version],
                       check=True, capture_output=True, text=True).stdout
page_texts_by_language = json.loads(drawn)

for name in COPIED:
    shutil.copyfile(args.sources / name, args.out / name)
# The zip library is built into the worker: its licence goes with it, as
# do the page's own and the terms of all it carries.
shutil.copyfile(args.fflate.parent.parent / "LICENSE",
                args.out / "LICENSE-fflate.txt")
for text, name in args.licence_text:
    shutil.copyfile(text, args.out / name.name)
template = (args.sources / "index.html").read_text(encoding="utf-8").replace(
    "@VERSION@", args.version)
for language in names:
    (args.out / page_name(language)).write_text(
        drawn_page(template, language, page_texts_by_language[language], names,
                   descriptions[language]), encoding="utf-8")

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
