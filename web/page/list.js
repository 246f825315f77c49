// What a user does with the list of files (app.js): on each card, a
// button that copies the listing and one that removes the file from the
// list; for the whole list, a button that clears it and, where the browser
// lets a page write into a folder (showDirectoryPicker), one that saves
// every listing there. The zip (app.js) holds what is listed.
"use strict";

// The listing's text, decoded as it is shown.
async function listingText(entry) {
  return new TextDecoder(charsetOf(entry)).decode(await entry.result.listing.arrayBuffer());
}

async function copyListing(entry) {
  const name = entry.file.name;
  try {
    await navigator.clipboard.writeText(await listingText(entry));
    setStatus(() => format(_("The listing of %s is copied."), name));
  } catch (error) {
    setStatus(() => format(_("The listing of %s could not be copied. %s"), name, error.message));
  }
}

// Takes `entry` off the list: one waiting is not converted, and nothing
// of it is saved.
function removeEntry(entry) {
  entry.removed = true;
  files.splice(files.indexOf(entry), 1);
  entry.view.root.remove();
}

function removeOne(entry) {
  const next = files[files.indexOf(entry) + 1];
  removeEntry(entry);
  updateStatus();
  const name = entry.file.name;
  setStatus(() => format(_("%s is removed from the list."), name));
  (next ? next.view.remove : $("files")).focus();
}

function clearList() {
  [...files].forEach(removeEntry);
  updateStatus();
  setStatus(() => _("The list is cleared."));
  $("files").focus();
}

// Every listing into a folder that the user picks, under the names of the
// zip, each written whole under its name (the browser writes it aside
// first) over a file of that name.
async function saveToFolder() {
  let folder;
  try {
    folder = await window.showDirectoryPicker({id: "tst2txt-listings", mode: "readwrite"});
  } catch (error) {
    if (error.name === "AbortError") return;  // no folder was picked
    setStatus(() => format(_("The listings could not be saved. %s"), error.message));
    return;
  }
  const done = converted();
  const names = uniqueNames(done.map((entry) => portableName(formatName(entry.result.name))));
  const where = folder.name;
  setStatus(() => format(_("Saving the listings in %s…"), where));
  try {
    for (const [i, entry] of done.entries()) {
      const file = await folder.getFileHandle(names[i], {create: true});
      await (await listingToSave(entry)).stream().pipeTo(await file.createWritable());
    }
  } catch (error) {
    setStatus(() => format(_("The listings could not be saved. %s"), error.message));
    return;
  }
  const count = done.length;
  setStatus(() => format(ngettext("%d listing is saved in %s.", "%d listings are saved in %s.",
                                  count), count, where));
}

// A button whose text is drawn in the page's language, with `label`, a
// function of nothing, as its accessible name where the text is too short.
function textButton(className, text, act, label) {
  const button = element("button", {type: "button", class: className});
  button.addEventListener("click", act);
  button.drawText = () => {
    button.textContent = _(text);
    if (label) button.setAttribute("aria-label", label());
  };
  return button;
}

pageHooks.viewMade.push((entry) => {
  const {view} = entry;
  const name = () => entry.file.name;
  view.copy = textButton("copy secondary", N_("Copy the listing"), () => copyListing(entry),
                         () => format(_("Copy the listing of %s"), name()));
  view.remove = textButton("remove secondary", N_("Remove from the list"),
                           () => removeOne(entry),
                           () => format(_("Remove %s from the list"), name()));
  view.download.after(" ", view.copy);
  // The file's name, and beside it, or under it on a narrow screen, the
  // button that removes it.
  const head = element("div", {class: "file-head"});
  view.heading.replaceWith(head);
  head.append(view.heading, view.remove);
  for (const button of [view.copy, view.remove]) button.drawText();
});
pageHooks.viewDrawn.push((entry) => {
  entry.view.copy.drawText();
  entry.view.remove.drawText();
});

// The list's own buttons, after the zip's: seen once a file is listed.
const listButtons = [
  textButton("secondary", N_("Clear the list"), clearList),
];
if ("showDirectoryPicker" in window) {
  listButtons.unshift(textButton("save-folder secondary", N_("Save every listing in a folder…"),
                                 saveToFolder));
}
// Hidden until a file is listed, so that adding them moves nothing.
for (const button of listButtons) button.hidden = true;
$("download-all").after(...listButtons);
function showListButtons() {
  for (const button of listButtons) {
    button.drawText();
    button.hidden = files.length === 0;
    button.disabled = button.classList.contains("save-folder") && converted().length === 0;
  }
}
pageHooks.listChanged.push(showListButtons);
document.querySelector("#languages").addEventListener("click", showListButtons);
showListButtons();
