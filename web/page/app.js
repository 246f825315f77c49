// The page: takes test files, has the worker convert them (worker.js, from
// worker-source.js), and shows and offers each listing, in the language
// chosen (l10n.js): every text is drawn again when it changes.
"use strict";

// The charsets offered, as the browser's TextDecoder names them, with the
// script or the region they are for; only those the browser knows are
// listed. Those of one byte a character, and UTF-8, as tst2txt -e: in a
// charset of more bytes a character (Shift_JIS, GBK, Big5, EUC), a trail
// byte may be a marker's, which the rules would take as one.
const kCharsets = [
  ["windows-1251", "Windows-1251", N_("Cyrillic")], ["utf-8", "UTF-8"],
  ["ibm866", "DOS 866", N_("Cyrillic")], ["koi8-r", "KOI8-R"], ["koi8-u", "KOI8-U"],
  ["iso-8859-5", "ISO 8859-5", N_("Cyrillic")], ["x-mac-cyrillic", "Mac", N_("Cyrillic")],
  ["windows-1250", "Windows-1250", N_("Central European")],
  ["windows-1252", "Windows-1252", N_("Western")], ["windows-1253", "Windows-1253", N_("Greek")],
  ["windows-1254", "Windows-1254", N_("Turkish")], ["windows-1255", "Windows-1255", N_("Hebrew")],
  ["windows-1256", "Windows-1256", N_("Arabic")], ["windows-1257", "Windows-1257", N_("Baltic")],
  ["windows-1258", "Windows-1258", N_("Vietnamese")], ["windows-874", "Windows-874", N_("Thai")],
  ["iso-8859-2", "ISO 8859-2"], ["iso-8859-7", "ISO 8859-7", N_("Greek")],
  ["iso-8859-8", "ISO 8859-8", N_("Hebrew")], ["iso-8859-15", "ISO 8859-15"],
];

// The texts of the page's own elements, by id.
const kPageTexts = {
  "summary": N_("Turns test files (.tst) into plain-text listings of their titles and " +
                "numbered questions."),
  "privacy-lead": N_("Your files stay on this device."),
  "privacy": N_("They are converted inside this page, which sends nothing anywhere and " +
                "makes no network connection."),
  "open-heading": N_("Test files"),
  "files-label": N_("Choose one or more test files"),
  "drop-text": N_("or drop them anywhere on this page."),
  "charset-label": N_("Character set of the test files"),
  "format-legend": N_("Download listings"),
  "format-original": N_("as the desktop program writes them (the test file's own " +
                        "character set, CR LF)"),
  "format-utf-8": N_("in UTF-8"),
  "download-all": N_("Download all listings as a zip"),
  "results-heading": N_("Listings"),
};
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

const worker = new Worker(URL.createObjectURL(
  new Blob([TST2TXT_WORKER_SOURCE], {type: "text/javascript"})));
const pending = new Map();
let nextRequest = 1;
worker.onmessage = ({data}) => {
  const request = pending.get(data.id);
  if (data.progress) return request.onProgress(data.progress);
  pending.delete(data.id);
  if (data.error !== undefined) {
    request.reject(Object.assign(new Error(data.error), {unreadable: data.unreadable}));
  } else request.resolve(data.result);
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
  if (bytes < 1024) return format(ngettext("%d byte", "%d bytes", bytes), bytes);
  const tenths = new Intl.NumberFormat(language, {
    minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false});
  if (bytes < 1 << 20) return format(_("%s KiB"), tenths.format(bytes / 1024));
  return format(_("%s MiB"), tenths.format(bytes / (1 << 20)));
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

// By the names of line_marks.h's LineMarkLayoutJson, which the marks come
// with.
const kRuleNames = {none: N_("Ignored"), title: N_("Title"), boundary: N_("Question boundary"),
                    questionLine: N_("Question line")};
const kRuleClasses = {none: "ignored", title: "title", boundary: "boundary",
                      questionLine: "question-line"};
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
  if (rule === "boundary" && question) return format(_("Closes question %d"), question);
  if (rule === "questionLine" && question) {
    return format(_("Question line, question %d"), question);
  }
  return _(kRuleNames[rule]);
}

function renderLines(entry) {
  const {bytes, marks, end, ctrlZLine, whole, layout} = entry.result.lines;
  const {words, fields} = layout;
  const decoder = new TextDecoder(charset());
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
      element("span", {class: "lead"}, decoder.decode(line.subarray(0, textFrom))),
      element("span", {class: "copied"}, decoder.decode(line.subarray(textFrom))));
    const shownDropped = dropped !== "no" && dropped !== "notSeenYet";
    const item = element("li", {
      id: entry.id + "-line-" + (i + 1),
      class: "rule-" + kRuleClasses[rule] + (shownDropped ? " dropped" : ""),
    }, element("span", {class: "rule", text: ruleText(rule, question)}), " ", code);
    const why = droppedWhy(rule, dropped);
    if (why) item.append(" ", element("span", {class: "why", text: why}));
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
    notes.push(format(_("Showing the lines of the first %s."), sizeText(end)));
  }
  entry.view.linesNote.textContent = notes.join(" ");
  showFindings(entry);
}

// A line's bytes as a finding quotes them: decoded in the charset chosen,
// control characters shown as \xNN.
function quotedExcerpt(bytes) {
  return new TextDecoder(charset()).decode(new Uint8Array(bytes)).replace(
    /[\x00-\x1f\x7f]/g, (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
}

// What each finding tells, by its name: the texts of tst2txt --check, to
// be filled in with the finding's quoted line (the excerpt, with "..." when
// it is cut), its marker, the place its marker's rule copies from, or the
// line where its question began. A finding of a name not here is told in
// the core's words.
const kFindingTexts = {
  "unclosed-question": () => _("the question begun here is never closed by [Question] or " +
                               "[End], so it is not in the listing"),
  "title-in-question": ({otherLine}) => format(
    _("this title drops the question begun at line %d, which is not in the listing; " +
      "close it with [Question] or [End] before the title"), otherLine),
  "lf-line-ends": () => _("this file's lines end with LF alone, which ends no line " +
                          "here: all up to the first CR is one line; save it with CR LF " +
                          "line ends"),
  "marker-not-at-start": ({quoted, from, marker}) => format(
    _("\"%s\": the text is taken from byte %d of the line, counted from its start, " +
      "not from the marker \"%s\"; put the marker at the start of the line"),
    quoted, from, marker),
  "marker-case": ({quoted, marker}) => format(
    _("\"%s\" is ignored: markers match in their own letters only, such as " +
      "\"%s\""), quoted, marker),
  "ctrl-z": () => _("a Ctrl-Z ends the input here, and the text after it is ignored; " +
                    "remove the Ctrl-Z"),
  "utf-16": () => _("this file is UTF-16, in which no marker matches, so the listing is " +
                    "empty; save it as ANSI (Windows-1251) or UTF-8"),
  "utf-32": () => _("this file is UTF-32, in which no marker matches, so the listing is " +
                    "empty; save it as ANSI (Windows-1251) or UTF-8"),
  "utf-8-bom": () => _("this file starts with a UTF-8 byte-order mark, three bytes that the " +
                       "rules take as text of this line: a marker at its start is not at the " +
                       "start, and \"Title=x\" gives \"le=x\"; save the file as UTF-8 " +
                       "without a byte-order mark"),
  "two-markers": ({quoted, marker}) => format(
    _("\"%s\": only one rule takes a line, and this line's \"%s\" " +
      "is not acted on; put it on a line of its own"), quoted, marker),
  "empty-item": ({marker}) => marker
    ? _("this title has no text, so it is left out of the listing")
    : _("the question closed here has no text, so it is left out of the listing"),
};

function findingText(finding) {
  const quoted = finding.excerpt ? quotedExcerpt(finding.excerpt) + (finding.cut ? "..." : "")
                                 : "";
  const text = kFindingTexts[finding.name];
  if (text) return text({...finding, quoted});
  return finding.excerpt ? finding.text.replace("\u0001", quotedExcerpt(finding.excerpt))
                         : finding.text;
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
  for (const [index, finding] of findings.entries()) {
    // The finding's name is the same in every language, as the command's.
    const words = format(finding.kind === "warning" ? _("Warning: %s") : _("Note: %s"),
                         findingText(finding)) + " [" + finding.name + "]";
    // A line past those shown has no place to link to: the text quotes it.
    const line = document.getElementById(entry.id + "-line-" + finding.line);
    const where = format(_("Line %d"), finding.line);
    list.append(element("li", {class: finding.kind, id: entry.id + "-finding-" + (index + 1)},
      line ? element("a", {href: "#" + line.id, text: where}) : where, " " + words));
    if (line) line.append(element("span", {class: "finding " + finding.kind, text: words}));
  }
  for (const [name, count] of Object.entries(more)) {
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
    : checkPercent === undefined ? _("Checking the whole file for what the rules leave out…")
    : format(_("Checking the whole file for what the rules leave out: %d %%"), checkPercent);
}
// --- Each file -----------------------------------------------------------

function showListing(entry) {
  const {preview, listing} = entry.result;
  entry.view.listing.textContent = new TextDecoder(charset()).decode(preview);
  entry.view.listingNote.textContent =
    entry.file.size === 0 ? _("The test file is empty, and so is its listing.")
    : listing.size === 0 ? _("The listing is empty: no line holds a title or a question with text.")
    : preview.length < listing.size
    ? format(_("Showing the first %s of %s: the download holds all of it."),
             sizeText(preview.length), sizeText(listing.size))
    : "";
}

// The download button, named for the file it saves, and where that name
// is not the listing's, why.
function showDownload(entry) {
  const name = savedName(entry);
  const wanted = formatName(entry.result.name);
  entry.view.download.textContent = format(_("Download %s"), name);
  entry.view.downloadNote.textContent = name === wanted ? ""
    : portableName(wanted) === wanted
    ? format(_("Not %s: browsers save no name that starts with \u201c.\u201d or \u201c~\u201d. " +
               "The zip holds %s."), wanted, wanted)
    : format(_("Not %s: Windows cannot hold that name, so the zip holds %s too."), wanted, name);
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
  const binary = fixed("p", {class: "file-warning", hidden: ""},
    N_("Warning: this file holds NUL bytes, which a test file's text has none of: it may " +
       "be a picture, an archive or a program, or text of two bytes a character " +
       "(UTF-16). Its listing is as the programs write it."));
  const download = element("button", {type: "button", disabled: ""});
  const downloadNote = element("p", {class: "note"});
  const listing = element("pre", {class: "listing", tabindex: "0"});
  const listingNote = element("p", {class: "note"});
  const findings = element("ul");
  const checkNote = element("p", {class: "note", role: "status"});
  const findingsSection = element("section", {class: "findings", hidden: ""},
    fixed("h4", {}, N_("Findings")), checkNote, findings);
  const lines = element("ol", {class: "lines"});
  const linesNote = element("p", {class: "note"});
  const details = element("details", {},
    fixed("summary", {}, N_("The test file line by line: what the rules did")), linesNote, lines);
  const body = element("div", {class: "body", hidden: ""},
    element("div", {class: "actions"}, download, downloadNote),
    fixed("h4", {}, N_("Listing")), binary, listing, listingNote, findingsSection, details);
  const root = element("article", {class: "file", "aria-labelledby": headingId, "data-state": "waiting"},
    heading, element("div", {class: "progress"}, progress, " ", progressText), problem, body);
  download.addEventListener("click", async () => save(await listingToSave(entry), savedName(entry)));
  return {root, actions: download.parentElement, heading, progress, progressText, problem, binary, download, downloadNote, listing,
          listingNote, findings, findingsSection, checkNote, lines, linesNote, body, texts};
}

// Draws every text of a file's view, as its state stands.
function showEntry(entry) {
  const {view} = entry;
  for (const [node, text] of view.texts) node.textContent = _(text);
  view.heading.textContent = entry.file.name + " (" + sizeText(entry.file.size) + ")";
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
  showDownload(entry);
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
  view.binary.hidden = !entry.result.binary;
  entry.checking = true;
  view.root.dataset.state = "done";
  showEntry(entry);
  updateStatus();
  await checkOne(entry);
}

// Every finding of the file, as tst2txt --check finds them: the warnings
// of the conversion are only those it finds at no cost.
async function checkOne(entry) {
  try {
    entry.checked = await ask("check", {file: entry.file}, ({done, total}) => {
      entry.checkPercent = Math.floor(100 * done / total);
      showCheckNote(entry);
    });
  } catch (error) {
    entry.checkError = error.message;
  }
  entry.checking = false;
  showFindings(entry);
  runHooks(pageHooks.checked, entry);
  entry.view.root.dataset.checked = entry.checked ? "yes" : "failed";
}

let queue = Promise.resolve();
let filesGiven = 0;  // numbers each file's ids, which stay unique as files are removed
function addFiles(list) {
  for (const file of list) {
    const entry = {file, id: "file-" + ++filesGiven};
    entry.view = makeView(entry);
    runHooks(pageHooks.viewMade, entry);
    showEntry(entry);
    files.push(entry);
    $("results").append(entry.view.root);
    // A file removed from the list before its turn is not converted.
    queue = queue.then(() => entry.removed || convertOne(entry)).then(updateStatus);
  }
  updateStatus();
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
      : checking ? format(_("Checking %s for what the rules leave out…"), checking.file.name)
      : done < files.length ? format(_("Converting %d of %d…"), done + 1, files.length)
      : files.length === 1 ? _("Done.")
      : format(ngettext("%d file done.", "All %d files done.", files.length), files.length);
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
  const entries = done.map((entry, i) => ({name: names[i], blob: entry.result.listing}));
  const count = entries.length;
  setStatus(() => format(ngettext("Packing %d listing…", "Packing %d listings…", count), count));
  const {blob} = await ask("zip", {entries, charset: inUtf8() ? charset() : null});
  // The zip's name says what it holds, in the page's language.
  save(blob, downloadName(inUtf8() ? _("listings.utf-8.zip") : _("listings.zip")));
  setStatus(() => format(ngettext("The zip of %d listing is ready.",
                                  "The zip of %d listings is ready.", count), count));
}

// --- Controls --------------------------------------------------------------

for (const [label, name, region] of kCharsets) {
  try {
    new TextDecoder(label);
    const option = element("option", {value: label});
    option.dataset.name = name;
    if (region) option.dataset.region = region;
    $("charset").append(option);
  } catch (unknown) { /* not in this browser */ }
}

// Draws every text of the page in its language, and marks the language
// chosen in the switch.
function showPage() {
  document.documentElement.lang = language;
  document.title = _("tst2txt: test files to listings");
  for (const [id, text] of Object.entries(kPageTexts)) $(id).textContent = _(text);
  $("about").textContent = format(
    _("tst2txt %s. This page works offline: keep its folder and open index.html."),
    $("about").dataset.version);
  $("languages").setAttribute("aria-label", _("Language"));
  for (const button of $("languages").children) {
    button.setAttribute("aria-pressed", String(button.lang === language));
  }
  for (const option of $("charset").options) {
    const {name, region} = option.dataset;
    option.textContent = region ? name + " (" + _(region) + ")" : name;
  }
  files.forEach(showEntry);
  $("status").textContent = statusText();
}

// Each language is offered in its own words.
for (const [code, {name}] of Object.entries(kLanguages)) {
  const button = element("button", {type: "button", lang: code, text: name});
  button.addEventListener("click", () => {
    keepLanguage(code);
    showPage();
  });
  $("languages").append(button);
}
showPage();

$("charset").addEventListener("change", () => {
  for (const entry of converted()) { showListing(entry); renderLines(entry); }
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
