// What the page's browser test (web/page_test.mjs) shares: its
// arguments and its checks, the tools and their native runs, each tool's
// rows (page_test_rows.mjs in its folder) and the cases, the browsers,
// the scratch folder, and the page driven as a user drives it.

import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const [native_build, page_path, kept_cases] = process.argv.slice(2);
const page_url = pathToFileURL(resolve(page_path)).href;
const started = Date.now();

const failures = [];
function check(ok, what) {
  if (!ok) {
    failures.push(what);
    console.log(`FAIL: ${what}`);
  }
}
const seconds = () => `${((Date.now() - started) / 1000).toFixed(1)} s`;
const section = (name) => console.log(`-- ${name} (${seconds()})`);

const bytes = (text) => Buffer.from(text, "latin1");
const crlf = (text) => text.replace(/\n/g, "\r\n");
const latin1 = (data) => {
  if (data === null) return "none";
  const text = JSON.stringify(data.subarray(0, 120).toString("latin1"));
  return data.length > 120 ? `${text}… (${data.length} bytes)` : text;
};
const same_bytes = (a, b) => (a === null || b === null ? a === b : Buffer.compare(a, b) === 0);

// The tools, from the build's list: name, native program, task, input and
// output file, example and largest input.
const tools = new Map(
  readFileSync(join(native_build, "tools.tsv"), "utf8")
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => line.split("\t"))
    .map(([name, program, task, input, output, example, largest]) => [
      name,
      { program, task, input, output, example, largest },
    ]),
);
const programs = [...tools.keys()].sort();
const example = (tool) => readFileSync(tools.get(tool).example);

// Runs `tool` natively in a fresh folder that holds `files` (name to
// bytes); returns the status, the failure line without CR LF and the
// folder's files afterwards.
function run_native_folder(tool, files) {
  const folder = mkdtempSync(join(tmpdir(), "sisval-page-"));
  for (const [name, data] of files) writeFileSync(join(folder, name), data);
  const run = spawnSync(tools.get(tool).program, [], { cwd: folder });
  const after = new Map(readdirSync(folder).map((name) => [name, readFileSync(join(folder, name))]));
  rmSync(folder, { recursive: true });
  return {
    status: run.status,
    failure: run.stdout.toString("latin1").replace(/\r\n$/, ""),
    files: after,
  };
}

// The explain entries, from the build's list: tool to the native entry and
// the file it writes.
const entries = new Map(
  readFileSync(join(native_build, "explain.tsv"), "utf8")
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => line.split("\t"))
    .map(([name, entry, file, kept, page]) => [name, { entry, file, kept, page }]),
);

// Each tool's rows of this test, page_test_rows.mjs beside its page part:
//   explained_output(totals)  what its Explain view says its output file
//                             holds, from the values its pictures mark
//                             (data-total, by name), in the order drawn
//   generate({ int, pick })   an input made from the seeded generator
//   cases({ typed, loaded, add, bytes })  its cases (below), at least one
//                             failure marked `firefox`, to run in both
//                             browsers
//   walk                      [what, expect]: its walk's control and what
//                             each step must say (check_walk), if it has one
// A tool without them, or without one of the first three, fails the test,
// naming the file.
const rows = new Map();
for (const [tool, { page }] of entries) {
  const path = join(dirname(page), "page_test_rows.mjs");
  const found = existsSync(path) ? await import(pathToFileURL(path).href) : {};
  for (const part of ["explained_output", "generate", "cases"]) {
    check(typeof found[part] === "function", `${path}, ${tool}'s rows of the page's test, gives ${part}`);
  }
  rows.set(tool, found);
}

// The located line that `tool`'s native explain entry writes in a fresh
// folder holding `files`, or null when its file has none.
function native_located(tool, files) {
  const folder = mkdtempSync(join(tmpdir(), "sisval-page-"));
  for (const [name, data] of files) writeFileSync(join(folder, name), data);
  const { entry, file } = entries.get(tool);
  spawnSync(entry, [], { cwd: folder });
  const path = join(folder, file);
  const written = existsSync(path) ? readFileSync(path, "utf8") : "";
  rmSync(folder, { recursive: true });
  return /^located (.*)\r$/m.exec(written)?.[1] ?? null;
}

// The inputs kept with their explanation files in the tool's explained/.
function kept_explanations(tool) {
  const folder = entries.get(tool).kept;
  return readdirSync(folder)
    .filter((name) => name.endsWith(".sis"))
    .sort()
    .map((name) => ({
      name: name.slice(0, -4),
      input: readFileSync(join(folder, name)),
      explanation: readFileSync(join(folder, `${name.slice(0, -4)}.explain`)),
    }));
}

// The span lines of an explanation file: { key "KIND:INDEX", offset,
// length }.
const span_lines = (explanation) =>
  [...explanation.toString("latin1").matchAll(/^span (\w+) (\d+) (\d+) (\d+)\r$/gm)].map(([, kind, index, offset, length]) => ({
    key: `${kind}:${index}`,
    offset: Number(offset),
    length: Number(length),
  }));

// The same for one input (null: none) and an earlier output (null: none).
function run_native(tool, sent, earlier = null) {
  const { input, output } = tools.get(tool);
  const files = new Map();
  if (sent !== null) files.set(input, sent);
  if (earlier !== null) files.set(output, earlier);
  const run = run_native_folder(tool, files);
  return { ...run, output: run.files.get(output) ?? null };
}

// The cases.  `typed` is typed into the text area, its line ends the
// page's CR LF unless `lf`; `file` is loaded as a file; with `ctrl_z` the
// Ctrl-Z button is pressed after the typing, then `after` is typed.  `sent`
// is the bytes the program must get and `status` the exit status the case
// is made for.  A case with `keys` is run by Ctrl+Enter, one without by the
// Run button.  Every case runs in both browsers' batches; through the
// controls, Chromium takes every case but the examples, and Firefox every
// other one of the `firefox` cases, a failure of each tool.
const cases = [];
for (const tool of programs) {
  cases.push({ tool, name: "example", file: example(tool), sent: example(tool), status: 0, firefox: true });
}
// The checked-in largest inputs are run in the page's batches, below.
for (const tool of programs) {
  const add = (kase) => cases.push({ tool, ...kase });
  rows.get(tool)?.cases?.({
    typed: (name, text, status, more) => add({ name, typed: text, sent: bytes(crlf(text)), status, ...more }),
    loaded: (name, data, status, more) => add({ name, file: bytes(data), sent: bytes(data), status, ...more }),
    add,
    bytes,
  });
}

// A tool of the list without a failure case, or a case of a tool not in
// it, fails the test loudly rather than losing coverage.
for (const tool of programs) {
  check(
    cases.some((k) => k.tool === tool && k.firefox && k.status !== 0),
    `${tool} has a failure case that runs in both browsers`,
  );
}
for (const kase of cases) check(tools.has(kase.tool), `${kase.tool}, of case ${kase.name}, is a tool of the list`);
// A tool whose rows are missing cannot be checked: the test stops here,
// having named what is missing, before any browser starts.
if (failures.length > 0) {
  console.log(`${failures.length} failed checks of the test's own rows`);
  process.exit(1);
}

// --- the browsers

function find(variable, name) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH ?? "").split(":")) {
    if (existsSync(join(dir, name))) return join(dir, name);
  }
  throw new Error(`no ${name} on the PATH; set ${variable}`);
}

const scratch = mkdtempSync(join(tmpdir(), "sisval-page-test-"));
// The scratch folder goes on every way out; puppeteer closes the browsers
// it started on a signal.
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));
const downloads = join(scratch, "downloads");
mkdirSync(downloads);

// A net under every wait and every command, which waits for an event of
// the page: long, so that a loaded machine slows the test and never fails
// it.
const patience = 600000;

// Firefox takes its colour scheme as it starts, `scheme` "light" or "dark":
// its pages have no emulation of the scheme under WebDriver BiDi.
async function launch(kind, scheme = "light") {
  if (kind === "firefox") {
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: find("FIREFOX", "firefox-esr"),
      headless: true,
      protocolTimeout: patience,
      extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": scheme === "dark" ? 0 : 1 },
    });
    browser.kind = "firefox";
    browser.scheme = scheme;
    return browser;
  }
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: find("CHROMIUM", "chromium"),
    headless: true,
    userDataDir: mkdtempSync(join(scratch, "chromium-")),
    protocolTimeout: patience,
    args,
  });
  browser.kind = "chromium";
  // Downloads land in the test's folder; a setting of the browser's own
  // session, as one of a page's ends with the page.
  browser.cdp = await browser.target().createCDPSession();
  await browser.cdp.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: downloads,
    eventsEnabled: true,
  });
  return browser;
}

const errors = [];
const requests = [];
let own_requests = 0;

// Waits until `test(...args)`, run in the page, is true, asking again
// every 20 ms.  puppeteer's own waitForFunction makes its test in the page
// with Function(), which the page's policy forbids, and Firefox 140 (Debian
// 12's release) enforces on it; an evaluate from here is not the page's.
async function wait_for(page, test, _options = {}, ...args) {
  while (!(await page.evaluate(test, ...args))) await new Promise((done) => setTimeout(done, 20));
}

// The viewport.  Firefox 140 (Debian 12's release) lacks the command of
// the screen's orientation that puppeteer sends with the size, and fails
// it, while the size itself is set: there the size is waited for.
async function set_viewport(page, width, height) {
  try {
    await page.setViewport({ width, height });
  } catch (error) {
    if (!/setScreenOrientationOverride/.test(error.message)) throw error;
    await wait_for(page, (w, h) => innerWidth === w && innerHeight === h, {}, width, height);
  }
}

// `before`, when given, runs in the page before its own script, at every
// load of it.
async function open(browser, url, { javascript = true, before = null } = {}) {
  const page = await browser.newPage();
  page.kind = browser.kind;
  page.setDefaultTimeout(patience);
  await set_viewport(page, 1280, 800);
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warn") {
      errors.push(`${browser.kind}: ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => {
    errors.push(`${browser.kind}: page error: ${error.message}`);
    console.log(`page error: ${error.message}`);
  });
  if (browser.kind === "chromium") {
    await page.setJavaScriptEnabled(javascript);
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      const url = request.url();
      const own = url.split("#")[0] === page_url;
      if (own) own_requests++;
      if (own || url.startsWith("data:") || url.startsWith("blob:")) {
        request.continue();
      } else {
        requests.push(url);
        request.abort();
      }
    });
    page.cdp = browser.cdp;
  }
  if (before !== null) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  await page.bringToFront();
  if (javascript) {
    await keep_saves(page);
    await settled(page);
  }
  return page;
}

// What the page saves, kept in the page instead of downloaded: each Blob
// it makes a link of, read when the link is clicked to save it.  The same
// in both browsers; Chromium's own downloads are tried by saved().
async function keep_saves(page) {
  await page.evaluate(() => {
    const blobs = new Map();
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = make.call(URL, blob);
      blobs.set(url, blob);
      return url;
    };
    window.sisval_saves = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download || window.sisval_downloads) return click.call(this);
      const blob = blobs.get(this.href);
      window.sisval_saves.push(
        blob.arrayBuffer().then((buffer) => {
          const data = new Uint8Array(buffer);
          let text = "";
          for (let at = 0; at < data.length; at += 8192) text += String.fromCharCode(...data.subarray(at, at + 8192));
          return { name: this.download, data: btoa(text) };
        }),
      );
    };
  });
}

// Clicks the button `name` and returns the file it saves, { name, data }.
async function kept_save(page, name) {
  const count = await page.evaluate(() => window.sisval_saves.length);
  await (await by_label(page, name)).click();
  await wait_for(page, (n) => window.sisval_saves.length > n, {}, count);
  const save = await page.evaluate((n) => window.sisval_saves[n], count);
  return { name: save.name, data: Buffer.from(save.data, "base64") };
}

// The element a user finds by `name`: the control of the label that reads
// so, the button that says so, or what a heading or summary of that text
// labels.  Read from the page itself, which is quick in both browsers (a
// query of Firefox's accessibility tree takes more than a second).
const by_label = async (page, name) => {
  const handle = await page.evaluateHandle((text) => {
    const said = (el) => el.textContent.replace(/\s+/g, " ").trim() === text;
    const label = [...document.querySelectorAll("label")].find(said);
    if (label?.control) return label.control;
    const button = [...document.querySelectorAll("button")].find(said);
    if (button) return button;
    const named = [...document.querySelectorAll("[id]")].find(said);
    const labelled = named && document.querySelector(`[aria-labelledby="${named.id}"]`);
    if (labelled) return labelled;
    // The editor's text, in its shadow root, is named by aria-label.
    return document.getElementById("input").shadowRoot.querySelector(`[aria-label="${text}"]`);
  }, name);
  const element = handle.asElement();
  if (element === null) throw new Error(`nothing on the page is labelled "${name}"`);
  return element;
};
const shown_by = by_label;
const chooser_by = by_label;
const runs_of = (page) => page.$eval("#result", (el) => Number(el.dataset.runs ?? "0"));
const value_of = async (page, name) => (await by_label(page, name)).evaluate((el) => el.value);

async function text_of(page, name) {
  const element = await shown_by(page, name);
  return element.evaluate((el) => el.textContent);
}

// Waits until no run is queued or under way: two frames without a new run.
async function settled(page) {
  let runs = -1;
  for (;;) {
    const now = await runs_of(page);
    if (now === runs) return;
    runs = now;
    await page.evaluate(() => new Promise((r) => setTimeout(r, 30)));
  }
}

async function select(page, label, value) {
  await (await by_label(page, label)).select(value);
  await settled(page);
}

async function type_input(page, kase) {
  await (await by_label(page, "Start a new text")).click();
  const text = await by_label(page, "Text of the input");
  await text.type(kase.typed);
  if (kase.ctrl_z) {
    await (await by_label(page, "Insert Ctrl-Z")).click();
    if (kase.after !== "") await text.type(kase.after);
  }
  await settled(page);
}

async function load_file(page, name, data) {
  const path = join(scratch, name);
  writeFileSync(path, data);
  const runs = await runs_of(page);
  await (await chooser_by(page, "Load a file")).uploadFile(path);
  await wait_for(page, 
    (file) => document.getElementById("input-note").textContent.startsWith(file),
    { polling: 50 },
    name,
  );
  // A long input is not run by itself; a short one is.
  if (data.length <= 64 * 1024) {
    await wait_for(page, (n) => Number(document.getElementById("result").dataset.runs) > n, {}, runs);
  }
  await settled(page);
}

// Runs by Ctrl+Enter in the text area, or by the Run button.
async function run(page, { keys = false } = {}) {
  const runs = await runs_of(page);
  if (keys) {
    await (await by_label(page, "Text of the input")).focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Control");
  } else {
    await (await by_label(page, "Run")).click();
  }
  await wait_for(page, (n) => Number(document.getElementById("result").dataset.runs) > n, { polling: 20 }, runs);
  await settled(page);
}

// Opens a disclosure by its summary, as a user would to see what it holds.
async function unfold(page, name) {
  const summary = await page.evaluateHandle(
    (text) => [...document.querySelectorAll("summary")].find((s) => s.textContent === text),
    name,
  );
  if (!(await summary.evaluate((el) => el.parentElement.open))) await summary.click();
  // The view is drawn on the fold's toggle event, a task after the click.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
}

// A byte view read back: its lines, each with its offset and bytes, the
// bytes (from its text and its marks' titles) and the count it states.
// `printable` is false when a text run holds a byte other than printable
// ASCII, which must be a mark.
async function byte_view(page, id) {
  const view = await page.$eval(`#${id}`, (el) => ({
    count: Number.parseInt(el.querySelector(".count")?.textContent ?? "", 10),
    lines: [...el.querySelectorAll(".line")].map((line) => ({
      offset: Number.parseInt(line.querySelector(".offset").textContent, 16),
      parts: [...line.childNodes].slice(1).map((node) =>
        node.nodeType === Node.TEXT_NODE
          ? { text: node.textContent }
          : { mark: node.textContent, title: node.title },
      ),
    })),
  }));
  const all = [];
  let printable = true;
  let offsets = true;
  let breaks = true;
  for (const [index, line] of view.lines.entries()) {
    if (line.offset !== all.length) offsets = false;
    const start = all.length;
    for (const part of line.parts) {
      if (part.text !== undefined) {
        for (const ch of part.text) {
          const code = ch.charCodeAt(0);
          if (code < 0x20 || code > 0x7e) printable = false;
          all.push(code);
        }
      } else {
        all.push(Number.parseInt(/byte ([0-9A-F]{2})/.exec(part.title)[1], 16));
      }
    }
    // Every line but the last ends just after an LF, and holds no other.
    const ends_in_lf = all.length > start && all[all.length - 1] === 0x0a;
    if (all.slice(start, ends_in_lf ? all.length - 1 : all.length).includes(0x0a)) breaks = false;
    if (index < view.lines.length - 1 && all[all.length - 1] !== 0x0a) breaks = false;
  }
  return { count: view.count, bytes: Buffer.from(all), printable, offsets, breaks };
}

// Checks a byte view against the bytes it must show (at most its first
// 4096).
async function check_view(page, id, expected, label) {
  if (id === "input-bytes") await unfold(page, "Bytes of the input");
  const view = await byte_view(page, id);
  check(view.count === expected.length, `${label}: the byte view counts ${view.count} bytes, not ${expected.length}`);
  const shown = expected.subarray(0, 4096);
  check(
    same_bytes(view.bytes, shown),
    `${label}: the byte view shows ${latin1(view.bytes)}, not ${latin1(shown)}`,
  );
  check(view.printable, `${label}: every byte outside printable ASCII is a mark of its own`);
  check(view.offsets, `${label}: each line of the byte view starts at its offset`);
  check(view.breaks, `${label}: the byte view's lines break after each LF and nowhere else`);
  return view;
}

async function saved(page, name) {
  if (page.kind !== "chromium") return kept_save(page, name);
  await page.evaluate(() => {
    window.sisval_downloads = true;
  });
  const done = new Promise((resolve) => {
    const listen = (event) => {
      if (event.state === "completed" || event.state === "canceled") {
        page.cdp.off("Browser.downloadProgress", listen);
        resolve(event);
      }
    };
    page.cdp.on("Browser.downloadProgress", listen);
  });
  await (await by_label(page, name)).click();
  const event = await done;
  check(event.state === "completed", `saving ${name} completes`);
  check(dirname(event.filePath) === downloads, `${name} is saved in the test's folder: ${event.filePath}`);
  const data = readFileSync(event.filePath);
  rmSync(event.filePath);
  await page.evaluate(() => {
    window.sisval_downloads = false;
  });
  return { file: event.filePath, data };
}

// The README's table of exit statuses: status to { meaning, short }.
const readme_lines = readFileSync(join(root, "README.md"), "utf8").split("\n");
const status_head = readme_lines.indexOf("| status | meaning | in short |");
const readme_statuses = new Map(
  readme_lines
    .slice(status_head + 2, readme_lines.indexOf("", status_head))
    .map((line) => line.slice(2, -2).split(" | "))
    .map(([status, meaning, short]) => [status, { meaning: meaning.replace(/`/g, ""), short }]),
);
// A status line as the page shows it: the status and its short meaning.
const status_line = (status) => `${status}: ${(readme_statuses.get(String(status)) ?? readme_statuses.get("other")).short}`;


export { by_label, bytes, cases, check, check_view, chooser_by, crlf, entries, errors, example, failures, kept_cases, kept_explanations, kept_save, latin1, launch, load_file, native_build, native_located, open, own_requests, page_path, page_url, programs, readme_statuses, requests, rows, run, run_native, run_native_folder, runs_of, same_bytes, saved, scratch, seconds, section, select, set_viewport, settled, span_lines, status_line, text_of, tools, type_input, unfold, value_of, wait_for };
