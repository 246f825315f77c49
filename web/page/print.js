// The question sheets, for the printer: each listing on pages of its own,
// its titles as headings and its numbered questions with room under each
// for the answer, the lines as the listing holds them; and nothing else of
// the page (print.css). A "Print" button on each card prints its listing;
// the one beside the zip's, and the browser's own printing, all of them.
"use strict";

const printSheets = element("div", {class: "print-sheets", hidden: ""});
document.body.append(printSheets);
let printAsked = false;  // the sheets were made by a button, not by the browser's printing

// A line of the listing is a question when it starts with its number, a
// period and two spaces (the question line's own); a title, squeezed,
// never holds two spaces.
const kQuestionLine = /^[0-9]+\.  /;

function questionSheet(entry) {
  const {preview, listing} = entry.result;
  // The whole lines of what was kept of the listing to show.
  const text = new TextDecoder(charsetOf(entry)).decode(preview);
  const lines = text.slice(0, text.lastIndexOf("\r\n") + 2).split("\r\n").slice(0, -1);
  const sheet = element("section");
  for (const line of lines) {
    sheet.append(kQuestionLine.test(line) ? element("p", {class: "question", text: line})
                                          : element("h2", {text: line}));
  }
  if (lines.length === 0) {
    sheet.append(element("p", {text: format(_("The listing of %s is empty."), entry.file.name)}));
  } else if (preview.length < listing.size) {
    sheet.append(element("p", {class: "sheet-note", text: format(
      _("The rest of the listing of %s is in its download (%s in all)."),
      entry.file.name, sizeText(listing.size))}));
  }
  return sheet;
}

function makeSheets(entries) {
  printSheets.replaceChildren(...entries.map(questionSheet));
  document.body.classList.toggle("printing-sheets", entries.length > 0);
}

function printListings(entries) {
  makeSheets(entries);
  printAsked = true;
  window.print();
}

window.addEventListener("beforeprint", () => {
  if (!printAsked) makeSheets(converted());
});
window.addEventListener("afterprint", () => {
  printAsked = false;
  makeSheets([]);
});

pageHooks.viewMade.push((entry) => {
  const button = element("button", {type: "button", class: "print secondary"});
  button.addEventListener("click", () => printListings([entry]));
  entry.view.print = button;
  entry.view.download.after(" ", button);
});
pageHooks.viewDrawn.push((entry) => {
  entry.view.print.textContent = _("Print");
  entry.view.print.setAttribute("aria-label",
                                format(_("Print the questions of %s"), entry.file.name));
});

const printAll = element("button", {type: "button", class: "print-all secondary", hidden: ""});
printAll.addEventListener("click", () => printListings(converted()));
$("download-all").after(printAll);
function showPrintAll() {
  printAll.textContent = _("Print every listing");
  printAll.hidden = files.length === 0;
  printAll.disabled = converted().length === 0;
}
pageHooks.listChanged.push(showPrintAll);
document.querySelector("#languages").addEventListener("click", showPrintAll);
showPrintAll();
