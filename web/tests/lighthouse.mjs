// Lighthouse's figures for the page served from this machine, as a phone
// and as a desktop, in each language the page speaks: run by
// scripts/lighthouse, which installs Lighthouse and names it here.
//   node lighthouse.mjs PAGE-FOLDER NODE-MODULES LANGUAGE...
// Prints a row a run and exits 1 when one falls short of the targets.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";

const [page, modules, ...languages] = process.argv.slice(2);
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
const url = `http://127.0.0.1:${server.address().port}/index.html`;

let short = false;
console.log("language form    perf  a11y  best  seo   shift");
for (const language of languages) {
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
      const {lhr} = await lighthouse(url, {port: chrome.port, logLevel: "error"},
                                     form === "desktop" ? desktopConfig : undefined);
      const scores = Object.keys(kTargets).map((name) => lhr.categories[name].score);
      const shift = lhr.audits["cumulative-layout-shift"].numericValue;
      console.log(`${language.padEnd(8)} ${form.padEnd(8)} ` +
                  scores.map((score) => score.toFixed(2).padEnd(5)).join(" ") +
                  " " + shift.toFixed(3));
      Object.keys(kTargets).forEach((name, i) => {
        if (scores[i] < kTargets[name]) {
          short = true;
          for (const ref of lhr.categories[name].auditRefs) {
            const audit = lhr.audits[ref.id];
            if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
              console.log(`  ${name}: ${ref.id} ${audit.score} ${audit.displayValue || ""} ${audit.explanation || ""}`);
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
server.close();
process.exit(short ? 1 : 0);
