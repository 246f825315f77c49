// The page's languages: English, the texts' own, and those of the
// catalogues in TST2TXT_MESSAGES (messages.js, made from po/*.po by
// assemble_page.py): {language: {name, plural(n), texts: {msgid: msgstr or
// [plural forms]}}}. The language is the page's own (each language has a
// page: language.js opens the one chosen), until the switch changes it.
"use strict";

// Texts that assemble_page.py takes from each catalogue, rather than the
// page: the language's own name, for the switch, and the page's
// description, for the head. A text marked with a context is not looked
// up by _().
const kLanguageName = NC_("the language's own name", "English");
NC_("the page's description", "Turns test files (.tst) into plain-text listings of their " +
    "titles and numbered questions, in the browser: the files never leave the device.");

const kLanguages = Object.assign({en: {name: kLanguageName, texts: {}}}, TST2TXT_MESSAGES);
let language = Object.hasOwn(kLanguages, document.documentElement.lang)
  ? document.documentElement.lang : "en";

// Makes `chosen` the page's language, kept for the next visit (see
// language.js).
function keepLanguage(chosen) {
  language = chosen;
  try {
    localStorage.setItem(kLanguageKey, chosen);
  } catch (blocked) { /* chosen for this visit only */ }
}

// Marks a text to translate where it is written, and leaves it as it is:
// for tables whose texts _() translates when they are shown.
function N_(text) { return text; }

// The same for a text told apart from others by `context`.
function NC_(context, text) { return text; }

// `text` in the page's language.
function _(text) {
  const translated = kLanguages[language].texts[text];
  return typeof translated === "string" ? translated : text;
}

// The form of a text that counts `n`, in the page's language.
function ngettext(singular, plural, n) {
  const {texts, plural: form} = kLanguages[language];
  const forms = texts[singular];
  if (Array.isArray(forms)) return forms[form(n)];
  return n === 1 ? singular : plural;
}

// `text` with its directives replaced by `args`: %s and %d in order, %1$s
// by position, %% for a percent sign (gettext's javascript-format).
function format(text, ...args) {
  let next = 0;
  return text.replace(/%(?:(\d+)\$)?([sd%])/g, (directive, position, type) =>
    type === "%" ? "%" : String(args[position ? position - 1 : next++]));
}
