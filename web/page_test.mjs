// Drives the built page, opened from the disk, in headless Chromium as a
// user does, by its labels, and checks each case against the native
// program run in a fresh folder on the same bytes: the output file's bytes,
// the exit status and the failure line.  Also: the page's address restores
// a shared case, a file over 64 MB is refused, the page asks for nothing
// beyond itself, logs no error, has no serious accessibility fault in light
// or dark, and fits a phone's width.  Prints each tool's time from Run to
// result, and leaves screenshots in the page's folder.
//   node web/page_test.mjs NATIVE_BUILD PAGE
// The browser is $CHROMIUM, or chromium from the PATH.

import { spawnSync } from "node:child_process";
import {
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
  existsSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { AxePuppeteer } from "@axe-core/puppeteer";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const [native_build, page_path] = process.argv.slice(2);
const page_url = pathToFileURL(resolve(page_path)).href;
const started = Date.now();

const failures = [];
function check(ok, what) {
  if (!ok) {
    failures.push(what);
    console.log(`FAIL: ${what}`);
  }
}

const bytes = (text) => Buffer.from(text, "latin1");
const crlf = (text) => text.replace(/\n/g, "\r\n");
const example = (task) => readFileSync(join(root, `examples/${task}/${task}.sis`));
const task_of = (tool) => tool.split("_")[0];

// The cases.  `typed` is typed into the text area (its line ends become CR
// LF unless `lf`); `file` is loaded as a file; `ctrl_z` types `typed`, then
// the Ctrl-Z button, then `after`.  `sent` is the bytes the program gets,
// `stops` the status the case is made to reach.  A case with `keys` is run
// by Ctrl+Enter, not the Run button; the one with `share` is the case
// shared as a link.
const letter = (n) => String.fromCharCode(97 + Math.floor(n));
const words = Array.from({ length: 51 }, (_, i) => `w${letter(i / 26)}${letter(i % 26)}`);
const chain = (count) => {
  let text = `${count}\r\n1 0 0\r\n`;
  for (let i = 2; i <= count; i++) text += `${i} ${i - 1} ${i}\r\n`;
  return text;
};
const programs = ["brisel", "gorlin", "kavomi", "kintra", "tulsen_letters", "tulsen_words"];
const cases = [];
for (const tool of programs) {
  cases.push({ tool, name: "example", sent: example(task_of(tool)), stops: 0, timed: true });
}
const typed = (tool, name, text, stops, more) =>
  cases.push({ tool, name, typed: text, sent: bytes(crlf(text)), stops, ...more });
const loaded = (tool, name, data, stops, more) =>
  cases.push({ tool, name, file: bytes(data), sent: bytes(data), stops, ...more });
// The checked-in largest inputs, loaded as files.
for (const tool of programs) {
  const task = task_of(tool);
  const file = task === "tulsen" ? `largest_${tool.split("_")[1]}.sis` : "largest.sis";
  const data = readFileSync(join(root, `examples/${task}/${file}`), "latin1");
  loaded(tool, "largest input", data, 0);
}
// More than the text area shows: the run still takes every byte.
loaded("kavomi", "2 MB of lines", `1 2 3 4 5 6\r\n${"feeble ox!\r\n".repeat(180000)}`, 0);
typed("brisel", "bad number", "2024 3 1x\n", 106, { keys: true });
typed("brisel", "month 14", "2024 14 1\n", 201);
cases.push({
  tool: "brisel",
  name: "Ctrl-Z typed by the button",
  typed: "2000 3 1",
  ctrl_z: true,
  after: " x\n",
  sent: bytes("2000 3 1\x1a x\r\n"),
  stops: 0,
});
cases.push({
  tool: "gorlin",
  name: "example with lone LF line ends",
  typed: "3 6\n0 1\n",
  lf: true,
  sent: bytes("3 6\n0 1\n"),
  stops: 0,
});
typed("gorlin", "bad number", "3 6\n0 1x\n", 106, { keys: true });
typed("gorlin", "draws above 9", "10 6\n0 1\n", 201);
typed("kavomi", "bad cost", "1 2 x 4 5 6\nfeeble ox!\n", 106);
loaded("kavomi", "a word of 1001 letters", `1 2 3 4 5 6\r\n${"a".repeat(1001)}\r\n`, 201);
typed("kintra", "bad owner", "2\n1 0 0\n2 1 x\n", 106);
loaded("kintra", "1001 records", chain(1001), 201);
typed("tulsen_letters", "ends in the second set", "{a}+{b\n", 100);
loaded("tulsen_letters", "Ctrl-Z and a high byte in a file", "{a\x1ab\xe9c}+{\x1a}\r\n", 0, {
  share: true,
});
typed("tulsen_words", "ends in the second set", "{a}+{b\n", 100);
loaded(
  "tulsen_words",
  "a union of 51 words",
  `{${words.slice(0, 26).join(",")}}+{${words.slice(26).join(",")}}`,
  201,
);

// The native programs, by name, from the build's tool list.
const tools = new Map(
  readFileSync(join(native_build, "tools.txt"), "utf8")
    .trim()
    .split("\n")
    .map((line) => line.split(" ")),
);

function run_native(tool, sent) {
  const folder = mkdtempSync(join(tmpdir(), "sisval-page-"));
  const task = task_of(tool);
  writeFileSync(join(folder, `${task}.sis`), sent);
  const run = spawnSync(tools.get(tool), [], { cwd: folder });
  const out = join(folder, `${task}.val`);
  const result = {
    status: run.status,
    failure: run.stdout.toString("latin1").replace(/\r\n$/, ""),
    output: existsSync(out) ? readFileSync(out) : null,
  };
  rmSync(folder, { recursive: true });
  return result;
}

// --- the browser

function find_chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(":")) {
    if (existsSync(join(dir, "chromium"))) return join(dir, "chromium");
  }
  throw new Error("no chromium on the PATH; set CHROMIUM");
}

const profile = mkdtempSync(join(tmpdir(), "sisval-chromium-"));
const downloads = mkdtempSync(join(tmpdir(), "sisval-downloads-"));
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
  executablePath: find_chromium(),
  headless: true,
  userDataDir: profile,
  protocolTimeout: 15000,
  args,
});

const errors = [];
const requests = [];
let own_requests = 0;

async function open(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 900 });
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warn") {
      errors.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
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
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: downloads,
    eventsEnabled: true,
  });
  page.cdp = cdp;
  await page.goto(url);
  await page.bringToFront();
  return page;
}

const by_label = (page, name) => page.$(`::-p-aria(${name})`);
const shown_by = (page, name) => page.$(`::-p-aria([name="${name}"][role="status"])`);
// A file chooser's button lies inside the element, out of reach of a query
// of the accessibility tree: it is found by its label.
const chooser_by = (page, name) =>
  page.evaluateHandle(
    (text) => [...document.querySelectorAll("label")].find((l) => l.textContent === text).control,
    name,
  );

async function text_of(page, name) {
  const element = await shown_by(page, name);
  return element.evaluate((el) => el.textContent);
}

async function set_input(page, kase) {
  const text = await by_label(page, "Text of the input");
  await text.click();
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await text.type(kase.typed);
  if (kase.ctrl_z) {
    await (await by_label(page, "Insert Ctrl-Z")).click();
    await text.type(kase.after);
  }
}

async function load_file(page, name, data) {
  const path = join(downloads, name);
  writeFileSync(path, data);
  const chooser = await chooser_by(page, "Load a file");
  await chooser.uploadFile(path);
  await page.waitForFunction(
    (file) => document.getElementById("input-note").textContent.startsWith(file),
    { polling: 50 },
    name,
  );
  rmSync(path);
}

async function set_lf(page, on) {
  const box = await by_label(page, "Lone LF line ends");
  if ((await box.evaluate((el) => el.checked)) !== on) await box.click();
}

// Runs by Ctrl+Enter in the text area, or by the Run button; returns the
// page's own time from Run to result and the wall time seen here.
async function run(page, { keys }) {
  const runs = await page.$eval("#result", (el) => el.dataset.runs ?? "0");
  const begun = performance.now();
  if (keys) {
    await (await by_label(page, "Text of the input")).focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Control");
  } else {
    await (await by_label(page, "Run")).click();
  }
  await page.waitForFunction(
    (before) => (document.getElementById("result").dataset.runs ?? "0") !== before,
    { polling: 50 },
    runs,
  );
  const seen = performance.now() - begun;
  const own = Number(await page.$eval("#result", (el) => el.dataset.runMs));
  return { own, seen };
}

async function saved(page, name) {
  const done = new Promise((resolve) => {
    const listen = (event) => {
      if (event.state === "completed" || event.state === "canceled") {
        page.cdp.off("Browser.downloadProgress", listen);
        resolve(event.state);
      }
    };
    page.cdp.on("Browser.downloadProgress", listen);
  });
  await (await by_label(page, `Save ${name}`)).click();
  check((await done) === "completed", `saving ${name} completes`);
  const path = join(downloads, name);
  const data = readFileSync(path);
  rmSync(path);
  return data;
}

// What the page shows after a run, its output file saved by the button.
async function page_result(page, tool) {
  const status_text = await text_of(page, "Exit status");
  const failure_shown = await page.$eval("#failure-box", (el) => !el.hidden);
  const output_name = `${task_of(tool)}.val`;
  const save = await by_label(page, `Save ${output_name}`);
  const can_save = !(await save.evaluate((el) => el.disabled));
  // The output's byte view, shown only when there is a file.
  const view = await shown_by(page, "Bytes of the output");
  return {
    status_text,
    status: Number.parseInt(status_text, 10),
    failure: failure_shown ? await text_of(page, "Failure line") : "",
    output: can_save ? await saved(page, output_name) : null,
    counted: view === null ? null : Number.parseInt(await view.evaluate((el) => el.textContent), 10),
  };
}

const readme = readFileSync(join(root, "README.md"), "utf8");

const seconds = () => `${((Date.now() - started) / 1000).toFixed(1)} s`;
const latin1 = (data) => (data === null ? "none" : JSON.stringify(data.toString("latin1")));

function compare(label, shown, native) {
  check(
    shown.status === native.status,
    `${label}: status ${shown.status}, native ${native.status}`,
  );
  // The status and its meaning as a row of the README's table.
  const row = `| ${shown.status_text.replace(": ", " | ")} |`;
  check(readme.includes(row), `${label}: the status shown, ${row}, is the README's`);
  check(
    shown.failure === native.failure,
    `${label}: failure line "${shown.failure}", native "${native.failure}"`,
  );
  const same =
    shown.output === null
      ? native.output === null
      : native.output !== null && Buffer.compare(shown.output, native.output) === 0;
  check(same, `${label}: output file ${latin1(shown.output)}, native ${latin1(native.output)}`);
  const length = native.output === null ? null : native.output.length;
  check(
    shown.counted === length,
    `${label}: the output's byte view counts ${shown.counted} bytes, native ${length}`,
  );
}

// Opens a disclosure by its summary, as a user would to see what it holds.
async function unfold(page, name) {
  const query = `::-p-aria([name="${name}"][role="DisclosureTriangle"])`;
  const summary = await page.$(query);
  if (!(await summary.evaluate((el) => el.parentElement.open))) await summary.click();
}

async function input_byte_count(page) {
  await unfold(page, "Bytes of the input");
  const view = await text_of(page, "Bytes of the input");
  return Number.parseInt(view, 10);
}

// --- the cases

const page = await open(page_url);
const times = [];
let shared = null;
for (const [number, kase] of cases.entries()) {
  const label = `${kase.tool}: ${kase.name}`;
  const native = run_native(kase.tool, kase.sent);
  check(
    native.status === kase.stops,
    `${label}: native status ${native.status}, made for ${kase.stops}`,
  );
  await (await by_label(page, "Program")).select(kase.tool);
  await set_lf(page, kase.lf === true);
  if (kase.file) await load_file(page, `case-${number}.sis`, kase.file);
  else if (kase.typed !== undefined) await set_input(page, kase);
  check(
    (await input_byte_count(page)) === kase.sent.length,
    `${label}: the input's byte view counts ${kase.sent.length} bytes`,
  );
  const time = await run(page, { keys: kase.keys === true });
  if (kase.timed) times.push([kase.tool, time]);
  compare(label, await page_result(page, kase.tool), native);
  console.log(`case: ${label}: status ${native.status} (${seconds()})`);
  if (kase.share) {
    await (await by_label(page, "Share as a link")).click();
    shared = { kase, native, link: await page.$eval("#link", (el) => el.value) };
  }
}

// The byte view names the bytes it does not print.
await (await by_label(page, "Program")).select("tulsen_letters");
await load_file(page, "marks.sis", bytes("{a\x1ab\xe9\x01}\r\n"));
await unfold(page, "Bytes of the input");
check(
  (await text_of(page, "Bytes of the input")) === "9 bytes{a^ZbE9^A}CRLF",
  `the byte view marks ^Z, E9, ^A, CR and LF: ${await text_of(page, "Bytes of the input")}`,
);

// A file over 64 MB is refused, and the input stays as it was.
const input_text = async (page) =>
  (await by_label(page, "Text of the input")).evaluate((el) => el.value);
const before = await input_text(page);
const big = join(downloads, "big.sis");
writeFileSync(big, Buffer.alloc(64 * 1024 * 1024 + 1, 0x31));
await (await chooser_by(page, "Load a file")).uploadFile(big);
await page.waitForFunction(
  () => document.getElementById("input-note").textContent.includes("at most 64 MB"),
  { polling: 50 },
);
check((await input_text(page)) === before, "a refused file leaves the input as it was");
rmSync(big);

// A shared link, opened afresh, restores the program and the input's bytes.
check(shared !== null && shared.link.includes("#"), "the page gives a link to share");
const reopened = await open(shared.link);
check(
  (await (await by_label(reopened, "Program")).evaluate((el) => el.value)) === shared.kase.tool,
  "the link restores the program",
);
await run(reopened, { keys: false });
compare("the shared link", await page_result(reopened, shared.kase.tool), shared.native);

await reopened.close();

// Screenshots of a fresh page after a run: the whole page, and the form
// and result alone at a modest width.
const shot = await open(page_url);
await shot.setViewport({ width: 640, height: 900 });
await (await by_label(shot, "Program")).select("gorlin");
await unfold(shot, "Bytes of the input");
await run(shot, { keys: false });
const folder = dirname(resolve(page_path));
await shot.screenshot({ path: join(folder, "screenshot.png"), fullPage: true });
const bottom = await shot.$eval(
  "#result",
  (el) => el.getBoundingClientRect().bottom + window.scrollY,
);
await shot.screenshot({
  path: join(folder, "sisval-page.png"),
  clip: { x: 0, y: 0, width: 640, height: Math.ceil(bottom) + 8 },
});
await shot.close();
await page.bringToFront();

// Accessibility, light and dark, with the result, the manual page and a
// byte view long enough to scroll open.
const high = Array.from({ length: 1024 }, (_, i) => 0x80 + (i % 128));
await load_file(page, "high.sis", Buffer.concat([bytes("abc"), Buffer.from(high)]));
await unfold(page, "Bytes of the input");
await page.$eval("#manual", (el) => {
  el.open = true;
});
for (const scheme of ["light", "dark"]) {
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  const report = await new AxePuppeteer(page).analyze();
  check(report.passes.length > 0, `axe, ${scheme}: the rules ran`);
  for (const fault of report.violations) {
    const serious = fault.impact === "serious" || fault.impact === "critical";
    check(!serious, `axe, ${scheme}: ${fault.impact} ${fault.id}: ${fault.help}`);
  }
}

// At a phone's width: the byte view wraps between its marks, never inside
// one (the text before them puts the marks' line ends mid-mark), and scrolls
// in a box of less than a screen, so Run stays within reach; each
// program's manual page is one click away; nothing is wider than the screen.
await page.setViewport({ width: 360, height: 740 });
const split = await page.$$eval("#input-bytes .mark", (marks) =>
  marks.filter((mark) => mark.getClientRects().length > 1).map((mark) => mark.textContent),
);
check(split.length === 0, `at 360 pixels wide no byte's mark is split: ${split.join(" ")}`);
const view_height = await page.$eval("#input-bytes", (el) => el.getBoundingClientRect().height);
check(view_height < 740, `at 360 pixels wide the byte view of 1027 bytes is ${view_height} high`);
for (const tool of tools.keys()) {
  await (await by_label(page, "Program")).select(tool);
  await unfold(page, `Manual page of ${tool}(1)`);
  const manual = await page.$eval("#manual", (el) => el.innerText);
  check(manual.includes(`${tool} \u2014 `), `the manual page of ${tool} is shown`);
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= 360, `at 360 pixels wide the page with ${tool} is ${width} wide`);
}

await browser.close();
rmSync(profile, { recursive: true, force: true });
rmSync(downloads, { recursive: true, force: true });

check(errors.length === 0, `the console shows no error: ${errors.join("; ")}`);
check(own_requests > 0, "the requests are seen: the page's own is");
check(requests.length === 0, `the page asks for nothing beyond itself: ${requests.join(" ")}`);

for (const [tool, time] of times) {
  console.log(
    `Run to result: ${tool.padEnd(15)} ${time.own.toFixed(1)} ms in the page, ` +
      `${time.seen.toFixed(1)} ms seen by the test`,
  );
}
console.log(`${cases.length} cases, ${failures.length} failures, ${seconds()}`);
process.exit(failures.length === 0 ? 0 : 1);
