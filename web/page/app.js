// The page: takes test files, has the worker convert them (worker.js, from
// worker-source.js), and shows and offers each listing.
"use strict";

// The charsets offered, as the browser's TextDecoder names them; only
// those it knows are listed.
const kCharsets = [
  ["windows-1251", "Windows-1251 (Cyrillic)"], ["utf-8", "UTF-8"],
  ["ibm866", "DOS 866 (Cyrillic)"], ["koi8-r", "KOI8-R"], ["koi8-u", "KOI8-U"],
  ["iso-8859-5", "ISO 8859-5 (Cyrillic)"], ["x-mac-cyrillic", "Mac Cyrillic"],
  ["windows-1250", "Windows-1250 (Central European)"],
  ["windows-1252", "Windows-1252 (Western)"], ["windows-1253", "Windows-1253 (Greek)"],
  ["windows-1254", "Windows-1254 (Turkish)"], ["windows-1255", "Windows-1255 (Hebrew)"],
  ["windows-1256", "Windows-1256 (Arabic)"], ["windows-1257", "Windows-1257 (Baltic)"],
  ["windows-1258", "Windows-1258 (Vietnamese)"], ["windows-874", "Windows-874 (Thai)"],
  ["iso-8859-2", "ISO 8859-2"], ["iso-8859-7", "ISO 8859-7 (Greek)"],
  ["iso-8859-8", "ISO 8859-8 (Hebrew)"], ["iso-8859-15", "ISO 8859-15"],
  ["gb18030", "GB18030 (Chinese)"], ["big5", "Big5 (Chinese)"],
  ["shift_jis", "Shift JIS (Japanese)"], ["euc-jp", "EUC-JP"],
  ["euc-kr", "EUC-KR (Korean)"],
];
const kLinesShown = 2000;

const $ = (id) => document.getElementById(id);
const files = [];  // {file, id, view, result}

// --- The worker ----------------------------------------------------------

const worker = new Worker(URL.createObjectURL(
  new Blob([TST2TXT_WORKER_SOURCE], {type: "text/javascript"})));
const pending = new Map();
let nextRequest = 1;
worker.onmessage = ({data}) => {
  const request = pending.get(data.id);
  if (data.progress) return request.onProgress(data.progress);
  pending.delete(data.id);
  if (data.error !== undefined) request.reject(new Error(data.error));
  else request.resolve(data.result);
};
function ask(task, args, onProgress = () => {}) {
  return new Promise((resolve, reject) => {
    const id = nextRequest++;
    pending.set(id, {resolve, reject, onProgress});
    worker.postMessage({id, task, args});
  });
}

// --- Small helpers ---------------------------------------------------------

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === "text") node.textContent = value;
    else node.setAttribute(name, value);
  }
  node.append(...children);
  return node;
}

function sizeText(bytes) {
  if (bytes < 1024) return bytes + " bytes";
  if (bytes < 1 << 20) return (bytes / 1024).toFixed(1) + " KiB";
  return (bytes / (1 << 20)).toFixed(1) + " MiB";
}

function charset() { return $("charset").value; }
function inUtf8() { return document.querySelector("input[name=format]:checked").value === "utf-8"; }

function save(blob, name) {
  const link = element("a", {href: URL.createObjectURL(blob), download: name});
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// --- Names of what is saved ------------------------------------------------

// The listing's name (the core's, as the programs name it) in the format
// chosen: a UTF-8 listing is named apart, so that both can sit in one
// folder: quiz.utf-8.txt beside quiz.txt.
function formatName(name) {
  return inUtf8() ? name.replace(/\.txt$/, ".utf-8.txt") : name;
}

// `name` as every system can hold it, as a browser's download makes it:
// "_" for each character that Windows cannot have in a name, and in front
// of the name of one of its devices (CON.txt is the console). For the
// names in a zip, which are extracted as they are.
function portableName(name) {
  return name.replace(/[\x00-\x1f<>:"/\\|?*]/g, "_").replace(
    /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³]|conin\$|conout\$|clock\$) *(\.|$)/i, "_$&");
}

// The name a listing is saved under when downloaded on its own. Browsers
// also save no file under a name that starts with "." or "~" (.txt would
// become txt.txt): such a name gets a "_" in front.
function downloadName(name) {
  return portableName(name).replace(/^[.~]/, "_$&");
}

function savedName(entry) { return downloadName(formatName(entry.result.name)); }

async function listingToSave(entry) {
  if (!inUtf8()) return entry.result.listing;
  return (await ask("utf8", {blob: entry.result.listing, charset: charset()})).blob;
}

// --- What the rules did with each line ------------------------------------

const kRuleNames = ["Ignored", "Title", "Question boundary", "Question line"];
const kRuleClasses = ["ignored", "title", "boundary", "question-line"];
// Why a line's text did not reach the listing, by rule and Dropped value.
function droppedWhy(rule, dropped) {
  switch (dropped) {
    case 1: return rule === 1 ? "Dropped: the title has no text."
                 : rule === 2 ? "Nothing written: the question has no text."
                 : "Dropped: its question has no text.";
    case 2: return "Dropped: a title came before its question was closed.";
    case 3: return "Dropped: no [Question] or [End] line closes its question.";
    case 4: return "Its question goes on past the part shown.";
  }
  return "";
}

function ruleText(rule, question) {
  if (rule === 2 && question) return "Closes question " + question;
  if (rule === 3 && question) return "Question line, question " + question;
  return kRuleNames[rule];
}

function renderLines(entry) {
  const {bytes, marks, end, ctrlZLine, whole} = entry.result.lines;
  const decoder = new TextDecoder(charset());
  const list = entry.view.lines;
  list.replaceChildren();
  const count = Math.min(marks.length / 6, kLinesShown);
  const items = document.createDocumentFragment();
  for (let i = 0; i < count; i++) {
    const [start, size, textFrom, question, rule, dropped] = marks.subarray(6 * i, 6 * i + 6);
    const line = bytes.subarray(start, start + size);
    const code = element("code", {},
      element("span", {class: "lead"}, decoder.decode(line.subarray(0, textFrom))),
      element("span", {class: "copied"}, decoder.decode(line.subarray(textFrom))));
    const item = element("li", {
      id: entry.id + "-line-" + (i + 1),
      class: "rule-" + kRuleClasses[rule] + (dropped && dropped !== 4 ? " dropped" : ""),
    }, element("span", {class: "rule", text: ruleText(rule, question)}), " ", code);
    const why = droppedWhy(rule, dropped);
    if (why) item.append(" ", element("span", {class: "why", text: why}));
    items.append(item);
  }
  list.append(items);
  const notes = [];
  if (ctrlZLine) notes.push("A Ctrl-Z on line " + ctrlZLine + " ends the input: nothing after it is read.");
  if (marks.length / 6 > count) notes.push("Showing the first " + count + " lines.");
  else if (!whole && !ctrlZLine) notes.push("Showing the lines of the first " + sizeText(end) + ".");
  entry.view.linesNote.textContent = notes.join(" ");
  showFindings(entry);
}

// A line's bytes as a finding quotes them: decoded in the charset chosen,
// control characters shown as \xNN.
function quotedExcerpt(bytes) {
  return new TextDecoder(charset()).decode(new Uint8Array(bytes)).replace(
    /[\x00-\x1f\x7f]/g, (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
}

// The findings, listed and beside the lines they point at: those the
// conversion found on its way, until the check of the whole file has
// found them all. The list stays hidden while it is empty.
function showFindings(entry) {
  const checked = entry.checked;
  const {findings, more} = checked || entry.result;
  const list = entry.view.findings;
  list.replaceChildren();
  for (const shown of entry.view.lines.querySelectorAll(".finding")) shown.remove();
  entry.view.findingsSection.hidden = findings.length === 0 && !entry.checking;
  for (const finding of findings) {
    const text = finding.excerpt ? finding.text.replace("\u0001", quotedExcerpt(finding.excerpt))
                                 : finding.text;
    const words = (finding.kind === "warning" ? "Warning: " : "Note: ") + text +
      " [" + finding.name + "]";
    // A line past those shown has no place to link to: the text quotes it.
    const line = document.getElementById(entry.id + "-line-" + finding.line);
    const where = "Line " + finding.line;
    list.append(element("li", {class: finding.kind},
      line ? element("a", {href: "#" + line.id, text: where}) : where, " " + words));
    if (line) line.append(element("span", {class: "finding " + finding.kind, text: words}));
  }
  for (const [name, count] of Object.entries(more)) {
    list.append(element("li", {class: "note", text: checked
      ? count + " more [" + name + "] not listed here"
      : count + " more [" + name + "]"}));
  }
  entry.view.checkNote.textContent = entry.checking
    ? "Checking the whole file for what the rules leave out…"
    : "";
}
// --- Each file -----------------------------------------------------------

function showListing(entry) {
  const {preview, listing} = entry.result;
  entry.view.listing.textContent = new TextDecoder(charset()).decode(preview);
  entry.view.listingNote.textContent =
    entry.file.size === 0 ? "The test file is empty, and so is its listing."
    : listing.size === 0 ? "The listing is empty: no line holds a title or a question with text."
    : preview.length < listing.size ? "Showing the first " + sizeText(preview.length) + " of " +
      sizeText(listing.size) + ": the download holds all of it." : "";
}

// The download button, named for the file it saves, and where that name
// is not the listing's, why.
function showDownload(entry) {
  const name = savedName(entry);
  const wanted = formatName(entry.result.name);
  entry.view.download.textContent = "Download " + name;
  entry.view.downloadNote.textContent = name === wanted ? ""
    : portableName(wanted) === wanted
    ? "Not " + wanted + ": browsers save no name that starts with \u201c.\u201d or " +
      "\u201c~\u201d. The zip holds " + wanted + "."
    : "Not " + wanted + ": Windows cannot hold that name, so the zip holds " + name + " too.";
}

function makeView(entry) {
  const headingId = entry.id + "-name";
  const progress = element("progress", {max: "100", value: "0", "aria-labelledby": headingId});
  const progressText = element("span", {text: "Waiting…"});
  const problem = element("p", {class: "problem", role: "alert", hidden: ""});
  const binary = element("p", {class: "file-warning", hidden: "",
    text: "Warning: this file holds NUL bytes, which a test file's text has none of: it may " +
          "be a picture, an archive or a program, or text of two bytes a character " +
          "(UTF-16). Its listing is as the programs write it."});
  const download = element("button", {type: "button", disabled: ""});
  download.textContent = "Download the listing";
  const downloadNote = element("p", {class: "note"});
  const listing = element("pre", {class: "listing", tabindex: "0", "aria-label": "Listing of " + entry.file.name});
  const listingNote = element("p", {class: "note"});
  const findings = element("ul");
  const checkNote = element("p", {class: "note", role: "status"});
  const findingsSection = element("section", {class: "findings", hidden: ""},
    element("h4", {text: "Findings"}), checkNote, findings);
  const lines = element("ol", {class: "lines"});
  const linesNote = element("p", {class: "note"});
  const details = element("details", {},
    element("summary", {text: "The test file line by line: what the rules did"}),
    linesNote, lines);
  const body = element("div", {class: "body", hidden: ""},
    element("div", {class: "actions"}, download, downloadNote),
    element("h4", {text: "Listing"}), binary, listing, listingNote, findingsSection, details);
  const root = element("article", {class: "file", "aria-labelledby": headingId, "data-state": "waiting"},
    element("h3", {id: headingId, text: entry.file.name + " (" + sizeText(entry.file.size) + ")"}),
    element("div", {class: "progress"}, progress, " ", progressText), problem, body);
  download.addEventListener("click", async () => save(await listingToSave(entry), savedName(entry)));
  return {root, progress, progressText, problem, binary, download, downloadNote, listing, listingNote,
          findings, findingsSection, checkNote, lines, linesNote, body};
}

async function convertOne(entry) {
  const {view} = entry;
  view.root.dataset.state = "converting";
  view.progressText.textContent = "Converting…";
  try {
    entry.result = await ask("convert", {file: entry.file}, ({done, total}) => {
      const percent = Math.floor(100 * done / total);
      view.progress.value = percent;
      view.progressText.textContent = "Converting: " + percent + " %";
    });
  } catch (error) {
    entry.result = {problem: "The conversion failed. " + error.message};
  }
  view.progress.parentElement.hidden = true;
  if (entry.result.problem) {
    view.problem.textContent = entry.result.problem;
    view.problem.hidden = false;
    view.root.dataset.state = "refused";
    return;
  }
  view.root.dataset.elapsedMs = String(entry.result.elapsedMs);
  view.root.dataset.coreMs = String(entry.result.coreMs);
  view.download.disabled = false;
  view.body.hidden = false;
  view.binary.hidden = !entry.result.binary;
  showDownload(entry);
  showListing(entry);
  entry.checking = true;
  renderLines(entry);
  view.root.dataset.state = "done";
  updateStatus();
  await checkOne(entry);
}

// Every finding of the file, as tst2txt --check finds them: the warnings
// of the conversion are only those it finds at no cost.
async function checkOne(entry) {
  try {
    entry.checked = await ask("check", {file: entry.file}, ({done, total}) => {
      entry.view.checkNote.textContent = "Checking the whole file for what the rules leave out: " +
        Math.floor(100 * done / total) + " %";
    });
  } catch (error) {
    entry.view.checkNote.textContent = "The check failed. " + error.message;
  }
  entry.checking = false;
  showFindings(entry);
  entry.view.root.dataset.checked = entry.checked ? "yes" : "failed";
}

let queue = Promise.resolve();
function addFiles(list) {
  for (const file of list) {
    const entry = {file, id: "file-" + (files.length + 1)};
    entry.view = makeView(entry);
    files.push(entry);
    $("results").append(entry.view.root);
    queue = queue.then(() => convertOne(entry)).then(updateStatus);
  }
  updateStatus();
}

function converted() { return files.filter((entry) => entry.view.root.dataset.state === "done"); }

function updateStatus() {
  const done = files.filter((entry) => ["done", "refused"].includes(entry.view.root.dataset.state)).length;
  const checking = files.find((entry) => entry.checking);
  $("status").textContent = files.length === 0 ? ""
    : checking ? "Checking " + checking.file.name + " for what the rules leave out…"
    : done < files.length ? "Converting " + (done + 1) + " of " + files.length + "…"
    : files.length === 1 ? "Done." : "All " + files.length + " files done.";
  $("download-all").disabled = converted().length === 0;
}

// Listing names are unique in a zip: a second quiz.txt becomes quiz (2).txt.
function uniqueNames(names) {
  const seen = new Set();
  return names.map((name) => {
    let unique = name;
    for (let n = 2; seen.has(unique.toLowerCase()); n++) {
      unique = name.replace(/(\.[^.]*)?$/, (ext) => " (" + n + ")" + ext);
    }
    seen.add(unique.toLowerCase());
    return unique;
  });
}

async function downloadAll() {
  const done = converted();
  const names = uniqueNames(done.map((entry) => portableName(formatName(entry.result.name))));
  const entries = done.map((entry, i) => ({name: names[i], blob: entry.result.listing}));
  $("status").textContent = "Packing " + entries.length + " listings…";
  const {blob} = await ask("zip", {entries, charset: inUtf8() ? charset() : null});
  save(blob, inUtf8() ? "listings.utf-8.zip" : "listings.zip");
  $("status").textContent = "The zip of " + entries.length + " listings is ready.";
}

// --- Controls --------------------------------------------------------------

for (const [label, words] of kCharsets) {
  try {
    new TextDecoder(label);
    $("charset").append(element("option", {value: label, text: words}));
  } catch (unknown) { /* not in this browser */ }
}
$("charset").addEventListener("change", () => {
  for (const entry of converted()) { showListing(entry); renderLines(entry); }
});
for (const format of document.querySelectorAll("input[name=format]")) {
  format.addEventListener("change", () => converted().forEach(showDownload));
}
$("files").addEventListener("change", (event) => {
  addFiles(event.target.files);
  event.target.value = "";
});
$("download-all").addEventListener("click", downloadAll);
// Files dropped anywhere are taken, not opened by the browser in the tab.
for (const type of ["dragenter", "dragover"]) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    $("drop-zone").classList.add("over");
  });
}
document.addEventListener("dragleave", () => $("drop-zone").classList.remove("over"));
document.addEventListener("drop", (event) => {
  event.preventDefault();
  $("drop-zone").classList.remove("over");
  addFiles(event.dataTransfer.files);
});
