// The page's rows of the benchmark, measured in headless Chromium on the
// built page: its load, from the navigation to its load event and to the
// frame after its first result is drawn (the median of 5 fresh loads); a
// keystroke in a text of 1 MiB (from the key to the frame after the page
// has taken it, the median of 40); kintra's and kavomi's largest inputs
// run and explained (from the link that carries the input to the frame
// after the Explain view is drawn, the median of 10); and 10,000 brisel
// job folders from a zip, run on the page's workers (from picking the zip
// to the table, and to the saved zip of the folders after the run, the
// median of 5).  Prints a line a row:
// label, measured milliseconds, goal in milliseconds, joined by TABs.
//   node bench/page.mjs PAGE
// Needs the page's test packages (web/npm-install all) and $CHROMIUM or
// chromium on the PATH.

import { mkdtempSync, readFileSync, rmSync, writeFileSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { createRequire } from "node:module";

// The packages are the page's, in web/node_modules.
const web = createRequire(resolve("web/package.json"));
const puppeteer = (await import(web.resolve("puppeteer-core"))).default;
const { zipSync } = await import(web.resolve("fflate"));

const [page_path] = process.argv.slice(2);
const keystrokes = 40;
const explains = 10;
const job_rounds = 5;
const loads = 5;
const jobs = 10000;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

const scratch = mkdtempSync(join(tmpdir(), "sisval-page-bench-"));
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: join(scratch, "profile"),
  protocolTimeout: 120000,
  args,
});
const cdp = await browser.target().createCDPSession();
await cdp.send("Browser.setDownloadBehavior", {
  behavior: "allow",
  downloadPath: scratch,
  eventsEnabled: true,
});
const page_url = pathToFileURL(resolve(page_path)).href;

// The page's load, in a fresh tab each time: the load event's end, and the
// frame after the first result is drawn, both from the navigation's start.
const load_times = [];
const result_times = [];
for (let round = 0; round < loads; round++) {
  const fresh = await browser.newPage();
  await fresh.setViewport({ width: 1280, height: 800 });
  await fresh.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      const box = document.getElementById("result");
      if (box === null || box.dataset.runs === undefined) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => {
        window.first_result = performance.now();
      }));
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-runs"] });
  });
  await fresh.goto(page_url);
  await fresh.waitForFunction(() => window.first_result !== undefined && performance.getEntriesByType("navigation")[0].loadEventEnd > 0);
  const [loaded, drawn] = await fresh.evaluate(() => [performance.getEntriesByType("navigation")[0].loadEventEnd, window.first_result]);
  load_times.push(loaded);
  result_times.push(drawn);
  await fresh.close();
}
console.log(`page load, to its load event\t${median(load_times).toFixed(1)}\t100`);
console.log(`page load, to its first result drawn\t${median(result_times).toFixed(1)}\t150`);

const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 800 });
await page.goto(page_url);

// A keystroke in 1 MiB of text: the text is loaded as a file of kavomi's
// (a cost line, then lines of text), then each key is timed from its
// keydown to the frame after the page has taken the edit (its note of the
// input's bytes has changed).
await page.select("#program", "kavomi");
const text_path = join(scratch, "kavomi.sis");
writeFileSync(text_path, "1 2 3 4 5 6\r\n" + "feeble ox!\r\n".repeat(Math.floor((1024 * 1024 - 13) / 12)));
await (await page.$("#load")).uploadFile(text_path);
await page.waitForFunction(() => document.getElementById("input-note").textContent.startsWith("kavomi.sis"));
await page.evaluate(() => {
  window.keystrokes = [];
  let down = 0;
  document.addEventListener("keydown", (event) => {
    down = event.timeStamp;
  }, true);
  new MutationObserver(() => {
    requestAnimationFrame(() => setTimeout(() => window.keystrokes.push(performance.now() - down)));
  }).observe(document.getElementById("input-note"), { childList: true, characterData: true, subtree: true });
});
await page.focus("#input >>> .cm-content");
for (let i = 0; i < keystrokes; i++) {
  await page.keyboard.press(i % 2 === 0 ? "x" : "Backspace");
  await page.waitForFunction((n) => window.keystrokes.length > n, {}, i);
}
const keystroke_ms = median(await page.evaluate(() => window.keystrokes));
console.log(`keystroke in a 1 MiB text\t${keystroke_ms.toFixed(1)}\t50`);

// A largest input run and explained: the link is the case, and the page
// runs the program and its explain entry and draws the pictures.  Each
// round's link differs from the last in a field the page ignores, so that
// each is followed.
for (const [tool, input] of [
  ["kintra", "examples/kintra/largest.sis"],
  ["kavomi", "examples/kavomi/largest.sis"],
]) {
  const bytes = readFileSync(input);
  const times = [];
  for (let round = 0; round < explains; round++) {
    const fragment = new URLSearchParams({
      program: tool,
      length: String(bytes.length),
      input: bytes.toString("base64url"),
      round: String(round),
    }).toString();
    times.push(
      await page.evaluate(
        (hash) =>
          new Promise((done) => {
            const box = document.getElementById("explain");
            const before = Number(box.dataset.explains);
            const begun = performance.now();
            new MutationObserver((_, observer) => {
              if (Number(box.dataset.explains) === before) return;
              observer.disconnect();
              requestAnimationFrame(() => setTimeout(() => done(performance.now() - begun)));
            }).observe(box, { attributes: true });
            location.hash = hash;
          }),
        fragment,
      ),
    );
  }
  console.log(`${tool}'s largest input, run and explained\t${median(times).toFixed(1)}\t150`);
}

// 10,000 brisel folders from a zip to the table and to the result zip, in
// a fresh page.
await page.goto(page_url);
await page.select("#program", "brisel");
const tree = { "jobs/": new Uint8Array() };
for (let i = 0; i < jobs; i++) tree[`jobs/${String(i).padStart(5, "0")}/brisel.sis`] = Buffer.from("2000 3 1\r\n");
const zip_path = join(scratch, "jobs.zip");
writeFileSync(zip_path, zipSync(tree));
const chooser = await page.$("#jobs-zip");
const to_table = [];
const to_zip = [];
for (let round = 0; round < job_rounds; round++) {
  const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
  const begun = performance.now();
  await chooser.uploadFile(zip_path);
  await page.waitForFunction((n) => Number(document.body.dataset.jobsRuns ?? "0") > n, { timeout: 120000, polling: "raf" }, ran);
  to_table.push(performance.now() - begun);
  const saved = new Promise((done) => {
    const listen = (event) => {
      if (event.state === "completed") {
        cdp.off("Browser.downloadProgress", listen);
        done(event.filePath);
      }
    };
    cdp.on("Browser.downloadProgress", listen);
  });
  await page.click("#jobs-save");
  const path = await saved;
  to_zip.push(performance.now() - begun);
  if (statSync(path).size < jobs * 2 * 10) throw new Error(`${path} is too small for ${jobs} jobs`);
  rmSync(path);
}
console.log(`${jobs} brisel folders, zip to table\t${median(to_table).toFixed(1)}\t1000`);
console.log(`${jobs} brisel folders, zip to result zip\t${median(to_zip).toFixed(1)}\t1500`);

await browser.close();
rmSync(scratch, { recursive: true, force: true });
