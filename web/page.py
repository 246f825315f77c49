#!/usr/bin/env python3
"""Assembles the page's folder from its sources and the built module.

The worker is made from one script, worker-source.js, that holds the whole
of the worker's code as a string: the zip library, the module's JavaScript,
the module itself in base64, and worker.js. The page starts the worker from
that string (a blob: URL), since a page opened from disk may not start a
worker from a file; and the module is handed its bytes rather than fetching
them, so that the page makes no request of any kind.
"""
import argparse
import base64
import json
import pathlib
import shutil

parser = argparse.ArgumentParser()
parser.add_argument("--sources", required=True, type=pathlib.Path)
parser.add_argument("--core", required=True, type=pathlib.Path)
parser.add_argument("--fflate", required=True, type=pathlib.Path)
parser.add_argument("--version", required=True)
parser.add_argument("--out", required=True, type=pathlib.Path)
args = parser.parse_args()

args.out.mkdir(parents=True)
for name in ("style.css", "app.js"):
    shutil.copyfile(args.sources / name, args.out / name)
# The zip library is built into the worker: its licence goes with it.
shutil.copyfile(args.fflate.parent.parent / "LICENSE",
                args.out / "LICENSE-fflate.txt")
index = (args.sources / "index.html").read_text(encoding="utf-8")
(args.out / "index.html").write_text(
    index.replace("@VERSION@", args.version), encoding="utf-8")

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
