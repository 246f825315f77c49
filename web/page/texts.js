// The page's own texts: those of its elements, its title, its charsets'
// names. assemble_page.py writes them into the page of each language, as
// pageTexts gives them there, so that the page is drawn once, without
// scripts too; app.js draws them again when the language changes.
"use strict";

// The charsets offered, as the browser's TextDecoder names them, with the
// script or the region they are for; app.js leaves out those the browser
// does not know. Those of one byte a character, and UTF-8, as tst2txt -e: in a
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
  "charset-label": N_("Usual character set of the test files"),
  "format-legend":
    // TRANSLATORS: the heading of the choice of the two formats of a
    // downloaded listing.
    N_("Download format"),
  "format-original": N_("as the Windows program writes them (in the test file's own " +
                        "character set, with Windows line ends)"),
  "format-utf-8": N_("in UTF-8"),
  "download-all": N_("Download all listings as a zip"),
  "results-heading": N_("Listings"),
  // TRANSLATORS: the footer's link to the page's licence text (LICENSE.txt).
  "licence": N_("Free software under the MIT licence"),
};

// The page's texts in the page's language (l10n.js): byId, [id, text] to
// be an element's text, or [id, text, attribute] to be its attribute's;
// charsets, the name shown of each charset, by value. `version` is the
// page's own.
function pageTexts(version) {
  const byId = Object.entries(kPageTexts).map(([id, text]) => [id, _(text)]);
  byId.push(
    ["title", _("tst2txt: test files to listings")],
    ["about", format(
      // TRANSLATORS: %s is the version, such as "1.2.0"; the page is a folder
      // that opens from disk, index.html its first file.
      _("tst2txt %s. This page works offline: keep its folder and open " +
                       "index.html."), version)],
    ["languages", _("Language"), "aria-label"],
    ["noscript-text", _("This page needs JavaScript to convert test files: allow it for " +
                        "this page in the browser's settings. Even then, the files never " +
                        "leave this device.")]);
  const charsets = Object.fromEntries(kCharsets.map(([value, name, region]) =>
    [value, region ? name + " (" + _(region) + ")" : name]));
  return {byId, charsets};
}
