// The page's worker: converts each test file with the core (core_api.cc),
// which pulls the file a chunk at a time, so that a file of hundreds of
// megabytes neither freezes the page nor has to fit in memory at once; and
// packs listings into a zip. Preceded in its script by the zip library
// (self.fflate), the core's module (createTst2txtCore) and the module's
// bytes (TST2TXT_CORE_WASM): see assemble_page.py.
"use strict";

const kChunkSize = 32 << 20;  // read from the file at once: fewer, larger reads are faster
const kAheadSize = 16 << 20;  // read ahead of the conversion, a piece at a time
const kFirstSize = 1 << 20;   // the first piece: the conversion starts on it
const kPiecesAhead = 2;       // pieces asked for ahead at most: bounds memory
const kProgressStep = 4 << 20; // bytes between two reports of progress
const kPreviewSize = 1 << 20; // of a listing, shown in the page
const kMarkedSize = 256 << 10; // of a test file, marked line by line
const kSniffSize = 4096;      // looked at to tell whether a file looks binary

const corePromise = createTst2txtCore({
  wasmBinary: Uint8Array.from(atob(TST2TXT_CORE_WASM), (c) => c.charCodeAt(0)),
});
const fileReader = new FileReaderSync();

function readBytes(blob, from, to) {
  return new Uint8Array(fileReader.readAsArrayBuffer(blob.slice(from, to)));
}

// The blob a chunk at a time: calls take(bytes, last) at least once.
function forEachChunk(blob, take) {
  if (blob.size === 0) take(new Uint8Array(0), true);
  for (let at = 0; at < blob.size; at += kChunkSize) {
    const end = Math.min(at + kChunkSize, blob.size);
    take(readBytes(blob, at, end), end === blob.size);
  }
}

// A worker of its own that only reads: reading a file takes the browser
// about as long as converting it, and here the two go on side by side.
// The conversion runs in steps, and between two takes in what was read.
const readerSource = `"use strict";
const reader = new FileReaderSync();
onmessage = ({data: {id, blob, from, to}}) => {
  try {
    const buffer = reader.readAsArrayBuffer(blob.slice(from, to));
    postMessage({id, from, buffer}, [buffer]);
  } catch (error) {
    postMessage({id, from, error: String(error && error.message || error)});
  }
};`;
const readerWorker = new Worker(URL.createObjectURL(
  new Blob([readerSource], {type: "text/javascript"})));
const readsWaiting = new Map();  // id: resolve
let lastReadId = 0;
readerWorker.onmessage = ({data}) => {
  readsWaiting.get(data.id)(data);
  readsWaiting.delete(data.id);
};

// The bytes of `blob` in order, read ahead by the reader worker a few
// pieces at a time. take() hands out those that have come, and waits for
// none; ready(size) waits until `size` bytes are there, or all there are;
// readNow() reads on here and now, should more be wanted than are there.
// A piece that could not be read is thrown by ready().
class ReadAhead {
  constructor(blob) {
    this.blob = blob;
    this.asked = 0;   // bytes asked of the reader
    this.reads = [];  // promises of the pieces asked for, in order
    this.pieces = []; // {from, bytes} come and not yet all taken, in order
    this.taken = 0;   // bytes handed out
    this.askMore();
  }

  askMore() {
    while (this.reads.length + this.pieces.length < kPiecesAhead &&
           this.asked < this.blob.size) {
      const from = this.asked;
      const to = Math.min(from + (from === 0 ? kFirstSize : kAheadSize), this.blob.size);
      const id = ++lastReadId;
      this.reads.push(new Promise((resolve) => {
        readsWaiting.set(id, resolve);
        readerWorker.postMessage({id, blob: this.blob, from, to});
      }));
      this.asked = to;
    }
  }

  // The bytes that have come from `taken` on, without a gap.
  held() {
    let end = this.taken;
    for (const {from, bytes} of this.pieces) {
      if (from > end) break;
      end = Math.max(end, from + bytes.length);
    }
    return end - this.taken;
  }

  async ready(size) {
    while (this.held() < size && this.reads.length > 0) {
      const {from, buffer, error} = await this.reads.shift();
      if (error) throw new Error(error);
      this.pieces.push({from, bytes: new Uint8Array(buffer)});
      this.askMore();
    }
  }

  // Up to `size` of the bytes that have come, handed to to(part, at) at
  // `at` bytes from the first; the number handed.
  take(size, to) {
    let given = 0;
    while (given < size && this.pieces.length > 0) {
      const {from, bytes} = this.pieces[0];
      if (from > this.taken) break;  // read here and now before: see readNow
      const part = bytes.subarray(this.taken - from).subarray(0, size - given);
      if (part.length > 0) to(part, given);
      given += part.length;
      this.taken += part.length;
      if (this.taken >= from + bytes.length) this.pieces.shift();
    }
    this.askMore();
    return given;
  }

  // Up to `size` bytes read here and now, as take() hands them.
  readNow(size, to) {
    const end = Math.min(this.taken + size, this.blob.size);
    const bytes = readBytes(this.blob, this.taken, end);
    to(bytes, 0);
    this.taken += bytes.length;
    return bytes.length;
  }

  done() { return this.taken === this.blob.size; }
}

// Whether the file's start, `head`, holds NUL bytes that the conversion's
// findings do not explain, as binary data's do (see core_api.cc).
function looksBinary(core, head) {
  const at = core._malloc(head.length);
  try {
    core.HEAPU8.set(head, at);
    return core._tst2txt_looks_binary(at, head.length) !== 0;
  } finally {
    core._free(at);
  }
}

// The line of `head` that holds its first NUL byte, counted from 1 as the
// rules count lines, each ended by a CR; 0 when there is none.
function firstNulLine(head) {
  const nul = head.indexOf(0);
  return nul < 0 ? 0 : 1 + head.subarray(0, nul).filter((byte) => byte === 13).length;
}

// The kind of file that `head`, a file's start, is that of, when it is a
// common kind that is not text (see kFileKinds in app.js); else null. An
// Office document of today is a zip archive whose first entries are in a
// folder named for its program.
function fileKind(head) {
  const starts = (signature) => [...signature].every((c, i) => head[i] === c.charCodeAt(0));
  if (starts("\x89PNG\r\n\x1a\n")) return "png";
  if (starts("\xff\xd8\xff")) return "jpeg";
  if (starts("%PDF-")) return "pdf";
  if (starts("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")) return "oldOffice";
  if (starts("MZ") && head.includes(0)) return "windowsProgram";
  if (!starts("PK\x03\x04") && !starts("PK\x05\x06")) return null;
  const names = new TextDecoder("windows-1252").decode(head);
  if (names.includes("mimetypeapplication/vnd.oasis.opendocument")) return "openDocument";
  return [["word/", "word"], ["xl/", "excel"], ["ppt/", "powerPoint"]].find(
    ([folder]) => names.includes(folder))?.[1] || "zip";
}

// Whether the file's start, `bytes` (all of it when `whole`), shows it to
// be UTF-8: "bom" when it starts with UTF-8's byte-order mark, "utf-8"
// when it is UTF-8 with a character beyond ASCII; else null.
function foundCharset(bytes, whole) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return "bom";
  if (!bytes.some((byte) => byte > 127)) return null;
  try {
    // A character cut at the end of a file's start may go on past it.
    new TextDecoder("utf-8", {fatal: true}).decode(bytes, {stream: !whole});
    return "utf-8";
  } catch (notUtf8) {
    return null;
  }
}

function withCString(core, text, use) {
  const bytes = new TextEncoder().encode(text);
  const at = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, at);
  core.HEAPU8[at + bytes.length] = 0;
  try {
    return use(at);
  } finally {
    core._free(at);
  }
}

function cString(core, at) {
  const end = core.HEAPU8.indexOf(0, at);
  return new TextDecoder().decode(core.HEAPU8.subarray(at, end));
}

// The listing of `file` as a Blob, gathered from the core's writes, with
// its first bytes for showing. onProgress(bytesRead) after each step that
// read. The core asks for the file's bytes as it goes: those read ahead,
// or, should it ask for more than are there (after a Ctrl-Z, it reads on),
// read there and then.
async function convert(core, file, onProgress) {
  const chunks = [];
  const ahead = new ReadAhead(file);
  let readError = null;
  core.readInput = (buffer, capacity) => {
    try {
      let filled = 0;
      while (filled < capacity && !ahead.done()) {
        const into = (part, at) => core.HEAPU8.set(part, buffer + filled + at);
        filled += ahead.take(capacity - filled, into) ||
                  ahead.readNow(capacity - filled, into);
      }
      return filled;
    } catch (error) {  // the file was changed or removed meanwhile
      readError = error;
      return null;  // the core's read fails: see core_imports.js
    }
  };
  core.writeOutput = (data, size) => {
    chunks.push(core.HEAPU8.slice(data, data + size));
  };
  const loadSize = core._tst2txt_load_size();
  let code = core._tst2txt_convert_begin();
  if (code !== 0) throw new Error(cString(core, core._tst2txt_error_message(code)));
  let reported = 0;
  let coreMs = 0;  // in the core's steps, the reading apart
  do {
    try {
      await ahead.ready(loadSize);
    } catch (error) {  // read here and now instead, or told by the step
      readError = error;
    }
    const stepStart = performance.now();
    code = core._tst2txt_convert_step();
    coreMs += performance.now() - stepStart;
    if (ahead.taken - reported >= kProgressStep || code === 0) {
      reported = ahead.taken;
      onProgress(reported);
    }
  } while (code === 1);
  if (readError && code !== 0) {
    throw Object.assign(new Error(readError.message), {unreadable: true});
  }
  if (code !== 0) throw new Error(cString(core, core._tst2txt_error_message(-code)));
  return {listing: new Blob(chunks), preview: firstBytes(chunks, kPreviewSize), coreMs};
}

// The first `size` bytes of `chunks`, or all there are.
function firstBytes(chunks, size) {
  const first = new Uint8Array(Math.min(size, chunks.reduce((sum, c) => sum + c.length, 0)));
  let at = 0;
  for (const chunk of chunks) {
    if (at === first.length) break;
    const part = chunk.subarray(0, first.length - at);
    first.set(part, at);
    at += part.length;
  }
  return first;
}

// Every finding of the file, as tst2txt --check finds them, the first
// thousand of each kind listed: {findings: [{line, kind, name, pattern,
// args, excerpt}...], more: {name: count}, counts: {titles, questions,
// questionsLeftOut}, coreMs}. An argument holds U+0001 where the line's
// excerpt, bytes to decode in the charset chosen, is quoted. coreMs is the
// time in the core's calls, the reading apart.
async function check(core, file, onProgress) {
  const ahead = new ReadAhead(file);
  core._tst2txt_check_begin();
  const at = core._malloc(kAheadSize);
  let coreMs = 0;
  try {
    while (!ahead.done()) {
      await ahead.ready(kAheadSize);
      const size = ahead.take(kAheadSize, (part, from) => core.HEAPU8.set(part, at + from));
      const addStart = performance.now();
      core._tst2txt_check_add(at, size);
      coreMs += performance.now() - addStart;
      onProgress(ahead.taken);
    }
  } finally {
    core._free(at);
  }
  const finishStart = performance.now();
  const found = JSON.parse(cString(core, core._tst2txt_check_finish()));
  return {...found, coreMs: coreMs + performance.now() - finishStart};
}

// What the rules did with each line of the file's start (see line_marks.h):
// `marks`, words of LineMark, read by `layout` (LineMarkLayoutJson).
function markLines(core, file) {
  const bytes = readBytes(file, 0, kMarkedSize);
  const whole = bytes.length === file.size;
  const at = core._malloc(bytes.length + 12);
  try {
    core.HEAPU8.set(bytes, at);
    const out = at + bytes.length + (4 - bytes.length % 4) % 4;
    const count = out, end = out + 4, ctrlZLine = out + 8;
    const marks = core._tst2txt_mark_lines(at, bytes.length, whole ? 1 : 0,
                                           count, end, ctrlZLine);
    const words = core.HEAPU32;
    const layout = JSON.parse(cString(core, core._tst2txt_line_mark_layout()));
    return {
      bytes, whole, layout,
      marks: words.slice(marks / 4, marks / 4 + layout.words * words[count / 4]),
      end: words[end / 4],
      ctrlZLine: words[ctrlZLine / 4],
    };
  } finally {
    core._free(at);
  }
}

function toUtf8(blob, charset, take) {
  const decoder = new TextDecoder(charset);
  const encoder = new TextEncoder();
  forEachChunk(blob, (bytes, last) => {
    take(encoder.encode(decoder.decode(bytes, {stream: !last})), last);
  });
}

// The listings in one zip, each as it is or in UTF-8 when its `charset`
// names what to decode it from.
function zip(entries) {
  const parts = [];
  const archive = new fflate.Zip((error, data) => {
    if (error) throw error;
    parts.push(data);
  });
  for (const {name, blob, charset} of entries) {
    const file = new fflate.ZipDeflate(name, {level: 6});
    archive.add(file);
    const push = (bytes, last) => file.push(bytes, last);
    if (charset) toUtf8(blob, charset, push); else forEachChunk(blob, push);
  }
  archive.end();
  return new Blob(parts, {type: "application/zip"});
}

const tasks = {
  async convert({file}, id) {
    const core = await corePromise;
    const name = withCString(core, file.name,
                             (at) => cString(core, core._tst2txt_listing_name(at)));
    const start = performance.now();
    const {listing, preview, coreMs} = await convert(core, file, (done) =>
      postMessage({id, progress: {done, total: file.size}}));
    const elapsedMs = performance.now() - start;
    // What the conversion found on its way: {line, kind: "warning" |
    // "note", name, pattern, args}, lines counted from 1, and how many more of a
    // kind there were past the first few.
    const {findings, more} = JSON.parse(cString(core, core._tst2txt_findings()));
    // What the file's start tells of it: whether it looks binary, where
    // its first NUL byte is, and what kind of file it looks like.
    const head = readBytes(file, 0, kSniffSize);
    const binary = looksBinary(core, head);
    const lines = markLines(core, file);
    return {name, listing, preview, elapsedMs, coreMs, lines,
            binary, nulLine: binary ? firstNulLine(head) : 0, kind: fileKind(head),
            found: foundCharset(lines.bytes, lines.whole), findings, more};
  },
  async check({file}, id) {
    const core = await corePromise;
    const start = performance.now();
    const found = await check(core, file, (done) =>
      postMessage({id, progress: {done, total: file.size}}));
    return {...found, elapsedMs: performance.now() - start};
  },
  async utf8({blob, charset}) {
    const parts = [];
    toUtf8(blob, charset, (bytes) => parts.push(bytes));
    return {blob: new Blob(parts, {type: "text/plain;charset=utf-8"})};
  },
  async zip({entries}) {
    return {blob: zip(entries)};
  },
};

// Requests run one at a time, in order: a conversion holds the thread.
let queue = Promise.resolve();
onmessage = ({data: {id, task, args}}) => {
  queue = queue.then(async () => {
    try {
      postMessage({id, result: await tasks[task](args, id)});
    } catch (error) {
      // The page tells why in its language: "unreadable" when the browser
      // could not read the file, whose words are the browser's.
      postMessage({id, error: String(error && error.message || error),
                   unreadable: Boolean(error && error.unreadable)});
    }
  });
};
