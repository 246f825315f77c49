// The page: takes test files, has the worker convert them (worker.js, from
// worker-source.js), and shows and offers each listing, in the language
// chosen (l10n.js): every text is drawn again when it changes. The page's
// own texts (texts.js) come drawn in its language.
"use strict";

const kLinesShown = 2000;

const $ = (id) => document.getElementById(id);
// Each file given: {file, id, view, result}, and what its texts are drawn
// from: percent (converted so far), problem (why it was not converted: a
// function that tells it), checking, checkPercent, checkError, checked.
const files = [];
// What the page's other scripts add: functions of a file's entry, called
// once its view is made, each time its texts are drawn, and once the check
// of the whole file is done; and functions called when the list changes.
const pageHooks = {viewMade: [], viewDrawn: [], checked: [], listChanged: []};
const runHooks = (hooks, entry) => hooks.forEach((hook) => hook(entry));

// --- The worker ----------------------------------------------------------

// The worker comes from worker-source.js, which holds the core: most of
// what the page loads. It is loaded only once the page is about to need
// it, at the user's first press, key or drag on the page, or at the first
// task asked of it, so that the page is drawn and ready without it. A
// load that failed is tried again at the next task.
let workerStarted = null;  // a promise of the worker
function startWorker() {
  workerStarted ??= new Promise((resolve, reject) => {
    const script = element("script", {src: "worker-source.js"});
    script.onload = () => {
      const worker = new Worker(URL.createObjectURL(
        new Blob([TST2TXT_WORKER_SOURCE], {type: "text/javascript"})));
      worker.onmessage = answered;
      resolve(worker);
    };
    script.onerror = () => {
      script.remove();
      workerStarted = null;
      reject(new Error(_("A part of this page (worker-source.js) could not be loaded: " +
                         "reload the page.")));
    };
    document.head.append(script);
  });
  return workerStarted;
}
for (const type of ["pointerdown", "keydown", "click", "dragenter"]) {
  document.addEventListener(type, () => startWorker().catch(() => {}),
                            {capture: true, passive: true, once: true});
}

const pending = new Map();
let nextRequest = 1;
function answered({data}) {
  const request = pending.get(data.id);
  if (data.progress) return request.onProgress(data.progress);
  pending.delete(data.id);
  if (data.error !== undefined) {
    request.reject(Object.assign(new Error(data.error), {unreadable: data.unreadable}));
  } else request.resolve(data.result);
}
async function ask(task, args, onProgress = () => {}) {
  const worker = await startWorker();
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
  if (bytes < 1024) return format(ngettext("%d byte", "%d bytes", bytes), bytes);
  const tenths = new Intl.NumberFormat(language, {
    minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false});
  // TRANSLATORS: a size in units of 1024 bytes, such as "64.0 KB".
  if (bytes < 1 << 20) return format(_("%s KB"), tenths.format(bytes / 1024));
  // TRANSLATORS: a size in units of 1024 * 1024 bytes, such as "1.5 MB".
  return format(_("%s MB"), tenths.format(bytes / (1 << 20)));
}

// The charset of a file that shows none of its own, chosen on the page,
// and kept for the next visit.
const kCharsetKey = "tst2txt-charset";
function defaultCharset() { return $("charset").value; }

// The charset that `entry`'s file is read in: the one chosen on its card,
// else UTF-8 where the file looks like it (entry.result.found), else the
// default.
function charsetOf(entry) {
  return entry.charset || (entry.result && entry.result.found ? "utf-8" : defaultCharset());
}
function inUtf8() { return document.querySelector("input[name=format]:checked").value === "utf-8"; }

// --- Downloads -------------------------------------------------------------

// Chromium drops, without a word, a download that a page starts when it
// has started ten in the second before; and it holds a download that
// comes with no press of a key or pointer since the page's last one behind
// a question (may the page download multiple files?), whose "Block" drops
// it as silently. So a download is started at once, after the press that
// asks for it, or not at all, and the status line then names it and offers
// the zip. The window is the browser's second with a margin.
const kDownloadsInWindow = 10;
const kDownloadWindowMs = 1100;
const downloadStarts = [];  // performance.now() of each download in the window
const notDownloaded = [];   // the names of those not started since, in order
let lastPress = -Infinity;  // performance.now() of the user's last press, and
let lastStart = -Infinity;  // of the page's last download
for (const type of ["pointerdown", "keydown"]) {
  document.addEventListener(type, () => { lastPress = performance.now(); },
                            {capture: true, passive: true});
}

// How long until the window has room for a download: 0 when it has.
function downloadWindowWait() {
  const now = performance.now();
  while (downloadStarts.length > 0 && now - downloadStarts[0] >= kDownloadWindowMs) {
    downloadStarts.shift();
  }
  return downloadStarts.length < kDownloadsInWindow ? 0
    : kDownloadWindowMs - (now - downloadStarts[0]);
}

// Starts the download of `blob` as `name` if the browser will take it now,
// and tells whether it did; else names it in the status line.
function startDownload(blob, name) {
  const asked = notDownloaded.indexOf(name);
  if (asked >= 0) notDownloaded.splice(asked, 1);
  const started = downloadWindowWait() === 0 && !(lastPress < lastStart);
  if (started) {
    lastStart = performance.now();
    downloadStarts.push(lastStart);
    const link = element("a", {href: URL.createObjectURL(blob), download: name});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  } else notDownloaded.push(name);
  if (notDownloaded.length > 0) {
    setStatus(() => format(_("Not downloaded: %s. A browser takes at most one download for " +
                             "each click or key press on a page, and ten a second: download " +
                             "again in a moment, or all listings in one zip."),
                           notDownloaded.join(", ")));
  } else if (asked >= 0) updateStatus();
  return started;
}

// Saves the zip of every listing once the window has room for it, and
// tells whether it did.
async function saveZip(blob, name) {
  for (let wait; (wait = downloadWindowWait()) > 0;) {
    await new Promise((resolve) => setTimeout(resolve, wait));
  }
  const started = startDownload(blob, name);
  if (started) notDownloaded.length = 0;
  return started;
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
  return (await ask("utf8", {blob: entry.result.listing, charset: charsetOf(entry)})).blob;
}

// --- Files that are no test files ------------------------------------------

// What a file looks like, by the kind that worker.js's fileKind finds.
const kFileKinds = {
  png: N_("This file looks like a PNG picture, not a test file."),
  jpeg: N_("This file looks like a JPEG photo, not a test file."),
  pdf: N_("This file looks like a PDF document, not a test file."),
  zip: N_("This file looks like a zip archive, not a test file."),
  word: N_("This file looks like a Word document, not a test file."),
  excel: N_("This file looks like an Excel workbook, not a test file."),
  powerPoint: N_("This file looks like a PowerPoint presentation, not a test file."),
  openDocument: N_("This file looks like an OpenDocument file (LibreOffice), not a test file."),
  oldOffice: N_("This file looks like an older Office document (Word, Excel or PowerPoint), " +
                "not a test file."),
  windowsProgram: N_("This file looks like a Windows program, not a test file."),
};

// The warning of a file that looks like no test file: what it looks like,
// and where its first NUL byte is; "" for a file that looks like text.
function fileWarning({kind, binary, nulLine}) {
  const told = [];
  if (kind) {
    told.push(_(kFileKinds[kind]), _("Choose the test file itself: plain text, with lines " +
                                     "such as \u201cTitle=\u201d and \u201c[Question]\u201d."));
  }
  if (binary) {
    told.push(kind ? format(_("It holds NUL bytes, the first on line %d."), nulLine)
      : format(_("Warning: this file holds NUL bytes, the first on line %d, which a test " +
                 "file's text has none of: it may be a picture, an archive or a program, or " +
                 "text of two bytes a character (UTF-16)."), nulLine));
  }
  if (told.length > 0) told.push(_("Its listing is as the programs write it."));
  return told.join(" ");
}

// A line's text with its control characters, which would show as nothing
// or not at all, drawn as their symbols: U+2400 "␀" for NUL. A tab stays.
function visibleText(text) {
  return text.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, (c) =>
    c === "\x7f" ? "\u2421" : String.fromCharCode(0x2400 + c.charCodeAt(0)));
}

// --- What the rules did with each line ------------------------------------

// By the names of line_marks.h's LineMarkLayoutJson, which the marks come
// with.
const kRuleNames = {
  // TRANSLATORS: the label before a line of the test file that is neither a
  // title nor part of a question (an answer, a header), so not in the listing.
  none: N_("Other, not for the listing"),
  // TRANSLATORS: the label before a line that holds a title.
  title: N_("Title"),
  // TRANSLATORS: the label before a [Question] or [End] line, which closes
  // the question gathered so far.
  boundary: N_("Question boundary"),
  // TRANSLATORS: the label before a line whose text is added to a question.
  questionLine: N_("Question line"),
};
const kRuleClasses = {none: "ignored", title: "title", boundary: "boundary",
                      questionLine: "question-line"};
// The finding that tells of a line what its Dropped name does, by that
// name: where it stands at the line, it alone is shown (see showFindings).
const kToldByFinding = {noText: "empty-item", neverClosed: "unclosed-question"};

// Why a line's text did not reach the listing, by rule and Dropped name.
function droppedWhy(rule, dropped) {
  switch (dropped) {
    case "noText": return rule === "title" ? _("Dropped: the title has no text.")
                        : rule === "boundary" ? _("Nothing written: the question has no text.")
                        : _("Dropped: its question has no text.");
    case "titleCameFirst": return _("Dropped: a title came before its question was closed.");
    case "neverClosed": return _("Dropped: no [Question] or [End] line closes its question.");
    case "notSeenYet": return _("Its question goes on past the part shown.");
  }
  return "";
}

function ruleText(rule, question) {
  // TRANSLATORS: the label of a [Question] or [End] line; %d is the number
  // of the question it closes, as the listing numbers it.
  if (rule === "boundary" && question) return format(_("Closes question %d"), question);
  if (rule === "questionLine" && question) {
    // TRANSLATORS: the label of a line added to a question; %d is that
    // question's number in the listing.
    return format(_("Question line, question %d"), question);
  }
  return _(kRuleNames[rule]);
}

function renderLines(entry) {
  const {bytes, marks, end, ctrlZLine, whole, layout} = entry.result.lines;
  const {words, fields} = layout;
  const decoder = new TextDecoder(charsetOf(entry));
  const list = entry.view.lines;
  list.replaceChildren();
  const count = Math.min(marks.length / words, kLinesShown);
  const items = document.createDocumentFragment();
  for (let i = 0; i < count; i++) {
    const mark = marks.subarray(words * i, words * i + words);
    const [start, size, textFrom, question] =
      [mark[fields.start], mark[fields.size], mark[fields.textFrom], mark[fields.question]];
    const rule = layout.rules[mark[fields.rule]];
    const dropped = layout.dropped[mark[fields.dropped]];
    const line = bytes.subarray(start, start + size);
    const code = element("code", {},
      element("span", {class: "lead"}, visibleText(decoder.decode(line.subarray(0, textFrom)))),
      element("span", {class: "copied"}, visibleText(decoder.decode(line.subarray(textFrom)))));
    const shownDropped = dropped !== "no" && dropped !== "notSeenYet";
    const item = element("li", {
      id: entry.id + "-line-" + (i + 1),
      class: "rule-" + kRuleClasses[rule] + (shownDropped ? " dropped" : ""),
    }, element("span", {class: "rule", text: ruleText(rule, question)}), " ", code);
    const why = droppedWhy(rule, dropped);
    if (why) {
      item.append(" ", element("span", {class: "why", text: why,
                                        "data-told-by": kToldByFinding[dropped] || ""}));
    }
    items.append(item);
  }
  list.append(items);
  const notes = [];
  if (ctrlZLine) {
    notes.push(format(_("A Ctrl-Z on line %d ends the input: nothing after it is read."),
                      ctrlZLine));
  }
  if (marks.length / words > count) {
    notes.push(format(ngettext("Showing the first %d line.", "Showing the first %d lines.", count),
                      count));
  } else if (!whole && !ctrlZLine) {
    // TRANSLATORS: %s is a size, such as "64.0 KB" or "500 bytes": the lines
    // shown are those of the file's first part of that size.
    notes.push(format(_("Showing the lines of the first %s."), sizeText(end)));
  }
  entry.view.linesNote.textContent = notes.join(" ");
  showFindings(entry);
}

// A line's bytes as a finding quotes them: decoded in `charset`, control
// characters shown as \xNN.
function quotedExcerpt(bytes, charset) {
  return new TextDecoder(charset).decode(new Uint8Array(bytes)).replace(
    /[\x00-\x1f\x7f]/g, (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
}

// A finding's sentence in the page's language: the core's English
// sentence, translated from the command line's catalogue entry, filled in
// with its arguments, the line's excerpt decoded where one quotes it.
function findingText(finding, charset) {
  const args = finding.args.map((arg) => finding.excerpt
    ? arg.replace("\u0001", () => quotedExcerpt(finding.excerpt, charset)) : arg);
  return format(_(finding.pattern), ...args);
}

// The findings, listed and beside the lines they point at: those the
// conversion found on its way, until the check of the whole file has
// found them all. The list stays hidden while it is empty.
function showFindings(entry) {
  const checked = entry.checked;
  const {findings, more} = checked || entry.result;
  const list = entry.view.findings;
  list.replaceChildren();
  for (const shown of entry.view.lines.querySelectorAll(".finding")) {
    shown.previousSibling.remove();  // the space before it
    shown.remove();
  }
  for (const why of entry.view.lines.querySelectorAll(".why[hidden]")) why.hidden = false;
  entry.view.findingsSection.hidden = findings.length === 0 && !entry.checking;
  for (const [index, finding] of findings.entries()) {
    // The finding's name is the same in every language, as the command's.
    // TRANSLATORS: %s is the finding's sentence; its name in brackets,
    // "[marker-case]", follows in every language.
    const words = format(finding.kind === "warning" ? _("Warning: %s") : _("Note: %s"),
                         findingText(finding, charsetOf(entry))) + " [" + finding.name + "]";
    // A line past those shown has no place to link to: the text quotes it.
    const line = document.getElementById(entry.id + "-line-" + finding.line);
    // TRANSLATORS: the number of the test file's line that a finding is on.
    const where = format(_("Line %d"), finding.line);
    const link = line && element("a", {href: "#" + line.id, text: where});
    // The browser may leave the line view closed when it follows the link.
    if (link) link.addEventListener("click", () => { entry.view.details.open = true; });
    list.append(element("li", {class: finding.kind, id: entry.id + "-finding-" + (index + 1)},
                        link || where, " " + words));
    if (!line) continue;
    line.append(" ", element("span", {class: "finding " + finding.kind, text: words}));
    for (const why of line.querySelectorAll(`.why[data-told-by="${finding.name}"]`)) {
      why.hidden = true;
    }
  }
  for (const [name, count] of Object.entries(more)) {
    // TRANSLATORS: how many more findings of the name in brackets there
    // are, which stays as it is.
    list.append(element("li", {class: "note", text: format(checked
      ? ngettext("%d more [%s] not listed here", "%d more [%s] not listed here", count)
      : ngettext("%d more [%s]", "%d more [%s]", count), count, name)}));
  }
  showCheckNote(entry);
}

// How the check of the whole file goes: under way (with how far, once it
// has told), failed, or done (no note).
function showCheckNote(entry) {
  const {checking, checkPercent, checkError} = entry;
  entry.view.checkNote.textContent =
    checkError !== undefined ? format(_("The check failed. %s"), checkError)
    : !checking ? ""
    : checkPercent === undefined ? _("Checking the whole file line by line…")
    : format(_("Checking the whole file line by line: %d %%"), checkPercent);
}
// --- Each file -----------------------------------------------------------

function showListing(entry) {
  const {preview, listing} = entry.result;
  entry.view.listing.textContent = new TextDecoder(charsetOf(entry)).decode(preview);
  // An empty listing is told by its note, not shown as an empty box.
  entry.view.listing.hidden = preview.length === 0;
  entry.view.listingNote.textContent =
    entry.file.size === 0 ? _("The test file is empty, and so is its listing.")
    : listing.size === 0 ? _("The listing is empty: no line holds a title or a question with text.")
    : preview.length < listing.size
    // TRANSLATORS: two sizes, such as "64.0 KB" and "3.2 MB": how much of
    // the listing is shown, and how large the whole listing is.
    ? format(_("Showing the first %s of %s: the download holds all of it."),
             sizeText(preview.length), sizeText(listing.size))
    : "";
}

// The download button, named for the file it saves, and where that name
// is not the listing's, why.
function showDownload(entry) {
  const name = savedName(entry);
  const wanted = formatName(entry.result.name);
  // TRANSLATORS: the button that saves the listing; %s is its file name.
  entry.view.download.textContent = format(_("Download %s"), name);
  entry.view.downloadNote.textContent = name === wanted ? ""
    : portableName(wanted) === wanted
    // TRANSLATORS: both %s are the listing's name, which the button saves
    // with a "_" in front.
    ? format(_("Not saved as %s: browsers save no name that starts with \".\" or \"~\". " +
               "The zip holds %s."), wanted, wanted)
    // TRANSLATORS: the listing's name, and the name it is saved under
    // instead, with "_" for the characters Windows refuses.
    : format(_("Not saved as %s: Windows cannot hold that name, so the zip holds %s too."),
             wanted, name);
}

// A file's view, its texts drawn by showEntry. view.texts holds the
// elements whose text is fixed, each with the text it shows.
function makeView(entry) {
  const headingId = entry.id + "-name";
  const texts = [];
  const fixed = (tag, attributes, text) => {
    const node = element(tag, attributes);
    texts.push([node, text]);
    return node;
  };
  const heading = element("h3", {id: headingId});
  const progress = element("progress", {max: "100", value: "0", "aria-labelledby": headingId});
  const progressText = element("span");
  const problem = element("p", {class: "problem", role: "alert", hidden: ""});
  const binary = element("p", {class: "file-warning", hidden: ""});
  const charset = $("charset").cloneNode(true);
  Object.assign(charset, {id: entry.id + "-charset", value: defaultCharset()});
  const charsetNote = element("span", {class: "note"});
  const charsetPart = element("div", {class: "charset"},
    fixed("label", {for: charset.id}, N_("Character set of this file")), " ", charset, " ",
    charsetNote);
  charset.addEventListener("change", () => {
    entry.charset = charset.value;
    showRead(entry);
  });
  const download = element("button", {type: "button", class: "download", disabled: ""});
  const downloadNote = element("p", {class: "note"});
  // A region of its own, named for its file (see showEntry), that the
  // keyboard reaches to scroll it.
  const listing = element("pre", {class: "listing", tabindex: "0", role: "region"});
  const listingNote = element("p", {class: "note"});
  const findings = element("ul");
  const checkNote = element("p", {class: "note", role: "status"});
  const findingsSection = element("section", {class: "findings", hidden: ""},
    fixed("h4", {}, N_("Findings")), checkNote, findings);
  const lines = element("ol", {class: "lines"});
  const linesNote = element("p", {class: "note"});
  const details = element("details", {},
    fixed("summary", {}, N_("The test file line by line: what became of each line")),
    linesNote, lines);
  const body = element("div", {class: "body", hidden: ""},
    binary, charsetPart, element("div", {class: "actions"}, download, downloadNote),
    element("div", {class: "listing-part"}, fixed("h4", {}, N_("Listing")), listing,
                    listingNote, findingsSection, details));
  // Focused when it is added (see addFiles), not by Tab.
  const root = element("article", {class: "file", "aria-labelledby": headingId, "data-state": "waiting",
                                   tabindex: "-1"},
    heading, element("div", {class: "progress"}, progress, " ", progressText), problem, body);
  download.addEventListener("click", async () =>
    startDownload(await listingToSave(entry), savedName(entry)));
  return {root, actions: download.parentElement, heading, progress, progressText, problem, binary, download, downloadNote, listing,
          listingNote, findings, findingsSection, checkNote, details, lines, linesNote, body, charset,
          charsetNote, texts};
}

// Draws every text of a file's view, as its state stands.
function showEntry(entry) {
  const {view} = entry;
  for (const [node, text] of view.texts) node.textContent = _(text);
  view.heading.textContent = entry.file.name + " (" + sizeText(entry.file.size) + ")";
  // TRANSLATORS: read out by a screen reader; %s is the test file's name.
  view.listing.setAttribute("aria-label", format(_("Listing of %s"), entry.file.name));
  view.progressText.textContent = entry.percent !== undefined
    ? format(_("Converting: %d %%"), entry.percent)
    : view.root.dataset.state === "converting" ? _("Converting…") : _("Waiting…");
  view.problem.textContent = entry.problem ? entry.problem() : "";
  runHooks(pageHooks.viewDrawn, entry);
  if (view.root.dataset.state !== "done") {
    view.download.textContent = _("Download the listing");
    return;
  }
  view.binary.textContent = fileWarning(entry.result);
  showDownload(entry);
  showRead(entry);
}

// Why a file is read in UTF-8 when the page found it so, by what it found.
const kFoundTexts = {
  bom: N_("Read as UTF-8: the file starts with a UTF-8 byte-order mark."),
  "utf-8": N_("Read as UTF-8: its text is UTF-8."),
};

// Draws what is read of the file in its charset: its listing, its lines
// and their findings, and the charset on its card.
function showRead(entry) {
  const {view, result} = entry;
  view.charset.value = charsetOf(entry);
  view.charsetNote.textContent = result.found && !entry.charset ? _(kFoundTexts[result.found]) : "";
  showListing(entry);
  renderLines(entry);
}

// Why a file was not converted, in the page's language when it is drawn.
function problemOf(error) {
  return () => error.unreadable
    ? format(_("The conversion failed. The file could not be read: %s"), error.message)
    : format(_("The conversion failed. %s"), error.message);
}

async function convertOne(entry) {
  const {view} = entry;
  view.root.dataset.state = "converting";
  showEntry(entry);
  try {
    entry.result = await ask("convert", {file: entry.file}, ({done, total}) => {
      entry.percent = Math.floor(100 * done / total);
      view.progress.value = entry.percent;
      showEntry(entry);
    });
  } catch (error) {
    entry.problem = problemOf(error);
  }
  view.progress.parentElement.hidden = true;
  if (entry.problem) {
    view.problem.hidden = false;
    view.root.dataset.state = "refused";
    showEntry(entry);
    return;
  }
  view.root.dataset.elapsedMs = String(entry.result.elapsedMs);
  view.root.dataset.coreMs = String(entry.result.coreMs);
  view.download.disabled = false;
  view.body.hidden = false;
  view.binary.hidden = !entry.result.binary && !entry.result.kind;
  // Of a file that is no test file, only the warning and the download.
  for (const part of [view.charset.parentElement, view.body.querySelector(".listing-part")]) {
    part.hidden = Boolean(entry.result.kind);
  }
  entry.checking = true;
  view.root.dataset.state = "done";
  showEntry(entry);
  updateStatus();
  // Now that the card has grown, it can reach the top, as addFiles
  // wanted: unless the focus has moved on meanwhile.
  if (document.activeElement === view.root) view.root.scrollIntoView({block: "start"});
  await checkOne(entry);
}

// Every finding of the file, as tst2txt --check finds them: the warnings
// of the conversion are only those it finds at no cost.
// Its times go on the card, as the conversion's do: in the worker, of
// which in the core, and from asking to the findings drawn.
async function checkOne(entry) {
  const {dataset} = entry.view.root;
  const start = performance.now();
  try {
    entry.checked = await ask("check", {file: entry.file}, ({done, total}) => {
      entry.checkPercent = Math.floor(100 * done / total);
      showCheckNote(entry);
    });
    dataset.checkElapsedMs = String(entry.checked.elapsedMs);
    dataset.checkCoreMs = String(entry.checked.coreMs);
  } catch (error) {
    entry.checkError = error.message;
  }
  entry.checking = false;
  showFindings(entry);
  runHooks(pageHooks.checked, entry);
  dataset.checkShownMs = String(performance.now() - start);
  dataset.checked = entry.checked ? "yes" : "failed";
}

let queue = Promise.resolve();
let filesGiven = 0;  // numbers each file's ids, which stay unique as files are removed
function addFiles(list) {
  const added = [];
  for (const file of list) {
    const entry = {file, id: "file-" + ++filesGiven};
    entry.view = makeView(entry);
    runHooks(pageHooks.viewMade, entry);
    showEntry(entry);
    files.push(entry);
    added.push(entry);
    $("results").append(entry.view.root);
    // A file removed from the list before its turn is not converted.
    queue = queue.then(() => entry.removed || convertOne(entry)).then(updateStatus);
  }
  updateStatus();
  // The first new card is brought to the top of the screen, with the
  // focus: the chooser and the drop show nothing else of what they did,
  // and the cards start below the fold.
  if (added.length === 0) return;
  const first = added[0].view.root;
  first.scrollIntoView({block: "start"});
  first.focus({preventScroll: true});
}

function converted() { return files.filter((entry) => entry.view.root.dataset.state === "done"); }

// The status line's text, drawn again in another language: how the files
// go, or once they are done, what the last action of the page did.
let statusText = () => "";
function setStatus(text) {
  statusText = text;
  $("status").textContent = text();
}

function updateStatus() {
  setStatus(() => {
    const done = files.filter((entry) => ["done", "refused"].includes(entry.view.root.dataset.state)).length;
    const checking = files.find((entry) => entry.checking);
    return files.length === 0 ? ""
      // TRANSLATORS: %s is the test file's name.
      : checking ? format(_("Checking %s line by line…"), checking.file.name)
      // TRANSLATORS: the file being converted, and how many there are.
      : done < files.length ? format(_("Converting %d of %d…"), done + 1, files.length)
      : files.length === 1 ? format(_("Converted %s."), files[0].file.name)
      : format(ngettext("%d file done.", "%d files done.", files.length), files.length);
  });
  $("download-all").disabled = converted().length === 0;
  runHooks(pageHooks.listChanged);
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
  const entries = done.map((entry, i) => ({
    name: names[i], blob: entry.result.listing, charset: inUtf8() ? charsetOf(entry) : null}));
  const count = entries.length;
  setStatus(() => format(ngettext("Packing %d listing…", "Packing %d listings…", count), count));
  const {blob} = await ask("zip", {entries});
  // The zip's name says what it holds, in the page's language.
  if (!await saveZip(blob, downloadName(inUtf8() ? _("listings.utf-8.zip") : _("listings.zip")))) {
    return;
  }
  setStatus(() => format(ngettext("The zip of %d listing is ready.",
                                  "The zip of %d listings is ready.", count), count));
}

// --- Controls --------------------------------------------------------------

// Only the charsets that this browser knows are offered.
for (const option of [...$("charset").options]) {
  try {
    new TextDecoder(option.value);
  } catch (unknown) {
    option.remove();
  }
}

// Draws every text of the page in its language, and marks the language
// chosen in the switch.
function showPage() {
  document.documentElement.lang = language;
  const {byId, charsets} = pageTexts($("about").dataset.version);
  for (const [id, text, attribute] of byId) {
    const node = $(id);
    if (!node) continue;  // the <noscript>'s, which is text where scripts run
    if (attribute) node.setAttribute(attribute, text);
    else node.textContent = text;
  }
  for (const option of document.querySelectorAll("select.charsets option")) {
    option.textContent = charsets[option.value];
  }
  for (const button of $("languages").children) {
    button.setAttribute("aria-pressed", String(button.lang === language));
  }
  files.forEach(showEntry);
  $("status").textContent = statusText();
}

// The switch redraws the page where it is, and keeps the language chosen
// for the next visit, whose page is that language's (language.js).
for (const button of $("languages").children) {
  button.addEventListener("click", () => {
    keepLanguage(button.lang);
    showPage();
  });
}

try {
  const kept = localStorage.getItem(kCharsetKey);
  if ([...$("charset").options].some((option) => option.value === kept)) $("charset").value = kept;
} catch (blocked) { /* the first charset, as on a first visit */ }
$("charset").addEventListener("change", () => {
  try {
    localStorage.setItem(kCharsetKey, defaultCharset());
  } catch (blocked) { /* kept for this visit only */ }
  for (const entry of converted()) showRead(entry);
});
for (const choice of document.querySelectorAll("input[name=format]")) {
  choice.addEventListener("change", () => converted().forEach(showDownload));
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
