// Opens the page of the language that was chosen on a visit before, kept
// in localStorage by l10n.js; on the page for any language (hreflang
// x-default), else that of the first of the browser's languages that has
// a page. Run in the head, before anything is drawn: the page is drawn
// once, in its language. A page of one language opened on purpose stays.
// It also gives the links to the pages (hreflang) their whole address.
"use strict";

const kLanguageKey = "tst2txt-language";

(() => {
  const links = [...document.querySelectorAll("link[rel=alternate][hreflang]")];
  const pages = new Map(links.map((link) => [link.hreflang, link.href]));
  // The folder is served from anywhere, or opened from disk, so the links
  // come relative: where the page is, they are made whole, as search
  // engines read them.
  for (const link of links) link.setAttribute("href", link.href);
  const name = (url) => new URL(url).pathname.split("/").pop() || "index.html";
  const base = (tag) => String(tag).toLowerCase().split("-")[0];
  let kept = null;
  try {
    kept = localStorage.getItem(kLanguageKey);
  } catch (blocked) { /* storage refused: the browser's languages decide */ }
  const wanted = pages.has(kept) ? kept
    : name(location.href) !== name(pages.get("x-default")) ? null
    : (navigator.languages || [navigator.language]).map(base).find((tag) => pages.has(tag));
  if (wanted && wanted !== document.documentElement.lang) {
    location.replace(pages.get(wanted) + location.hash);
  }
})();
