// Drives the built page, opened from the disk, in headless Chromium and
// Firefox at once, and checks it against the native programs run in fresh
// folders on the same bytes: the output file's bytes, the exit status and
// the failure line, and what the Explain view's pictures say the output
// holds, or where the run stopped.  The agreement runs (every kept case of
// the whole-program tables, each tool's largest input, generated inputs
// and the cases below) go into the page in batches (its sisval_test hook
// runs them as Run does and draws their Explain views off the page); the
// controls are driven, as a user does, by their labels, for a sample of
// each kind: typed (at full speed, long and indented), loaded, linked,
// many jobs from a zip and from a folder.  Then, in Chromium, each
// behaviour of the page by name: the input each program keeps, the result
// that follows the input, the address that follows the case, the byte
// rule, the folder's options, links damaged, cut or too long, the limits
// of files and zips, names and texts that hold markup, the layout at a
// phone's and a desktop's width, the page without JavaScript, its content
// security policy, and accessibility (axe, on a sample of states in both
// browsers).  Every wait is for an event of the page; the timeouts are
// only a net under a loaded machine.  Leaves screenshots in the page's
// folder.
//   node web/page_test.mjs NATIVE_BUILD PAGE [KEPT_CASES]
// KEPT_CASES is a folder of the whole-program tables' cases as the tests
// keep them (SISVAL_KEEP_CASES): each plain case's folder before its run
// goes to the jobs mode in a zip, and must come back as the folder after
// the native run, with its status and failure line in the joblog; and each
// is run in the page's batches, for its Explain view to agree with the
// native run.  The browsers are $CHROMIUM and $FIREFOX, or chromium and
// firefox-esr from the PATH.

import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { AxePuppeteer } from "@axe-core/puppeteer";
import { unzipSync, zipSync } from "fflate";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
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

async function open(browser, url, { javascript = true } = {}) {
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

// What the Explain view's pictures say the output file holds (each tool's
// rows).
const explained_output = (tool, totals) => rows.get(tool).explained_output(totals);

async function explained(page) {
  // Every fold open, and drawn, as its toggle event draws it.
  await page.$$eval("#explain details", (all) => {
    for (const el of all) el.open = true;
  });
  await wait_for(page, () => [...document.querySelectorAll("#explain details")].every((d) => d.childElementCount > 1));
  return page.$eval("#explain", (el) => {
    const totals = {};
    for (const t of el.querySelectorAll("[data-total]")) (totals[t.dataset.total] ??= []).push(t.dataset.value);
    const pictures = [...el.querySelectorAll("figure svg")];
    const located = document.getElementById("located-box").hidden ? null : document.getElementById("located").textContent;
    return {
      drawn: Number(el.dataset.explains),
      status: el.dataset.status,
      located,
      stop: [...el.querySelectorAll(".explain-stop")].map((para) => para.textContent).join(" "),
      totals,
      pictures: pictures.length,
      // Each picture an image named by its sentence.
      named: pictures.every((svg) => {
        const caption = document.getElementById(svg.getAttribute("aria-labelledby") ?? "");
        return svg.getAttribute("role") === "group" && caption !== null && caption.textContent.length > 40;
      }),
    };
  });
}

// The Explain view against the native run: on a success its pictures give
// the output file byte for byte; on a failure it says where the program
// stopped, with the same failure line and code, and marks no result.
async function check_explain(page, label, tool, native) {
  return check_explained(label, tool, await explained(page), native);
}

// The same for `seen`, as explained() or the page's batches read it.
function check_explained(label, tool, seen, native) {
  check(seen.status === String(native.status), `${label}: the explanation ends with status ${seen.status}, native ${native.status}`);
  if (native.status === 0) {
    let said = null;
    try {
      said = explained_output(tool, seen.totals);
    } catch {
      said = null;
    }
    const output = native.output?.toString("latin1") ?? null;
    check(said === output, `${label}: the Explain view says ${JSON.stringify(said)}, native ${latin1(native.output)}`);
    check(seen.pictures > 0 && seen.named, `${label}: the Explain view draws pictures, each named by its sentence`);
  } else {
    check(
      seen.stop.includes(native.failure) && seen.stop.includes(`Code ${native.status}: `),
      `${label}: the Explain view says where it stopped: "${seen.stop}"`,
    );
    check(Object.keys(seen.totals).length === 0, `${label}: the Explain view of a failed run marks no result`);
    if (native.located !== undefined) {
      check(seen.located === native.located, `${label}: the located line "${seen.located}", native "${native.located}"`);
    }
  }
  return said_ok(seen, native, tool);
}

// Each case opened by a link, which carries the input (or its absence) and
// an earlier output file; `case` makes each link differ from the last.
let links_opened = 0;
async function open_case(p, tool, files) {
  const { input, output } = tools.get(tool);
  const fields = { program: tool, case: String(++links_opened) };
  if (files.has(input)) {
    fields.length = String(files.get(input).length);
    fields.input = files.get(input).toString("base64url");
  } else {
    fields.missing = "1";
  }
  if (files.has(output)) fields.earlier = files.get(output).toString("base64url");
  const before = await p.$eval("#explain", (el) => Number(el.dataset.explains));
  await p.evaluate((fragment) => {
    location.hash = fragment;
  }, new URLSearchParams(fields).toString());
  await wait_for(p, (n) => Number(document.getElementById("explain").dataset.explains) > n, { polling: 10 }, before);
  await settled(p);
}

// True when the view agrees, for the counts of the sections' summaries.
function said_ok(seen, native, tool) {
  if (seen.status !== String(native.status)) return false;
  if (native.status !== 0) {
    return Object.keys(seen.totals).length === 0 && (native.located === undefined || seen.located === native.located);
  }
  try {
    return explained_output(tool, seen.totals) === native.output?.toString("latin1");
  } catch {
    return false;
  }
}

// What the page shows after a run, checked against the native run: the
// status and its meaning (the README's), the failure line, the output (in
// Chromium as saved by the button too), and that a failure looks like one.
async function compare(page, label, tool, native) {
  const status_text = await text_of(page, "Exit status");
  const status = Number.parseInt(status_text, 10);
  check(status === native.status, `${label}: status ${status}, native ${native.status}`);
  check(status_text === status_line(status), `${label}: the status shown, "${status_text}", is the README's in short`);
  const failure_shown = await page.$eval("#failure-box", (el) => !el.hidden);
  const failure = failure_shown ? await text_of(page, "Failure line") : "";
  check(failure === native.failure, `${label}: failure line "${failure}", native "${native.failure}"`);
  const look = await page.$eval("#result", (el) => ({
    failed: el.classList.contains("failed"),
    heading: el.querySelector("h2").textContent,
    meaning: document.getElementById("failure-meaning").textContent,
    stale: !document.getElementById("stale").hidden,
  }));
  check(!look.stale, `${label}: the result is not marked stale after the run`);
  check(look.failed === (native.status !== 0), `${label}: the result is styled as a ${native.status === 0 ? "success" : "failure"}`);
  check(look.heading.includes(native.status === 0 ? "succeeded" : "failed"), `${label}: the heading "${look.heading}"`);
  if (native.status !== 0) {
    check(
      look.meaning.includes("place in the program") &&
        look.meaning.includes(readme_statuses.get(String(status))?.meaning ?? readme_statuses.get("other").meaning),
      `${label}: the failure line is explained: "${look.meaning}"`,
    );
  }
  const output_name = tools.get(tool).output;
  const has_view = await page.$eval("#output-bytes-box", (el) => !el.hidden);
  check(has_view === (native.output !== null), `${label}: a byte view of the output only when there is one`);
  if (native.output !== null) await check_view(page, "output-bytes", native.output, `${label}: output`);
  const save = await by_label(page, `Save ${output_name}`);
  const can_save = !(await save.evaluate((el) => el.disabled));
  check(can_save === (native.output !== null), `${label}: Save ${output_name} only when there is a file`);
  if (can_save) {
    const { data } = await kept_save(page, `Save ${output_name}`);
    check(same_bytes(data, native.output), `${label}: saved ${latin1(data)}, native ${latin1(native.output)}`);
  }
  await check_explain(page, label, tool, native);
}

async function set_case(page, kase, number) {
  await select(page, "Program", kase.tool);
  await select(page, "Line ends", kase.lf ? "lf" : "crlf");
  if (kase.file) await load_file(page, `case-${number}.sis`, kase.file);
  else await type_input(page, kase);
}

async function run_cases(browser, which) {
  const page = await open(browser, page_url);
  for (const [number, kase] of which.entries()) {
    const label = `${browser.kind}: ${kase.tool}: ${kase.name}`;
    const native = run_native(kase.tool, kase.sent);
    if (native.status !== 0) native.located = native_located(kase.tool, new Map([[tools.get(kase.tool).input, kase.sent]]));
    check(native.status === kase.status, `${label}: native status ${native.status}, made for ${kase.status}`);
    await set_case(page, kase, number);
    await unfold(page, "Bytes of the input");
    await check_view(page, "input-bytes", kase.sent, `${label}: input`);
    await run(page, { keys: kase.keys === true });
    await compare(page, label, kase.tool, native);
  }
  await page.close();
}

// The Explain view of each program on its example, every fold open: no
// page wider than the screen at 360 and 1280 pixels, and no label of a
// picture past its picture's edge or cut short at 360; and nothing serious
// or critical to axe, in one look a program, the looks taken in turn
// (Chromium's scheme emulated, Firefox in the one it was started with),
// and in Chromium on the largest inputs of kintra and gorlin too, whose
// pictures scroll in their boxes.  In Chromium the first picture of each is
// saved as SVG too.  It takes a page of its own, beside the others.
async function axe_check(p, label, part = "#explain-box") {
  // axe gives up on a page that does not answer within a second, as a
  // browser on a loaded machine may not: asked again, it answers.
  let report = null;
  for (let tries = 1; report === null; tries++) {
    try {
      report = await new AxePuppeteer(p).include(part).analyze();
    } catch (error) {
      if (!/not ready/.test(error.message) || tries === 10) throw error;
    }
  }
  check(report.passes.length > 0, `axe, ${label}: the rules ran`);
  for (const fault of report.violations) {
    const serious = fault.impact === "serious" || fault.impact === "critical";
    check(
      !serious,
      `axe, ${label}: ${fault.impact} ${fault.id}: ${fault.help}: ` +
        fault.nodes.map((node) => node.target.join(" ")).join(", "),
    );
  }
}

// The labels of the Explain view's pictures that pass their picture's
// edges or are cut short with an ellipsis.
const clipped_labels = (p) =>
  p.$$eval("#explain svg", (svgs) =>
    svgs.flatMap((svg) => {
      const edge = svg.getBoundingClientRect();
      return [...svg.querySelectorAll("text")]
        .filter((text) => {
          const box = text.getBoundingClientRect();
          return box.left < edge.left - 1 || box.right > edge.right + 1 || text.textContent.endsWith("\u2026");
        })
        .map((text) => text.textContent);
    }),
  );

async function explain_looks(browser, tools_looked = programs) {
  const look = await open(browser, page_url);
  const emulated = browser.kind === "chromium";
  const looks = [
    [360, "light"],
    [1280, "dark"],
    [360, "dark"],
    [1280, "light"],
  ].filter(([, scheme]) => emulated || scheme === browser.scheme);
  const scheme_of = (scheme) => (emulated ? look.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]) : null);
  const inputs = tools_looked.map((tool) => [tool, "example", example(tool)]);
  if (emulated) for (const tool of ["kintra", "gorlin"]) inputs.push([tool, "largest input", readFileSync(tools.get(tool).largest)]);
  for (const [number, [tool, what, input]] of inputs.entries()) {
    await open_case(look, tool, new Map([[tools.get(tool).input, input]]));
    await look.$$eval("#explain details", (folds) => {
      for (const el of folds) el.open = true;
    });
    const [axe_width, axe_scheme] = looks[number % looks.length];
    for (const width of [360, 1280]) {
      await set_viewport(look, width, 800);
      // The pictures are laid out again for the new width.
      await wait_for(look, () => {
        const el = document.getElementById("explain");
        return Math.abs(el.clientWidth - Number(el.dataset.width)) <= 24;
      });
      const wide = await look.evaluate(() => document.documentElement.scrollWidth);
      const label = `${browser.kind}: the Explain view of ${tool} on its ${what}, ${width} px`;
      check(wide <= width, `${label}: the page is ${wide} wide`);
      if (width === 360 && what === "example") {
        const clipped = await clipped_labels(look);
        check(clipped.length === 0, `${label}: no label is clipped: ${clipped.join(" | ")}`);
      }
      if (width !== axe_width) continue;
      await scheme_of(axe_scheme);
      const dark = await look.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches);
      check(dark === (axe_scheme === "dark"), `${label}: the page is drawn ${axe_scheme}`);
      await axe_check(look, `${label}, ${axe_scheme}`);
      await scheme_of("light");
    }
    if (browser.kind !== "chromium" || what !== "example") continue;
    // The first picture, saved: an SVG file with its sentence inside.
    const buttons = await look.$$eval("#explain figure button", (found) => found.map((b) => b.textContent).filter((b) => b.startsWith("Save ")));
    const figures = await look.$$eval("#explain figure", (found) => found.length);
    check(
      buttons.length === figures && buttons.every((b) => /^Save .* as SVG$/.test(b)),
      `${tool}: each of the ${figures} pictures has its Save as SVG: ${buttons}`,
    );
    const { name: file, data } = await kept_save(look, buttons[0]);
    const svg = data.toString("utf8");
    const sentence = await look.$eval("#explain figcaption", (el) => el.textContent);
    const escaped = sentence.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    check(file.endsWith(".svg") && svg.startsWith("<?xml") && svg.includes("<svg"), `${tool}: the saved picture is an SVG file: ${file}`);
    check(svg.includes(`<desc>${escaped}</desc>`), `${tool}: the saved picture holds its sentence`);
  }
  await look.close();
}

// --- the kept cases and the generated ones

// A kept case: KEPT/SUITE.TEST/NNN-NAME/ with case.txt ("FIELD: VALUE"
// lines), before/ and after/ (the folder), status ("exit N") and stdout.
function kept_folder_files(folder) {
  const files = new Map();
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.isFile()) files.set(entry.name, readFileSync(join(folder, entry.name)));
  }
  return files;
}
// The plain cases that ran to an exit, by tool.
function read_kept_cases() {
  const by_tool = new Map();
  for (const test of readdirSync(kept_cases).sort()) {
    for (const name of readdirSync(join(kept_cases, test)).sort()) {
      const dir = join(kept_cases, test, name);
      const fields = new Map(
        readFileSync(join(dir, "case.txt"), "utf8")
          .split("\n")
          .filter((line) => line.includes(": "))
          .map((line) => [line.slice(0, line.indexOf(": ")), line.slice(line.indexOf(": ") + 2)]),
      );
      if (fields.get("setup") !== "plain" || fields.has("launcher")) continue;
      const status = /^exit (\d+)/.exec(readFileSync(join(dir, "status"), "utf8"));
      if (status === null) continue;
      const tool = fields.get("tool");
      if (!by_tool.has(tool)) by_tool.set(tool, []);
      by_tool.get(tool).push({
        folder: `cases/${test}.${name}`,
        before: kept_folder_files(join(dir, "before")),
        after: kept_folder_files(join(dir, "after")),
        status: Number(status[1]),
        failure: readFileSync(join(dir, "stdout")).toString("latin1").replace(/\r\n$/, ""),
        // A planted fault of the explain test carries the line that
        // locates its field.
        located: existsSync(join(dir, "located")) ? readFileSync(join(dir, "located"), "utf8").trimEnd() : undefined,
      });
    }
  }
  return by_tool;
}
async function jobs_on_kept_cases(browser) {
  if (kept_cases === undefined) return;
  section(`${browser.kind}: the jobs mode on the whole-program tables' cases`);
  const page = await open(browser, page_url);
  const by_tool = read_kept_cases();
  check(by_tool.size === programs.length, `kept cases of every tool: ${[...by_tool.keys()]}`);
  for (const [tool, kept] of by_tool) {
    const tree = { "cases/": new Uint8Array() };
    for (const k of kept) {
      tree[`${k.folder}/`] = new Uint8Array();
      for (const [name, data] of k.before) tree[`${k.folder}/${name}`] = data;
    }
    const zip_path = join(scratch, `${browser.kind}-${tool}-cases.zip`);
    writeFileSync(zip_path, zipSync(tree));
    await select(page, "Program", tool);
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const { data } = await saved(page, "Save the folders and joblog as a zip");
    const after = unzipSync(data);
    const log = new Map(
      Buffer.from(after.joblog ?? [])
        .toString("utf8")
        .split("\n")
        .filter((line) => line !== "")
        .map((line) => line.split("\t"))
        .map((fields) => [fields[0], fields]),
    );
    let same = 0;
    for (const k of kept) {
      const label = `${browser.kind}: ${tool}: jobs mode: ${k.folder}`;
      const line = log.get(k.folder);
      check(line !== undefined, `${label}: a joblog line`);
      if (line === undefined) continue;
      const ok_status = line[1] === String(k.status);
      const ok_failure = line[2] === (k.status === 0 ? "" : k.failure);
      check(ok_status, `${label}: status ${line[1]}, native ${k.status}`);
      check(ok_failure, `${label}: failure line "${line[2]}", native "${k.failure}"`);
      const names = Object.keys(after)
        .filter((p) => p.startsWith(`${k.folder}/`) && !p.endsWith("/"))
        .map((p) => p.slice(k.folder.length + 1))
        .sort();
      const ok_names = names.join("/") === [...k.after.keys()].sort().join("/");
      check(ok_names, `${label}: files ${names}, native ${[...k.after.keys()]}`);
      let ok_files = true;
      for (const [name, content] of k.after) {
        const got = after[`${k.folder}/${name}`];
        if (got === undefined || !same_bytes(Buffer.from(got), content)) ok_files = false;
      }
      check(ok_files, `${label}: every file's bytes are the native run's`);
      if (ok_status && ok_failure && ok_names && ok_files) same++;
    }
    console.log(`${browser.kind}: jobs mode: ${tool}: ${same} of ${kept.length} kept cases give the native folder`);
  }
  await page.close();
}


// Inputs made from a seeded generator, so that a failure repeats: dates
// near the edges, draws and ranges in and out of the table, costs that
// wrap and texts of letters and blanks, tables of records with repeated
// and missing parents, and sets with repeated, empty and long elements.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const pick = (items) => items[int(0, items.length - 1)];
  return { int, pick };
}
// gorlin's bars marked as wrapped are those whose true count, C(draws, j)
// times (outcomes - 1)^(draws - j), lies outside 32 bits; `bars` are the
// classes of the bars drawn.
function check_wrapped(label, input, bars) {
  const [draws, outcomes] = input.toString("latin1").trim().split(/\s+/).map(Number);
  if (draws < 0) return;
  const factor = BigInt(outcomes - 1);
  const choose = (n, k) => {
    let c = 1n;
    for (let i = 0n; i < k; i++) c = (c * (n - i)) / (i + 1n);
    return c;
  };
  const marks = bars.map((cls) => cls.split(" ").includes("x-wrapped"));
  const expected = [];
  for (let j = 0; j <= draws; j++) {
    const count = choose(BigInt(draws), BigInt(j)) * factor ** BigInt(draws - j);
    expected.push(count < -(2n ** 31n) || count >= 2n ** 31n);
  }
  check(
    marks.slice(0, draws + 1).join(" ") === expected.join(" "),
    `${label}: the bars marked wrapped, ${marks}, are those whose count passes 32 bits, ${expected}`,
  );
}

// --- the agreement runs, in the page's batches

// Every run to agree with the native programs, by tool: the kept cases
// (their native results kept with them), the inputs kept with their
// explanation files, each tool's largest input, inputs made by a seeded
// generator, and the cases above, whose native runs are made here once
// for both browsers; a run that fails with the located line of the native
// explain entry (or, for a planted fault, of the explain test).
function agreement_runs() {
  const generated_count = 25;
  const kept = kept_cases === undefined ? new Map() : read_kept_cases();
  const by_tool = new Map();
  for (const tool of programs) {
    const { input, output } = tools.get(tool);
    const runs = [];
    for (const k of kept.get(tool) ?? []) {
      runs.push({
        label: `${tool}: ${k.folder}`,
        files: k.before,
        native: { status: k.status, failure: k.failure, output: k.after.get(output) ?? null, located: k.located },
      });
    }
    for (const kept_file of kept_explanations(tool)) {
      runs.push({
        label: `${tool}: the kept explanation ${kept_file.name}`,
        files: new Map([[input, kept_file.input]]),
        golden: kept_file.explanation,
      });
    }
    runs.push({ label: `${tool}: largest input`, files: new Map([[input, readFileSync(tools.get(tool).largest)]]) });
    const random = generator(programs.indexOf(tool) + 1);
    for (let i = 0; i < generated_count; i++) {
      runs.push({ label: `${tool}: generated case ${i}`, files: new Map([[input, bytes(rows.get(tool).generate(random))]]), generated: true });
    }
    for (const kase of cases.filter((k) => k.tool === tool)) {
      runs.push({ label: `${tool}: ${kase.name}`, files: new Map([[input, kase.sent]]) });
    }
    for (const run of runs) {
      run.native ??= run_native(tool, run.files.get(input));
      if (run.native.status !== 0 && run.native.located === undefined) run.native.located = native_located(tool, run.files);
    }
    by_tool.set(tool, { runs, kept: kept.get(tool)?.length ?? 0 });
  }
  return by_tool;
}

// Runs `runs` of `tool` in the page in batches and checks each against its
// native run: the status, the failure line, the output file, and the
// Explain view (check_explain's rules).
async function agree_in_batches(page, tool, runs) {
  const batch = 100;
  let agree = 0;
  for (let first = 0; first < runs.length; first += batch) {
    const part = runs.slice(first, first + batch);
    const answers = await page.evaluate(
      (list) => globalThis.sisval_test.run_cases(list),
      part.map((run) => ({ program: tool, files: [...run.files].map(([name, data]) => [name, data.toString("base64")]) })),
    );
    for (const [i, answer] of answers.entries()) {
      const { label: name, native, files } = part[i];
      const label = `${page.kind}: in a batch: ${name}`;
      const output = answer.output === null ? null : Buffer.from(answer.output, "base64");
      const ok =
        answer.status === native.status && answer.failure === native.failure && same_bytes(output, native.output);
      check(answer.error === null, `${label}: the program ran: ${answer.error}`);
      check(
        ok,
        `${label}: status ${answer.status}, "${answer.failure}", ${latin1(output)}; native ${native.status}, "${native.failure}", ${latin1(native.output)}`,
      );
      const explained_ok = check_explained(label, tool, answer.explain, native);
      if (part[i].golden !== undefined) check_kept_explanation(label, tool, answer, part[i].golden);
      if (tool === "gorlin" && part[i].generated && native.status === 0) check_wrapped(label, files.get("gorlin.sis"), answer.explain.bars);
      if (ok && explained_ok) agree++;
    }
  }
  return agree;
}

// A kept explanation file through the page: the page's entry writes it
// byte for byte, and a computed run's pictures link every span it names
// to a drawn value (but kavomi's whole text, drawn word by word), each with
// a name.
function check_kept_explanation(label, tool, answer, golden) {
  const made = answer.explanation === null ? null : Buffer.from(answer.explanation, "base64");
  check(same_bytes(made, golden), `${label}: the page's explanation is the file kept, not ${latin1(made)}`);
  if (!golden.toString("latin1").endsWith("end computed\r\n")) return;
  const missing = span_lines(golden)
    .map((span) => span.key)
    .filter((key) => key !== "text:1" && !answer.explain.linked.includes(key));
  check(missing.length === 0, `${label}: every span drawn and linked, but ${missing.join(", ")}`);
  check(answer.explain.unnamed === 0, `${label}: ${answer.explain.unnamed} linked values without a name`);
}

async function agreement(browser, by_tool) {
  const page = await open(browser, page_url);
  for (const [tool, { runs, kept }] of by_tool) {
    const agree = await agree_in_batches(page, tool, runs);
    console.log(`${browser.kind}: ${tool}: ${agree} of ${runs.length} runs agree with the native run, their Explain views too (${kept} kept cases)`);
  }
  await page.close();
}

// --- the places in the editor, the links both ways and the walks

// The editor's text of input bytes as CodeMirror holds it: each line break
// (CR LF, CR or LF) one "\n", after each CR LF is made one line end when
// the folder's line ends are CR LF.
const editor_text = (data, crlf) => {
  const text = data.toString("latin1");
  return (crlf ? text.replace(/\r\n/g, "\n") : text).replace(/\r\n?|\n/g, "\n");
};

// The offset of LINE:COLUMN in `data`, as the programs count lines: a CR
// ends a line, with one LF right behind it.
function offset_at(data, line, column) {
  let first = 0;
  for (let at = 0, now = 1; at < data.length && now < line; at++) {
    if (data[at] !== 0x0d) continue;
    if (data[at + 1] === 0x0a) at++;
    now++;
    first = at + 1;
  }
  return first + column - 1;
}

// A located line's place and the first bytes of its field, as the line
// quotes them ("" for none), with `cut` when more follow; null for a line
// with no place in the input.
function located_field(located) {
  const place = /^[^:]*:(\d+):(\d+): error/.exec(located);
  if (place === null) return null;
  const quoted = /: '((?:[^'\\]|\\.)*)'$/.exec(located);
  const field = (quoted?.[1] ?? "").replace(/\\x([0-9A-F]{2})|\\(.)/g, (_, code, c) =>
    code === undefined ? c : String.fromCharCode(Number.parseInt(code, 16)),
  );
  const cut = field.length === 19 && field.endsWith("...");
  return { line: Number(place[1]), column: Number(place[2]), field: cut ? field.slice(0, 16) : field, cut };
}

const crlf_folder = async (p) => (await value_of(p, "Line ends")) === "crlf";

// A failing run opened by a link: the page shows its located line beside
// the failure line, and "Show the place in the input" selects the one mark
// of the editor, which stands exactly on the bytes that line names, at its
// line and column (a sign at the end of the input, for a field of none).
async function check_marks(p, label, tool, input, located) {
  await open_case(p, tool, new Map([[tools.get(tool).input, input]]));
  const place = located_field(located);
  if (place !== null) await (await by_label(p, "Show the place in the input")).click();
  const { shown, marks, crlf, drawn } = await p.evaluate(() => ({
    shown: document.getElementById("located").textContent,
    marks: globalThis.sisval_test.marks(),
    crlf: document.getElementById("line-end").value === "crlf",
    drawn: [...document.getElementById("input").shadowRoot.querySelectorAll(".cm-fault")].map((m) => m.textContent).join(""),
  }));
  check(shown === located, `${label}: the located line shown is "${shown}", not "${located}"`);
  if (place === null) return shown === located;
  const offset = offset_at(input, place.line, place.column);
  // The LF of a CR LF is the one line break of the pair in the editor.
  const before = input[offset - 1] === 0x0d && input[offset] === 0x0a ? offset - 1 : offset;
  const from = editor_text(input.subarray(0, before), crlf).length;
  const field = editor_text(bytes(place.field), crlf);
  const [mark] = marks.fault;
  // A field of no character that shows (the end, a line end) is a sign
  // where it begins.
  const sign = field === "" || field === "\n";
  const marked = mark === undefined ? null : marks.doc.slice(mark.from, sign ? mark.from + field.length : mark.to);
  const ok =
    marks.fault.length === 1 &&
    mark.from === from &&
    (sign ? mark.to === mark.from : true) &&
    (place.cut ? marked.startsWith(field) && marked.length > field.length : marked === field) &&
    marks.selection.from === from &&
    marks.selection.to === from + marked.length;
  check(ok, `${label}: marked ${JSON.stringify(marks.fault)}, ${JSON.stringify(marked)}, selected ${JSON.stringify(marks.selection)}; the field ${JSON.stringify(field)} at ${from}`);
  check(drawn !== "", `${label}: the mark is drawn in the editor`);
  return ok && shown === located;
}

// Each value linked to its input bytes, focused from the keyboard (Tab
// into the first picture, then the arrow keys), lights exactly the bytes of
// its spans in the editor and says so; and the cursor on the first byte of
// each span of the kept explanation lights the values made of it, and says
// so.  The spans are the kept file's.
async function check_links(p, label, tool, input, explanation) {
  await open_case(p, tool, new Map([[tools.get(tool).input, input]]));
  const crlf = await crlf_folder(p);
  const spans = new Map(span_lines(explanation).map((span) => [span.key, span]));
  const position = (offset) => editor_text(input.subarray(0, offset), crlf).length;
  const span_text = (span) => editor_text(input.subarray(0, span.offset + span.length), crlf).slice(position(span.offset));
  await p.focus("#explain .picture");
  await p.keyboard.press("Tab");
  const count = await p.$eval("#explain svg", (svg) => svg.querySelectorAll(".x-linked").length);
  let visited = 0;
  let lit_ok = true;
  for (let k = 0; k < count; k++) {
    const { focused, marks } = await p.evaluate(() => {
      const el = document.activeElement;
      return {
        focused: { keys: el.dataset?.span?.split(" ") ?? [], name: el.getAttribute("aria-label"), said: document.getElementById("explain-said").textContent },
        marks: globalThis.sisval_test.marks(),
      };
    });
    const lit = marks.lit.map((range) => marks.doc.slice(range.from, range.to)).sort();
    const expected = focused.keys.map((key) => span_text(spans.get(key))).sort();
    const ok = focused.name !== null && JSON.stringify(lit) === JSON.stringify(expected) && focused.said.startsWith(`Lit in ${tools.get(tool).input}: `);
    if (!ok) console.log(`${label}: ${focused.name} lit ${JSON.stringify(lit)}, its spans ${JSON.stringify(expected)}; said "${focused.said}"`);
    lit_ok &&= ok;
    visited++;
    await p.keyboard.press("ArrowRight");
  }
  check(visited > 0 && lit_ok, `${label}: each of the ${visited} values focused lights its bytes in the editor`);
  // The cursor on each span's first byte in turn, in one go: the lights
  // follow the cursor at once.
  const placed = [...spans.values()].filter((span) => span.length > 0).map((span) => ({ key: span.key, at: position(span.offset) }));
  const seen = await p.evaluate((list) => {
    const linked = new Set([...document.querySelectorAll("#explain [data-span]")].flatMap((el) => el.dataset.span.split(" ")));
    return list
      .filter(({ key }) => linked.has(key))
      .map(({ key, at }) => {
        globalThis.sisval_test.cursor(at);
        const lit = [...document.querySelectorAll("#explain .x-lit")].flatMap((el) => el.dataset.span.split(" "));
        return { key, lit, said: document.getElementById("explain-said").textContent };
      });
  }, placed);
  const wrong = seen.filter(({ key, lit, said }) => !lit.includes(key) || !said.startsWith("In the picture: "));
  for (const { key, lit, said } of wrong) console.log(`${label}: the cursor on ${key} lit ${lit}; said "${said}"`);
  check(seen.length > 0 && wrong.length === 0, `${label}: the cursor on each of ${seen.length} spans' bytes lights a value made of them`);
}

// The walk of the first picture, from the keyboard: Home, then the right
// arrow to its end, each step's words naming the numbers of the kept file
// that `expect(explanation, step)` gives; End comes back to the step it
// starts at, which for gorlin marks the sums again.
async function check_walk(p, label, tool, input, explanation, what, expect) {
  await open_case(p, tool, new Map([[tools.get(tool).input, input]]));
  const slider = await by_label(p, what);
  await slider.focus();
  const count = Number(await slider.evaluate((el) => el.max)) + 1;
  const start = Number(await slider.evaluate((el) => el.value));
  await p.keyboard.press("Home");
  let ok = true;
  for (let step = 0; step < count; step++) {
    const [said, valuetext] = await slider.evaluate((el) => [document.querySelector(".steps-said").textContent, el.getAttribute("aria-valuetext")]);
    const wanted = [`Step ${step + 1} of ${count}: `, ...expect(explanation, step)];
    const missing = wanted.filter((words) => !said.includes(words));
    if (missing.length > 0 || valuetext === null) console.log(`${label}: step ${step}: "${said}" lacks ${JSON.stringify(missing)}`);
    ok &&= missing.length === 0 && valuetext !== null;
    await p.keyboard.press("ArrowRight");
  }
  await p.keyboard.press("End");
  await p.keyboard.press(start === 0 ? "Home" : "End");
  const back = Number(await slider.evaluate((el) => el.value));
  const totals = await p.$$eval("#explain figure svg [data-total]", (all) => all.length);
  check(ok && count > 1, `${label}: the ${count} steps of the walk say their numbers`);
  check(back === start && (tool !== "gorlin" || totals > 0), `${label}: the walk comes back to its first step, ${start}`);
}

// What each step of a walk must say, from the kept explanation's lines:
// gorlin's row of counts, kavomi's cheapest and dearest totals so far,
// kintra's line and the codes its head's records give it.
const line_fields = (explanation, keyword) =>
  [...explanation.toString("latin1").matchAll(new RegExp(`^${keyword} (.*)\r$`, "gm"))].map((m) => m[1].split(" ").map(Number));
const said_list = (items) => (items.length === 1 ? `${items[0]}` : `${items.slice(0, -1).join(", ")} and ${items.at(-1)}`);
const walk_words = { line_fields, said_list };

// The three checks on kept explanations: the marks of the failing ones of
// `marked_tools`, and of the planted faults given, and for the `looked`
// tools the links and the walks of their clean ones.
async function places_in_editor(browser, { marked_tools = programs, planted, looked }) {
  const p = await open(browser, page_url);
  let marked = 0;
  let failing = 0;
  for (const tool of programs) {
    for (const kept_file of kept_explanations(tool)) {
      const label = `${browser.kind}: ${tool}: the kept explanation ${kept_file.name}`;
      const located = /^located (.*)\r$/m.exec(kept_file.explanation.toString("utf8"))?.[1];
      if (located !== undefined) {
        if (!marked_tools.includes(tool)) continue;
        failing++;
        if (await check_marks(p, label, tool, kept_file.input, located)) marked++;
      } else if (looked.includes(tool)) {
        await check_links(p, label, tool, kept_file.input, kept_file.explanation);
        const walk = rows.get(tool).walk;
        if (walk !== undefined && /^(example|heads)$/.test(kept_file.name)) {
          const [what, expect] = walk;
          await check_walk(p, label, tool, kept_file.input, kept_file.explanation, what, (explanation, step) => expect(explanation, step, walk_words));
        }
      }
    }
  }
  for (const k of planted) {
    failing++;
    if (await check_marks(p, `${browser.kind}: ${k.tool}: ${k.folder}`, k.tool, k.before.get(tools.get(k.tool).input), k.located)) marked++;
  }
  console.log(`${browser.kind}: ${marked} of ${failing} failing runs marked at their located field`);
  await p.close();
}

// The screenshots of the places: a failure's field marked in the editor
// beside its located line, wide and at a phone's width; a value focused in
// a picture and its bytes lit in the editor; and a step of a walk.
async function place_screenshots(browser) {
  const shots = dirname(resolve(page_path));
  const shot = await open(browser, page_url);
  const failing = bytes("3\r\n1 0 5\r\n2 1 6\r\n3 9 5\r\n");
  await open_case(shot, "kintra", new Map([["kintra.sis", failing]]));
  await shot.screenshot({ path: join(shots, "sisval-page-located.png") });
  await set_viewport(shot, 360, 740);
  // The button brings the field into view; the cursor after it leaves the
  // mark in sight.
  await (await by_label(shot, "Show the place in the input")).click();
  await shot.keyboard.press("ArrowRight");
  await shot.screenshot({ path: join(shots, "sisval-page-located-phone.png") });
  await set_viewport(shot, 1280, 1000);
  await open_case(shot, "kavomi", new Map([["kavomi.sis", example("kavomi")]]));
  await shot.focus("#explain .picture");
  for (const key of ["Tab", "End", "ArrowLeft"]) await shot.keyboard.press(key);
  await shot.screenshot({ path: join(shots, "sisval-page-linked.png") });
  await set_viewport(shot, 1280, 800);
  await open_case(shot, "gorlin", new Map([["gorlin.sis", example("gorlin")]]));
  await (await by_label(shot, "Row")).focus();
  await shot.keyboard.press("ArrowLeft");
  await (await shot.$("#explain-box")).screenshot({ path: join(shots, "sisval-explain-walk.png") });
  await shot.close();
}

// The planted faults of the explain test, as kept with the cases.
const planted_faults = () =>
  kept_cases === undefined ? [] : [...read_kept_cases().entries()].flatMap(([tool, kept]) => kept.filter((k) => k.located !== undefined).map((k) => ({ ...k, tool })));

// --- typing at full speed

// A long indented text typed at full speed, Enter at each line's end and a
// TAB by its button, must be held byte for byte: no indent copied, no TAB
// made blanks, no key landing anywhere but where it was typed, in a text
// longer than the editor's box; and so must keys typed at full speed into
// a text of 300 KB, near its end.  Backspace takes one character, a blank
// of an indent too.
async function typing(browser) {
  const page = await open(browser, page_url);
  await select(page, "Program", "kavomi");
  await (await by_label(page, "Start a new text")).click();
  const text = await by_label(page, "Text of the input");
  let typed = "1 2 3 4 5 6\n";
  await text.type(typed);
  for (let line = 0; line < 12; line++) {
    const indent = " ".repeat(line % 5);
    await text.type(`${indent}{cow,${line}`);
    typed += `${indent}{cow,${line}`;
    if (line % 7 === 3) {
      await (await by_label(page, "Insert TAB")).click();
      typed += "\t";
    }
    await text.type("ant}-{ant}\n");
    typed += "ant}-{ant}\n";
  }
  await text.type("   x");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  typed += "  ";
  await settled(page);
  const sent = bytes(crlf(typed));
  const held = await input_bytes(page);
  check(same_bytes(held, sent), `${browser.kind}: a long indented text typed at full speed: held ${latin1(held)}, typed ${latin1(sent)}`);
  // Into 300 KB of lines, twenty lines before its end.
  const long = `1 2 3 4 5 6\r\n${"feeble ox!\r\n".repeat(25000)}`;
  await load_file(page, "long.sis", bytes(long));
  await text.focus();
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  for (let i = 0; i < 20; i++) await page.keyboard.press("ArrowUp");
  const middle = "  { ant, cow }\n\n   bee\n";
  await text.type(middle);
  await settled(page);
  const at = long.length - 20 * 12;
  const expected = bytes(long.slice(0, at) + crlf(middle) + long.slice(at));
  const now = await input_bytes(page);
  check(same_bytes(now, expected), `${browser.kind}: keys typed at full speed into 300 KB land there: ${latin1(now.subarray(at - 24, at + 40))}`);
  await page.close();
}

// The input's bytes as the page holds them.
const input_bytes = async (page) => Buffer.from(await page.evaluate(() => globalThis.sisval_test.input()), "base64");

// --- Firefox: the batches, the examples and one failure per program typed,
// the typing, the jobs mode and a sample for axe

async function firefox_part(by_tool) {
  section("firefox");
  // Dark, the scheme it starts in, in a Firefox of its own beside the
  // light one.
  const dark = (async () => {
    const dark_firefox = await launch("firefox", "dark");
    await explain_looks(dark_firefox, ["brisel", "tulsen_letters", "tulsen_words"]);
    await dark_firefox.close();
  })();
  const firefox = await launch("firefox");
  await agreement(firefox, by_tool);
  section("firefox: the cases through the controls");
  // A sample: every case runs in the batches above; through the controls
  // one example, and every other failure, typed or by Ctrl+Enter.
  const failing = cases.filter((k) => k.firefox && k.status !== 0);
  await run_cases(firefox, [cases.find((k) => k.tool === "gorlin" && k.name === "example"), ...failing.filter((_, i) => i % 2 === 0)]);
  section("firefox: the places in the editor");
  await places_in_editor(firefox, {
    marked_tools: ["kavomi", "kintra", "tulsen_words"],
    planted: planted_faults().filter((_, i) => i % 5 === 0),
    looked: ["kavomi"],
  });
  section("firefox: typing");
  await typing(firefox);
  await jobs_on_kept_cases(firefox);
  section("firefox: the Explain view's looks");
  await explain_looks(firefox, ["gorlin", "kavomi", "kintra"]);
  const whole = await open(firefox, page_url);
  await whole.$$eval("details", (all) => {
    for (const el of all) el.open = true;
  });
  await axe_check(whole, "firefox: the whole page, 1280 px, light", "body");
  await whole.close();
  await firefox.close();
  await dark;
  section("firefox done");
}

// --- Chromium: every case, then each behaviour

async function chromium_part(by_tool) {
  section("chromium: the cases");
  // The typing and the Explain view's looks in a second Chromium beside
  // the rest, one page at a time: a page behind another draws no frames.
  const looks = (async () => {
    const second = await launch("chromium");
    section("chromium: typing");
    await typing(second);
    await explain_looks(second);
    await second.close();
  })();
  // The places in the editor in a third, as they wait for frames too.
  const places = (async () => {
    const third = await launch("chromium");
    section("chromium: the places in the editor, the links both ways and the walks");
    await places_in_editor(third, { planted: planted_faults(), looked: programs });
    await place_screenshots(third);
    await third.close();
  })();
  const browser = await launch("chromium");
  await agreement(browser, by_tool);
  section("chromium: the cases through the controls");
  // Each case of a kind of its own; the examples are run through the
  // controls by the sections below too.
  await run_cases(browser, cases.filter((k) => k.name !== "example"));
  await jobs_on_kept_cases(browser);

  const page = await open(browser, page_url);
  // The editor's text, a line a line element (it draws every line of a short
  // text).
  const input_text = async (p) =>
    (await by_label(p, "Text of the input")).evaluate((el) =>
      [...el.querySelectorAll(".cm-line")].map((line) => line.textContent).join("\n"),
    );

  section("each program keeps its input; the tulsen pair share theirs");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "1999 12 31\n" });
    await select(page, "Program", "gorlin");
    await type_input(page, { typed: "4 6\n1 2\n" });
    await select(page, "Program", "tulsen_letters");
    await load_file(page, "shared.sis", bytes("{c,a,t}*{a,c,e}\r\n"));
    await select(page, "Program", "brisel");
    check((await input_text(page)) === "1999 12 31\n", "brisel's typed input is kept across a switch");
    await select(page, "Program", "gorlin");
    check((await input_text(page)) === "4 6\n1 2\n", "gorlin's typed input is kept across a switch");
    await select(page, "Program", "tulsen_words");
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).startsWith("shared.sis"),
      "tulsen_words has the file loaded for tulsen_letters",
    );
    await compare(page, "tulsen_words on tulsen_letters' file", "tulsen_words", run_native("tulsen_words", bytes("{c,a,t}*{a,c,e}\r\n")));
  }

  section("the same file picked again is read again");
  {
    await select(page, "Program", "brisel");
    await load_file(page, "again.sis", bytes("2000 3 1\r\n"));
    await load_file(page, "again.sis", bytes("2024 3 1\r\n"));
    check((await input_text(page)) === "2024 3 1\n", "the file's new bytes are taken");
    await compare(page, "the same file again", "brisel", run_native("brisel", bytes("2024 3 1\r\n")));
  }

  section("an edit of a loaded file keeps its line ends");
  {
    await select(page, "Program", "gorlin");
    await load_file(page, "lf.sis", bytes("3 6\n0 1\n"));
    const text = await by_label(page, "Text of the input");
    await text.focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    await page.keyboard.press("End");
    await text.type(" ");
    await settled(page);
    const sent = bytes("3 6 \n0 1\n");
    await check_view(page, "input-bytes", sent, "an edited LF file");
    const native = run_native("gorlin", sent);
    check(native.output?.toString() === "125/216\r\n", "the native gorlin gives 125/216 on the LF file");
    await compare(page, "an edited LF file", "gorlin", native);
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).includes("LF"),
      "the note names the line ends an edit keeps",
    );
  }

  section("the result follows the input; a long input is marked stale");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2000 3 1" });
    const runs = await runs_of(page);
    await (await by_label(page, "Text of the input")).type("5");
    await settled(page);
    check((await runs_of(page)) > runs, "an edit runs the program by itself");
    await compare(page, "the result after an edit", "brisel", run_native("brisel", bytes("2000 3 15")));
    const long = bytes(`2000 3 1\r\n${" ".repeat(70000)}\r\n`);
    await load_file(page, "long.sis", long);
    const text = await by_label(page, "Text of the input");
    await text.focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    await page.keyboard.press("Delete");
    await settled(page);
    check(
      await page.$eval("#stale", (el) => !el.hidden),
      "after an edit of a long input the result is marked stale",
    );
    await run(page);
    await compare(page, "a long input after Run", "brisel", run_native("brisel", long.subarray(1)));
  }

  section("one rule for bytes 128 to 255");
  {
    await select(page, "Program", "kavomi");
    await type_input(page, { typed: "1 2 3 4 5 6\nf\u20acé\n" });
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).includes("\u20ac"),
      "a character beyond U+00FF is named as not taken",
    );
    await check_view(page, "input-bytes", bytes("1 2 3 4 5 6\r\nf\xe9\r\n"), "a typed \u20ac and \u00e9");
    await load_file(page, "utf8.sis", Buffer.from("1 2 3 4 5 6\r\né\r\n", "utf8"));
    check((await input_text(page)).endsWith("\u00c3\u00a9\n"), "a UTF-8 é loaded shows as its two bytes' characters");
  }

  section("the folder: no input file, an earlier output file");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2000 3 1x\n" });
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    const earlier = bytes("previous run\r\n");
    await compare(page, "a failure beside an earlier output", "brisel", run_native("brisel", bytes("2000 3 1x\r\n"), earlier));
    check(await page.$eval("#result", (el) => el.dataset.kept === "true"), "the earlier output is said to be left as it was");
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await settled(page);
    await compare(page, "no input beside an earlier output", "brisel", run_native("brisel", null, earlier));
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    await compare(page, "no input file", "brisel", run_native("brisel", null));
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await settled(page);
  }

  section("the address follows the case, and a link restores it");
  // A shared input over 8,192 bytes whose Base64 has "+" and "/", and one of
  // exactly the longest a link carries.
  const link_cases = [
    ["kavomi", Buffer.concat([bytes("1 2 3 4 5 6\r\n"), Buffer.from(Array.from({ length: 9000 }, (_, i) => (i * 7) % 256)), bytes("\r\n")])],
    ["brisel", Buffer.concat([bytes("2000 3 1\r\n"), Buffer.alloc(65536 - 10, 0x20)])],
  ];
  const standard = link_cases[0][1].toString("base64");
  check(standard.includes("+") && standard.includes("/"), "the long link's Base64 has + and /");
  for (const [tool, data] of link_cases) {
    await select(page, "Program", tool);
    await load_file(page, `link-${data.length}.sis`, data);
    const link = await value_of(page, "Link to this case");
    check(link === (await page.evaluate(() => location.href)), `${data.length} bytes: the address is the link shown`);
    check(link.includes(`length=${data.length}&`), `${data.length} bytes: the link carries the input`);
    const fragment = new URLSearchParams(new URL(link).hash.slice(1));
    check(fragment.get("input") === data.toString("base64url"), `${data.length} bytes: the link's Base64 is the input's`);
    const reopened = await open(browser, link);
    check((await value_of(reopened, "Program")) === tool, `${data.length} bytes: the link restores the program`);
    await unfold(reopened, "Bytes of the input");
    await check_view(reopened, "input-bytes", data, `${data.length} bytes from the link`);
    await compare(reopened, `${data.length} bytes from the link`, tool, run_native(tool, data));
    await (await by_label(reopened, "Copy the link")).click();
    await wait_for(reopened, () => document.getElementById("link-note").textContent !== "");
    await reopened.close();
  }

  section("a damaged or unknown link says so and keeps what the page had");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2001 1 1\n" });
    const good = await page.evaluate(() => location.href);
    const cut = good.slice(0, good.indexOf("input=") + 6) + "MjAw"; // a multiple of four
    for (const [what, link] of [
      ["cut short", cut],
      ["not Base64", good.replace(/input=.*/, "input=%%%")],
      ["naming no program of the page", good.replace("program=brisel", "program=nosuch")],
    ]) {
      await page.evaluate((url) => {
        location.href = url;
      }, link);
      await wait_for(page, () => !document.getElementById("message").hidden);
      check((await input_text(page)) === "2001 1 1\n", `a link ${what} keeps the input`);
      const said = await page.$eval("#message", (el) => el.textContent);
      check(/damaged|does not have/.test(said), `a link ${what} says so: "${said}"`);
    }
    const fresh = await open(browser, cut);
    check(!(await fresh.$eval("#message", (el) => el.hidden)), "a page opened by a cut link says so");
    await fresh.close();
  }

  section("a paste over the size limit is refused");
  {
    const before = await input_text(page);
    await (await by_label(page, "Text of the input")).evaluate((el) => {
      const data = new DataTransfer();
      data.setData("text/plain", "1".repeat(64 * 1024 * 1024 + 1));
      el.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    check((await page.$eval("#input-note", (el) => el.textContent)).includes("at most 64 MB"), "the refused paste is named");
    check((await input_text(page)) === before, "a refused paste leaves the input as it was");
  }

  section("a file over 64 MB is refused");
  {
    const before = await input_text(page);
    const big = join(scratch, "big.sis");
    writeFileSync(big, Buffer.alloc(64 * 1024 * 1024 + 1, 0x31));
    await (await chooser_by(page, "Load a file")).uploadFile(big);
    await wait_for(page, () => document.getElementById("input-note").textContent.includes("at most 64 MB"), { polling: 50 });
    check((await input_text(page)) === before, "a refused file leaves the input as it was");
    rmSync(big);
  }

  section("links: too long, without their input, one byte short, an earlier output, a long name");
  {
    // A case too long for a link says so where the link would be, and the
    // page opened again by its address says what it lacks, showing the
    // example rather than an empty input.
    await select(page, "Program", "brisel");
    await load_file(page, "long-for-a-link.sis", Buffer.concat([bytes("2000 3 1\r\n"), Buffer.alloc(70000, 0x20)]));
    const shown = await page.evaluate(() => ({
      link: !document.getElementById("link").hidden,
      none: document.getElementById("no-link").hidden ? "" : document.getElementById("no-link").textContent,
    }));
    check(!shown.link && shown.none.includes("70010 bytes"), `a case too long for a link says so in its place: "${shown.none}"`);
    const reopened = await open(browser, await page.evaluate(() => location.href));
    const said = await reopened.$eval("#message", (el) => (el.hidden ? "" : el.textContent));
    check(said.includes("70010 bytes") && said.includes("does not carry"), `the page opened by it says what it lacks: "${said}"`);
    check((await input_text(reopened)) === "2000 3 1\n", "and shows brisel's example, not an empty input");
    await reopened.close();
    for (const [what, fragment, words] of [
      ["names its program alone", "program=brisel", "carries no input"],
      ["is one byte short", `program=brisel&length=9&input=${bytes("2000 3 1").toString("base64url")}`, "holds 8 bytes of 9"],
      ["names a program of 200,000 letters", `program=${"x".repeat(200000)}`, "(200000 characters)"],
    ]) {
      const opened = await open(browser, `${page_url}#${fragment}`);
      const message = await opened.$eval("#message", (el) => (el.hidden ? "" : el.textContent));
      check(message.includes(words), `a link that ${what} says so: "${message.slice(0, 200)}"`);
      check((await input_text(opened)) === "2000 3 1\n", `a link that ${what} keeps the example`);
      const wide = await opened.evaluate(() => document.documentElement.scrollWidth);
      check(wide <= 1280, `a link that ${what} leaves the page ${wide} wide`);
      await opened.close();
    }
    // A link carries the earlier output file, which the page opened by it
    // keeps, and a failure leaves as it was.
    await type_input(page, { typed: "2000 3 1x\n" });
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    const with_earlier = await open(browser, await page.evaluate(() => location.href));
    check(await with_earlier.$eval("#earlier", (el) => el.checked), "a link with an earlier output opens with it");
    check((await with_earlier.$eval("#earlier-text", (el) => el.value)) === "previous run", "and with its line");
    await compare(with_earlier, "a link with an earlier output", "brisel", run_native("brisel", bytes("2000 3 1x\r\n"), bytes("previous run\r\n")));
    await with_earlier.close();
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
  }

  section("markup in a file's name and in a text drawn as pictures is text");
  {
    await select(page, "Program", "kavomi");
    const name = "<img src=x onerror=\"window.injected=1\">&amp;.sis";
    await load_file(page, name.replace(/[/]/g, "_"), bytes("1 2 3 4 5 6\r\n<b>bee</b> &amp; <i>\r\n"));
    const seen = await page.evaluate(() => ({
      note: document.getElementById("input-note").textContent,
      elements: document.querySelectorAll("#input-note *, #explain b, #explain i, #explain img").length,
      texts: [...document.querySelectorAll("#explain svg text")].map((t) => t.textContent).join(" "),
      injected: window.injected === 1,
    }));
    check(seen.note.startsWith(name.replace(/[/]/g, "_")), `the file's name is the note's text: "${seen.note}"`);
    check(seen.elements === 0 && !seen.injected, "no element of the name's or the text's markup is made");
    check(seen.texts.includes("<") && seen.texts.includes("&"), `the pictures' labels hold the text's < and &: ${seen.texts.slice(0, 120)}`);
  }

  section("a policy without a nonce: a <style> brought in does not apply");
  {
    const { applied, violated } = await page.evaluate(async () => {
      const style = document.createElement("style");
      style.textContent = "body { color: rgb(1, 2, 3) !important }";
      const violation = new Promise((resolve) => {
        document.addEventListener("securitypolicyviolation", (event) => resolve(event.violatedDirective), { once: true });
      });
      document.head.append(style);
      const color = getComputedStyle(document.body).color;
      const directive = await violation;
      style.remove();
      return { applied: color, violated: directive };
    });
    check(applied !== "rgb(1, 2, 3)", `a <style> of markup brought in does not apply: ${applied}`);
    check(/^style-src/.test(violated), `the policy's style-src refuses it: ${violated}`);
    // Chromium says so on its console too: an error expected here alone,
    // waited for and taken off the list.
    const refusal = (e) => e.startsWith("chromium") && e.includes("Applying inline style violates");
    while (!errors.some(refusal)) await new Promise((done) => setTimeout(done, 20));
    errors.splice(errors.findIndex(refusal), 1);
  }

  section("many jobs from a zip");
  // Job folders as the runner meets them: input present or missing, an
  // earlier output or none, a name with a TAB and a backslash.
  const job_folders = [
    ["a", { "brisel.sis": "2000 3 1\r\n" }],
    ["b", { "brisel.sis": "2000 3 1x\r\n", "brisel.val": "previous run\r\n" }],
    ["c", {}],
    ["d", { "brisel.val": "previous run\r\n", "notes.txt": "kept\n" }],
    ["e\tf\\g", { "brisel.sis": "2024 14 1\r\n" }],
    ["h", { "brisel.sis": "1999 12 31\r\n", "brisel.val": "previous run\r\n" }],
  ];
  {
    const tree = { "jobs/": new Uint8Array() };
    for (const [name, files] of job_folders) {
      tree[`jobs/${name}/`] = new Uint8Array();
      for (const [file, text] of Object.entries(files)) tree[`jobs/${name}/${file}`] = bytes(text);
    }
    const zip_path = join(scratch, "jobs.zip");
    writeFileSync(zip_path, zipSync(tree));
    await select(page, "Program", "brisel");
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const natives = new Map(
      job_folders.map(([name, files]) => [
        `jobs/${name}`,
        run_native_folder("brisel", new Map(Object.entries(files).map(([f, t]) => [f, bytes(t)]))),
      ]),
    );
    const rows = async () =>
      page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    const table = await rows();
    check(table.length === job_folders.length, `the jobs table has a row a job: ${table.length}`);
    for (const [folder, status, failure] of table) {
      const native = natives.get(folder);
      check(native !== undefined, `the jobs table names ${folder}`);
      if (native === undefined) continue;
      check(status.startsWith(`${native.status}: `), `job ${folder}: status "${status}", native ${native.status}`);
      check(status === status_line(native.status), `job ${folder}: "${status}" is the README's meaning in short`);
      check(failure === native.failure, `job ${folder}: failure "${failure}", native "${native.failure}"`);
    }
    // Sorted by status, then filtered to one status.
    await (await by_label(page, "Status")).click();
    const by_status = (await rows()).map((row) => Number.parseInt(row[1], 10));
    check(by_status.every((s, i) => i === 0 || by_status[i - 1] <= s), `sorted by status: ${by_status}`);
    await (await by_label(page, "Status")).click();
    const down = (await rows()).map((row) => Number.parseInt(row[1], 10));
    check(down.every((s, i) => i === 0 || down[i - 1] >= s), `sorted by status, down: ${down}`);
    await page.select("#jobs-filter", "2");
    const twos = await rows();
    check(twos.length === 2 && twos.every((row) => row[1].startsWith("2: ")), "filtered to status 2: the two folders without input");
    await page.select("#jobs-filter", "all");
    // The zip of the folders after the run, with the joblog.
    const { file, data } = await saved(page, "Save the folders and joblog as a zip");
    check(file.endsWith(".zip"), `the jobs are saved as a zip: ${file}`);
    const after = unzipSync(data);
    const log = Buffer.from(after.joblog ?? []).toString("utf8");
    const lines = log.split("\n");
    check(lines.pop() === "" && lines.length === job_folders.length, `the joblog has a line a job: ${JSON.stringify(log)}`);
    for (const line of lines) {
      const fields = line.split("\t");
      check(fields.length === 4, `a joblog line has four fields: ${JSON.stringify(line)}`);
      const folder = fields[0].replace(/\\(.)/g, (_, ch) => ({ t: "\t", n: "\n", r: "\r", "\\": "\\" })[ch]);
      const native = natives.get(folder);
      check(native !== undefined, `the joblog names ${JSON.stringify(fields[0])}, escaped`);
      if (native === undefined) continue;
      check(fields[1] === String(native.status), `joblog ${folder}: status ${fields[1]}, native ${native.status}`);
      check(fields[2] === (native.status === 0 ? "" : native.failure), `joblog ${folder}: failure line "${fields[2]}"`);
      check(/^\d+\.\d{6}$/.test(fields[3]), `joblog ${folder}: seconds "${fields[3]}"`);
      const names = Object.keys(after).filter((p) => p.startsWith(`${folder}/`) && !p.endsWith("/")).map((p) => p.slice(folder.length + 1));
      check(
        names.sort().join(" ") === [...native.files.keys()].sort().join(" "),
        `the zip's ${folder} holds ${names}, native ${[...native.files.keys()]}`,
      );
      for (const [name, content] of native.files) {
        check(same_bytes(Buffer.from(after[`${folder}/${name}`] ?? []), content), `the zip's ${folder}/${name} is native's`);
      }
    }
    // A row opens its job in the single-job view, which gives the same.
    await (await by_label(page, "jobs/b")).click();
    await settled(page);
    await compare(page, "job jobs/b opened from the table", "brisel", {
      ...natives.get("jobs/b"),
      output: natives.get("jobs/b").files.get("brisel.val"),
    });
    await (await by_label(page, "jobs/d")).click();
    await settled(page);
    check(await page.$eval("#missing", (el) => el.checked), "job jobs/d, without its input, opens with no input file");
    await compare(page, "job jobs/d opened from the table", "brisel", {
      ...natives.get("jobs/d"),
      output: natives.get("jobs/d").files.get("brisel.val"),
    });
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
  }

  section("many jobs from a chosen folder");
  {
    // A chooser lists files only, so each job folder here holds one.
    const top = join(scratch, "chosen", "jobs");
    for (const [name, files] of job_folders.filter(([, files]) => Object.keys(files).length > 0)) {
      mkdirSync(join(top, name), { recursive: true });
      for (const [file, text] of Object.entries(files)) writeFileSync(join(top, name, file), bytes(text));
    }
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Choose a folder of job folders")).uploadFile(top);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const table = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    check(table.length === job_folders.length - 1, `the chosen folder's jobs are in the table: ${table.length}`);
    for (const [folder, status, failure] of table) {
      const name = folder.slice("jobs/".length);
      const files = new Map(Object.entries(job_folders.find(([n]) => n === name)?.[1] ?? {}).map(([f, t]) => [f, bytes(t)]));
      const native = run_native_folder("brisel", files);
      check(status.startsWith(`${native.status}: `) && failure === native.failure, `chosen job ${folder}: "${status}", native ${native.status}`);
    }
  }

  section("layout: the result in view on a desktop, Run on a phone");
  for (const [width, height] of [
    [1280, 800],
    [1366, 768],
  ]) {
    const view = await open(browser, page_url);
    await set_viewport(view, width, height);
    await select(view, "Program", "kintra");
    await run(view);
    const bottom = await view.$eval("#output-text", (el) => el.getBoundingClientRect().bottom);
    check(bottom <= height, `at ${width}x${height} the output is in view without scrolling (bottom ${bottom})`);
    await view.close();
  }
  {
    const phone = await open(browser, page_url);
    await set_viewport(phone, 360, 740);
    const run_box = await phone.$eval("#run", (el) => el.getBoundingClientRect().bottom);
    check(run_box <= 740, `at 360x740 Run is in view (bottom ${run_box})`);
    await run(phone);
    const top = await phone.$eval("#result", (el) => el.getBoundingClientRect().top);
    check(top > -1 && top < 740, `at 360x740 the result is brought into view after Run (top ${top})`);
    await phone.close();
  }

  section("without JavaScript");
  {
    const bare = await open(browser, page_url, { javascript: false });
    const seen = await bare.evaluate(() => document.body.innerText);
    check(seen.includes("JavaScript, which is off"), "without JavaScript the page says it needs it");
    check(!seen.includes("reads , writes"), "without JavaScript no empty form is shown");
    await bare.close();
  }

  section("screenshots");
  const shots = dirname(resolve(page_path));
  {
    const shot = await open(browser, page_url);
    await select(shot, "Program", "gorlin");
    await unfold(shot, "Bytes of the input");
    await run(shot);
    await shot.screenshot({ path: join(shots, "sisval-page.png") });
    await select(shot, "Program", "brisel");
    await type_input(shot, { typed: "2024 3 1x\n" });
    await shot.screenshot({ path: join(shots, "sisval-page-failure.png") });
    await set_viewport(shot, 360, 740);
    await run(shot);
    await shot.screenshot({ path: join(shots, "sisval-page-phone.png") });
    await shot.close();
    await set_viewport(page, 1280, 800);
    await page.$eval("#jobs", (el) => el.scrollIntoView());
    await page.screenshot({ path: join(shots, "sisval-page-jobs.png") });
  }
  // The Explain view of each program on its example; kintra's largest input,
  // gorlin's wrapped counts and a run that stops; and one at a phone's width.
  {
    const shot = await open(browser, page_url);
    for (const tool of programs) {
      await select(shot, "Program", tool);
      await (await shot.$("#explain-box")).screenshot({ path: join(shots, `sisval-explain-${tool}.png`) });
    }
    for (const [name, tool, input] of [
      ["kintra-largest", "kintra", readFileSync(tools.get("kintra").largest)],
      ["gorlin-wrapped", "gorlin", bytes("9 32767\r\n0 4\r\n")],
      ["failure", "kintra", bytes("3\r\n1 0 5\r\n2 1 6\r\n3 9 5\r\n")],
    ]) {
      await open_case(shot, tool, new Map([[tools.get(tool).input, input]]));
      await (await shot.$("#explain-box")).screenshot({ path: join(shots, `sisval-explain-${name}.png`) });
    }
    await set_viewport(shot, 360, 740);
    await select(shot, "Program", "kavomi");
    await (await shot.$("#explain-box")).screenshot({ path: join(shots, "sisval-explain-phone.png") });
    await shot.close();
  }


  section("many jobs: order, two top folders, folders within, markup and DOS names, limits");
  {
    // The zip's entries in reverse order, so that the table's order is the
    // page's own: a job folder whose name holds markup, one with a folder
    // and an empty folder within, and one named in code page 437 (0x81 is
    // ü) without the UTF-8 flag.
    const marked = "<img src=x onerror=\"window.injected=1\">&amp;";
    const names = ["a", "b", marked, "Xber", "z"];
    const tree = {};
    for (const name of [...names].reverse()) tree[`jobs/${name}/brisel.sis`] = bytes(name === "b" ? "2000 3 1x\r\n" : "2000 3 1\r\n");
    tree["jobs/a/sub/inner.txt"] = bytes("kept\n");
    tree["jobs/a/empty/"] = new Uint8Array();
    const packed = Buffer.from(zipSync(tree));
    // The name's X, in the local header and in the directory, becomes 0x81.
    for (let at = packed.indexOf("jobs/Xber/"); at >= 0; at = packed.indexOf("jobs/Xber/", at + 1)) packed[at + 5] = 0x81;
    const zip_path = join(scratch, "order.zip");
    writeFileSync(zip_path, packed);
    await select(page, "Program", "brisel");
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const table = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => tr.cells[0].textContent));
    const expected = names.map((name) => `jobs/${name === "Xber" ? "\u00fcber" : name}`).sort((x, y) => (x < y ? -1 : 1));
    check(table.join(" | ") === expected.join(" | "), `the jobs sorted by folder: ${table.join(" | ")}`);
    check(
      (await page.evaluate(() => document.querySelectorAll("#jobs-table img").length === 0 && window.injected !== 1)),
      "a folder's name of markup is text in the table",
    );
    const { data } = await kept_save(page, "Save the folders and joblog as a zip");
    const after = unzipSync(data);
    check("jobs/a/sub/inner.txt" in after && "jobs/a/empty/" in after, `the folders within a job are in the zip: ${Object.keys(after).filter((k) => k.startsWith("jobs/a/"))}`);
    check("jobs/\u00fcber/brisel.val" in after, "a name in code page 437 comes back as UTF-8, flagged so");
    check(`jobs/${marked}/brisel.val` in after, "the name of markup comes back as it went");
    // Two top folders: both are jobs, as sisval run takes two folders.
    const two = join(scratch, "two.zip");
    writeFileSync(
      two,
      zipSync({ "x/brisel.sis": bytes("2000 3 1\r\n"), "x/notes/a.txt": bytes("kept\n"), "y/inner/brisel.sis": bytes("2000 3 1\r\n") }),
    );
    const ran_two = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(two);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran_two);
    const tops = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => `${tr.cells[0].textContent} ${tr.cells[1].textContent.split(":")[0]}`));
    check(tops.join(" | ") === "x 0 | y 2", `two top folders are two jobs: ${tops.join(" | ")}`);
    // Over the limit, an entry or all of them together, said before
    // anything is unpacked (the zips are small: zeros deflate well).
    const big = 64 * 1024 * 1024;
    for (const [what, entries, words] of [
      ["an entry over 64 MB", { "jobs/a/brisel.sis": new Uint8Array(big + 1) }, `unpacks to ${big + 1} bytes`],
      ["entries over 64 MB in all", { "jobs/a/brisel.sis": new Uint8Array(big / 2 + 1), "jobs/b/brisel.sis": new Uint8Array(big / 2) }, "in all"],
    ]) {
      const path = join(scratch, "over.zip");
      writeFileSync(path, zipSync(entries, { level: 1 }));
      await (await chooser_by(page, "Open a zip of job folders")).uploadFile(path);
      await wait_for(page, (w) => document.getElementById("jobs-note").textContent.includes(w), {}, words);
      const note = await page.$eval("#jobs-note", (el) => el.textContent);
      check(note.includes("64 MB") || note.includes(String(big)), `${what}: refused before unpacking: "${note}"`);
      rmSync(path);
    }
  }

  section("the Explain view: its width, its labels, accessibility, and Save as SVG");
  await looks;
  await places;

  section("accessibility and a phone's width");
  // Every fold open, after a run, the jobs table shown, with a byte view long
  // enough to scroll.
  const high = Array.from({ length: 1024 }, (_, i) => 0x80 + (i % 128));
  await select(page, "Program", "tulsen_letters");
  await load_file(page, "high.sis", Buffer.concat([bytes("abc"), Buffer.from(high)]));
  await unfold(page, "Bytes of the input");
  await page.$$eval("details", (all) => {
    for (const el of all) el.open = true;
  });
  // The whole page at a phone's width, dark, as Firefox took it wide and
  // light; the Explain view's looks were taken above, in both browsers.
  await set_viewport(page, 360, 800);
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  await axe_check(page, "chromium: the whole page, 360 px, dark", "body");
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);

  // At a phone's width: the byte view wraps between its marks, never inside
  // one, and scrolls in a box of less than a screen; each program's manual
  // page is shown; nothing is wider than the screen.
  await set_viewport(page, 360, 740);
  const split = await page.$$eval("#input-bytes .mark", (marks) =>
    marks.filter((mark) => mark.getClientRects().length > 1).map((mark) => mark.textContent),
  );
  check(split.length === 0, `at 360 pixels wide no byte's mark is split: ${split.join(" ")}`);
  const view_height = await page.$eval("#input-bytes", (el) => el.getBoundingClientRect().height);
  check(view_height < 740, `at 360 pixels wide the byte view of 1027 bytes is ${view_height} high`);
  for (const tool of programs) {
    await select(page, "Program", tool);
    const manual = await page.$eval("#manual", (el) => el.innerText);
    check(manual.includes(`${tool} \u2014 `), `the manual page of ${tool} is shown`);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    check(width <= 360, `at 360 pixels wide the page with ${tool} is ${width} wide`);
  }
  const about = await page.$eval("#about", (el) => el.innerText);
  for (const library of ["@bjorn3/browser_wasi_shim", "fflate"]) {
    check(about.includes(library) && about.includes("Permission is hereby granted"), `the About fold holds ${library}'s notice`);
  }

  await browser.close();
  section("chromium done");
}

// The built page, read as a file: its content security policy names its
// one inline script and its one inline style by their hashes, with no
// nonce that a <style> brought in by markup could carry, and no inline
// style beside; and its About fold names the project's version as CMake
// has it.
async function static_checks() {
  section("the built page's policy and version");
  const html = readFileSync(page_path, "utf8");
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? "";
  const directives = new Map(policy.split("; ").map((d) => [d.split(" ")[0], d.split(" ").slice(1)]));
  const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
  const styles = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => m[1]);
  const scripts = [...html.matchAll(/<script type="module">([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  check(!/nonce|unsafe-inline/.test(policy), `the policy has no nonce and no unsafe-inline: ${policy}`);
  check(directives.get("default-src")?.join(" ") === "'none'", "the policy's default is none");
  check(
    styles.length === 1 && directives.get("style-src")?.join(" ") === hash(styles[0]),
    `style-src is the hash of the page's one style sheet: ${directives.get("style-src")}`,
  );
  check(
    scripts.length === 1 && directives.get("script-src")?.join(" ") === `${hash(scripts[0])} 'wasm-unsafe-eval'`,
    `script-src is the hash of the page's one script: ${directives.get("script-src")}`,
  );
  const markup = html.replace(/<script[\s\S]*?<\/script>/g, "");
  check(!/ style="/.test(markup), "the page's markup has no style attribute");
  const version = /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m.exec(readFileSync(join(native_build, "CMakeCache.txt"), "utf8"))?.[1];
  check(html.includes(`<p>sisval ${version}, under the MIT licence`), `the About fold names sisval ${version}`);
}

section("the native runs to agree with");
const by_tool = agreement_runs();
await static_checks();
await Promise.all([firefox_part(by_tool), chromium_part(by_tool)]);
rmSync(scratch, { recursive: true, force: true });

check(errors.length === 0, `the console shows no error: ${errors.join("; ")}`);
check(own_requests > 0, "the requests are seen: the page's own is");
check(requests.length === 0, `the page asks for nothing beyond itself: ${requests.join(" ")}`);
console.log(`${cases.length} cases; ${failures.length} failed checks; ${seconds()}`);
process.exit(failures.length === 0 ? 0 : 1);
