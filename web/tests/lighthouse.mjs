// Lighthouse's figures for the page served from this machine, as a phone
// and as a desktop, in each language the page speaks: run by
// scripts/lighthouse, which installs Lighthouse and names it here.
//   node lighthouse.mjs [--rounds=N] [--reports=DIR] PAGE-FOLDER NODE-MODULES LANGUAGE...
// Each language's page is measured in a browser of that language, and
// for a language other than English, index.html too, which such a
// browser leaves for the language's page. Every page and form is
// measured in turn, N times (1 unless given); DIR, when given, receives
// each run's report as JSON. Prints a row a run and exits 1 when one
// falls short of the targets.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {parseArgs} from "node:util";

const {values: options, positionals} = parseArgs({
  allowPositionals: true,
  options: {rounds: {type: "string", default: "1"}, reports: {type: "string"}},
});
const [page, modules, ...languages] = positionals;
const load = (name) => import(pathToFileURL(path.join(modules, name)).href);
const {default: lighthouse} = await load("lighthouse/core/index.js");
const {default: desktopConfig} = await load("lighthouse/core/config/desktop-config.js");
const chromeLauncher = await load("chrome-launcher/dist/index.js");

// The least each score must be, and the most layout shift.
const kTargets = {performance: 0.95, accessibility: 1, "best-practices": 1, seo: 0.95};
const kMostShift = 0.02;

// The page's folder as a static host serves it.
const kTypes = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".css": "text/css", ".png": "image/png", ".txt": "text/plain; charset=utf-8",
                ".webmanifest": "application/manifest+json"};
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://host").pathname);
  const file = path.join(page, name.endsWith("/") ? name + "index.html" : name);
  if (!file.startsWith(page) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {"Content-Type": kTypes[path.extname(file)] ||
                                           "application/octet-stream"});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// What is measured: [language, page] pairs, each as a phone and a desktop.
const pageOf = (language) => language === "en" ? "index.html" : `index.${language}.html`;
const measured = languages.flatMap((language) => [[language, pageOf(language)]].concat(
  language === "en" ? [] : [[language, "index.html"]]));

let short = false;
console.log("language page           form     perf  a11y  best  seo   shift  FCP ms LCP ms TBT ms");
for (let round = 1; round <= Number(options.rounds); round++) {
  for (const [language, name] of measured) {
    for (const form of ["phone", "desktop"]) {
      // A profile of the language's, which headless Chromium takes its
      // languages from.
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tst2txt-lighthouse-"));
      fs.mkdirSync(path.join(profile, "Default"));
      fs.writeFileSync(path.join(profile, "Default", "Preferences"),
                       JSON.stringify({intl: {accept_languages: language}}));
      const chrome = await chromeLauncher.launch({
        chromePath: "/usr/bin/chromium", userDataDir: profile,
        chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", `--lang=${language}`,
                      "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--no-first-run"],
      });
      try {
        const {lhr} = await lighthouse(`${origin}/${name}`, {port: chrome.port, logLevel: "error"},
                                       form === "desktop" ? desktopConfig : undefined);
        if (options.reports) {
          fs.mkdirSync(options.reports, {recursive: true});
          fs.writeFileSync(path.join(options.reports, `${language}-${name}-${form}-${round}.json`),
                           JSON.stringify(lhr));
        }
        const scores = Object.keys(kTargets).map((category) => lhr.categories[category].score);
        const metric = (audit) => lhr.audits[audit].numericValue;
        const shift = metric("cumulative-layout-shift");
        console.log(`${language.padEnd(8)} ${name.padEnd(15)} ${form.padEnd(8)} ` +
                    scores.map((score) => score.toFixed(2).padEnd(5)).join(" ") +
                    " " + shift.toFixed(3) + " " +
                    ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time"]
                      .map((audit) => metric(audit).toFixed(0).padStart(6)).join(" "));
        Object.keys(kTargets).forEach((category, i) => {
          if (scores[i] < kTargets[category]) {
            short = true;
            for (const ref of lhr.categories[category].auditRefs) {
              const audit = lhr.audits[ref.id];
              if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
                console.log(`  ${category}: ${ref.id} ${audit.score} ${audit.displayValue || ""} ` +
                            (audit.explanation || ""));
              }
            }
          }
        });
        if (shift > kMostShift) short = true;
      } finally {
        await chrome.kill();
        fs.rmSync(profile, {recursive: true, force: true});
      }
    }
  }
}
server.close();
process.exit(short ? 1 : 0);
