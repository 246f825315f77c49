// The page's worker: converts each test file with the core (core_api.cc),
// which pulls the file a chunk at a time, so that a file of hundreds of
// megabytes neither freezes the page nor has to fit in memory at once; and
// packs listings into a zip. Preceded in its script by the zip library
// (self.fflate), the core's module (createTst2txtCore) and the module's
// bytes (TST2TXT_CORE_WASM): see page.py.
"use strict";

const kChunkSize = 32 << 20;  // read from the file at once: fewer, larger reads are faster
const kPreviewSize = 1 << 20; // of a listing, shown in the page
const kMarkedSize = 256 << 10; // of a test file, marked line by line
const kSniffSize = 4096;      // looked at to tell what a file is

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

// What a file that is no test file is, in words; null for a test file.
// Test files are text of one byte a character: no NUL bytes.
function problemWith(file) {
  if (file.size === 0) return "This file is empty: there is nothing to convert.";
  const head = readBytes(file, 0, kSniffSize);
  const utf16 =
    "This file is UTF-16 text. Test files have one byte for each character " +
    "(such as Windows-1251): save it in that form and open it again.";
  if ((head[0] === 0xff && head[1] === 0xfe) ||
      (head[0] === 0xfe && head[1] === 0xff)) {
    return utf16;
  }
  const zeros = [0, 0];  // at even and at odd places
  head.forEach((byte, i) => { if (byte === 0) zeros[i % 2]++; });
  if (zeros[0] + zeros[1] === 0) return null;
  if (Math.max(zeros[0], zeros[1]) > head.length / 4) return utf16;
  return "This is not a test file: it holds binary data (a picture, an " +
         "archive or a program, say), not lines of text.";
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
// its first bytes for showing. onProgress(bytesRead) after each chunk.
function convert(core, file, onProgress) {
  const chunks = [];
  let chunk = new Uint8Array(0), chunkAt = 0, fileAt = 0, readError = null;
  core.readInput = (buffer, capacity) => {
    try {
      let filled = 0;
      while (filled < capacity) {
        if (chunkAt === chunk.length) {
          if (fileAt === file.size) break;
          const end = Math.min(fileAt + kChunkSize, file.size);
          chunk = readBytes(file, fileAt, end);
          chunkAt = 0;
          fileAt = end;
          onProgress(fileAt);
        }
        const size = Math.min(capacity - filled, chunk.length - chunkAt);
        core.HEAPU8.set(chunk.subarray(chunkAt, chunkAt + size), buffer + filled);
        chunkAt += size;
        filled += size;
      }
      return filled;
    } catch (error) {  // the file was changed or removed meanwhile
      readError = error;
      return -1;
    }
  };
  core.writeOutput = (data, size) => {
    chunks.push(core.HEAPU8.slice(data, data + size));
  };
  const code = core._tst2txt_convert();
  if (code !== 0) {
    throw new Error(readError ? "The file could not be read: " + readError.message
                              : cString(core, core._tst2txt_error_message(code)));
  }
  const listing = new Blob(chunks);
  return {listing, preview: new Uint8Array(readBytes(listing, 0, kPreviewSize))};
}

// What the rules did with each line of the file's start (see line_marks.h):
// six words a line, in LineMark's order.
function markLines(core, file) {
  const bytes = readBytes(file, 0, kMarkedSize);
  const whole = bytes.length === file.size;
  const at = core._malloc(bytes.length + 12);
  try {
    core.HEAPU8.set(bytes, at);
    const out = at + bytes.length + (4 - bytes.length % 4) % 4;
    const count = out, end = out + 4, ctrlZ = out + 8;
    const marks = core._tst2txt_mark_lines(at, bytes.length, whole ? 1 : 0,
                                           count, end, ctrlZ);
    const words = core.HEAPU32;
    return {
      bytes, whole,
      marks: words.slice(marks / 4, marks / 4 + 6 * words[count / 4]),
      end: words[end / 4],
      ctrlZ: words[ctrlZ / 4] !== 0,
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

// The listings in one zip, each as it is or in UTF-8 when `charset` names
// what to decode them from.
function zip(entries, charset) {
  const parts = [];
  const archive = new fflate.Zip((error, data) => {
    if (error) throw error;
    parts.push(data);
  });
  for (const {name, blob} of entries) {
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
    const problem = problemWith(file);
    if (problem) return {name, problem};
    const start = performance.now();
    const {listing, preview} = convert(core, file, (done) =>
      postMessage({id, progress: {done, total: file.size}}));
    const elapsedMs = performance.now() - start;
    // What the conversion found on its way: {line, kind: "warning" |
    // "note", name, text}, lines counted from 1, and how many more of a
    // kind there were past the first few.
    const {findings, more} = JSON.parse(cString(core, core._tst2txt_findings()));
    return {name, listing, preview, elapsedMs, lines: markLines(core, file),
            findings, more};
  },
  async utf8({blob, charset}) {
    const parts = [];
    toUtf8(blob, charset, (bytes) => parts.push(bytes));
    return {blob: new Blob(parts, {type: "text/plain;charset=utf-8"})};
  },
  async zip({entries, charset}) {
    return {blob: zip(entries, charset)};
  },
};

// Requests run one at a time, in order: a conversion holds the thread.
let queue = Promise.resolve();
onmessage = ({data: {id, task, args}}) => {
  queue = queue.then(async () => {
    try {
      postMessage({id, result: await tasks[task](args, id)});
    } catch (error) {
      postMessage({id, error: String(error && error.message || error)});
    }
  });
};
