// Draws the page: the program picked, its input as text and as bytes, the
// result of a run, and the case carried in the page's address.  The page
// holds the input as bytes; the text area is a view of them that, once
// edited, gives new bytes.  Running is run.js's.

import { programs, statuses } from "sisval:data";
import { run_program } from "./run.js";
import {
  text_bytes,
  bytes_text,
  byte_parts,
  from_base64,
  to_base64url,
} from "./bytes.js";

const largest_file = 64 * 1024 * 1024;
// Beyond these the views show a file's start: a longer text area is slow to
// edit and to read out, and a file that long is not edited here; a longer
// byte view is more marks than anyone reads.
const largest_text = 64 * 1024;
const largest_view = 4096;

const $ = (id) => document.getElementById(id);
const form = $("task");
const picker = $("program");
const input = $("input");
const lf = $("lf");
const note = $("input-note");

// The input: bytes loaded (from a file or a link) and taken as they are,
// or null while the text area's text, with its line ends, is the input.
let loaded = null;
// The last run's output file, for the save button.
let output = null;
// Compiled modules, by program name.
const modules = new Map();

const program = () => programs.find((p) => p.name === picker.value);

function input_bytes() {
  return loaded ?? text_bytes(input.value, !lf.checked);
}

function draw_bytes(target, bytes) {
  const parts = [];
  for (const part of byte_parts(bytes.subarray(0, largest_view))) {
    if (part.text !== undefined) {
      parts.push(document.createTextNode(part.text));
      continue;
    }
    const mark = document.createElement("abbr");
    mark.className = "mark";
    mark.title = part.title;
    mark.textContent = part.mark;
    parts.push(mark);
    if (part.newline) parts.push(document.createElement("br"));
  }
  const count = document.createElement("span");
  count.className = "count";
  count.textContent =
    bytes.length > largest_view
      ? `${bytes.length} bytes, the first ${largest_view} shown`
      : `${bytes.length} bytes`;
  target.replaceChildren(count, document.createElement("br"), ...parts);
}

function draw_input_bytes() {
  draw_bytes($("input-bytes"), input_bytes());
}

function say(text) {
  note.textContent = text;
}

function line_end_note() {
  say(
    lf.checked
      ? "Typed lines end in a lone LF, which the programs do not take as a line end."
      : "Typed lines end in CR LF, as the programs expect.",
  );
}

function show_program() {
  const p = program();
  for (const el of document.querySelectorAll(".input-name")) {
    el.textContent = p.input;
  }
  for (const el of document.querySelectorAll(".output-name")) {
    el.textContent = p.output;
  }
  $("computes").textContent = `${p.name} computes ${p.computes}.`;
  $("manual-name").textContent = `${p.name}(1)`;
  for (const page of document.querySelectorAll(".manual[data-program]")) {
    page.hidden = page.dataset.program !== p.name;
  }
  $("save").textContent = `Save ${p.output}`;
  $("result").hidden = true;
}

// A text area that shows only a file's start is not edited, nor typed into
// by the Ctrl-Z button.
function editable(yes) {
  input.readOnly = !yes;
  $("ctrl-z").disabled = !yes;
}

function take_bytes(bytes, what) {
  loaded = bytes;
  const whole = bytes.length <= largest_text;
  input.value = bytes_text(bytes.subarray(0, largest_text));
  editable(whole);
  const taken = `${what}: ${bytes.length} bytes, taken as they are`;
  say(
    whole
      ? `${taken}. Editing the text replaces them.`
      : `${taken}; the text shows the first ${largest_text}, too many to edit here.`,
  );
  draw_input_bytes();
}

function fill_example() {
  loaded = null;
  editable(true);
  input.value = bytes_text(from_base64(program().example)).replace(/\r\n/g, "\n");
  line_end_note();
  draw_input_bytes();
}

function meaning(status) {
  const row = statuses.find(([code]) => code === String(status));
  const other = statuses.find(([code]) => code === "other");
  return (row ?? other)[1];
}

async function compiled(p) {
  if (!modules.has(p.name)) {
    modules.set(p.name, await WebAssembly.compile(from_base64(p.wasm)));
  }
  return modules.get(p.name);
}

function show_result(p, result) {
  $("result").hidden = false;
  const error = $("error");
  error.hidden = result.error === null;
  error.textContent =
    result.error === null ? "" : `${p.name} could not run: ${result.error}`;
  $("status").textContent =
    result.status === null
      ? "none: the program did not finish"
      : `${result.status}: ${meaning(result.status)}`;
  const stdout = bytes_text(result.stdout).replace(/\r?\n$/, "");
  $("failure-box").hidden = stdout === "";
  $("failure").textContent = stdout;
  output = result.files.get(p.output) ?? null;
  const text = $("output-text");
  text.classList.toggle("none", output === null);
  text.textContent =
    output === null
      ? `No ${p.output} was written.`
      : bytes_text(output.subarray(0, largest_text));
  // No file has no bytes to show, not even "0 bytes".
  $("output-bytes-box").hidden = output === null;
  if (output !== null) draw_bytes($("output-bytes"), output);
  $("save").disabled = output === null;
}

async function run() {
  const p = program();
  const started = performance.now();
  let result;
  try {
    const module = await compiled(p);
    result = run_program(module, new Map([[p.input, input_bytes()]]));
  } catch (error) {
    result = {
      status: null,
      stdout: new Uint8Array(),
      files: new Map(),
      error: String(error),
    };
  }
  show_result(p, result);
  // For whoever measures the page: how long the last run took, and how many
  // runs have ended.
  const box = $("result").dataset;
  box.runMs = (performance.now() - started).toFixed(2);
  box.runs = String(Number(box.runs ?? "0") + 1);
}

function save() {
  if (output === null) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([output]));
  link.download = program().output;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The address's fragment carries a case as "program=NAME&input=BASE64URL";
// a fragment is never sent to a server.  Browsers cap an address's length,
// so a long input is not shared.
function share() {
  const bytes = input_bytes();
  if (bytes.length > largest_text) {
    say(`An input of ${bytes.length} bytes is too long for a link; a link takes ${largest_text}.`);
    $("link-box").hidden = true;
    return;
  }
  const fragment = new URLSearchParams({
    program: program().name,
    input: to_base64url(bytes),
  });
  history.replaceState(null, "", `#${fragment}`);
  $("link").value = location.href;
  $("link-box").hidden = false;
  $("link").select();
}

function restore() {
  const fragment = new URLSearchParams(location.hash.slice(1));
  const name = fragment.get("program");
  if (!programs.some((p) => p.name === name)) return false;
  picker.value = name;
  show_program();
  let bytes;
  try {
    bytes = from_base64(fragment.get("input") ?? "");
  } catch {
    fill_example();
    say("The link's input is damaged; the example is filled in instead.");
    return true;
  }
  take_bytes(bytes, "The input from the link");
  return true;
}

async function load() {
  const file = $("load").files[0];
  if (file === undefined) return;
  if (file.size > largest_file) {
    say(
      `${file.name} is ${file.size} bytes; ` +
        `the page takes files of at most ${largest_file / (1024 * 1024)} MB.`,
    );
    $("load").value = "";
    return;
  }
  take_bytes(new Uint8Array(await file.arrayBuffer()), file.name);
}

function insert_ctrl_z() {
  const { selectionStart: from, selectionEnd: to } = input;
  input.setRangeText("\x1a", from, to, "end");
  input.dispatchEvent(new Event("input"));
  input.focus();
}

picker.addEventListener("change", () => {
  show_program();
  fill_example();
});
input.addEventListener("input", () => {
  if (loaded !== null) line_end_note();
  loaded = null;
  draw_input_bytes();
});
lf.addEventListener("change", () => {
  if (loaded === null) line_end_note();
  draw_input_bytes();
});
$("load").addEventListener("change", load);
$("ctrl-z").addEventListener("click", insert_ctrl_z);
$("share").addEventListener("click", share);
$("save").addEventListener("click", save);
form.addEventListener("submit", (event) => {
  event.preventDefault();
  run();
});
document.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    run();
  }
});
window.addEventListener("hashchange", restore);

if (!restore()) {
  show_program();
  fill_example();
}
