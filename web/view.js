// Draws the page from its model (state.js) and turns what the user does
// into changes of the model: the program picked, its folder (the input as
// text and as bytes, a missing input, an earlier output), the result of a
// run and its explanation, the case carried in the page's address, and the
// jobs mode.  Running is run.js's and jobs.js's; the explanation's file is
// read by explanation.js and drawn by pictures.js.

import { programs, statuses, jobs_worker, editor_code, modules_code, zips_script } from "sisval:data";
// Each tool's page part (page.mjs in its folder), by tool: its reader of
// the explanation file and its pictures.
import { page_parts } from "sisval:pages";
import { run_program } from "./run.js";
import { bytes_text, byte_lines, from_base64, hex, text_bytes, shown_name, editor_places } from "./bytes.js";
import * as state from "./state.js";
import { find_jobs, run_jobs, result_files, no_finish } from "./jobs.js";
import { make_editor } from "./editor.js";
import { read_explanation } from "./explanation.js";
import { explanation_pictures } from "./pictures.js";

// Beyond this the byte view shows a file's start: more marks than anyone
// reads, and slow to draw on every keystroke.
const largest_view = 4096;
// Rows of the jobs table drawn at once; a filter shows the others.
const largest_table = 1000;

const $ = (id) => document.getElementById(id);
const picker = $("program");

// --- the model

const by_name = new Map(programs.map((p) => [p.name, p]));
const task_of = (name) => by_name.get(name).task;
const folders = new Map();
for (const p of programs) {
  if (!folders.has(task_of(p.name))) {
    folders.set(task_of(p.name), state.new_folder(from_base64(p.example)));
  }
}
const model = {
  program: programs[0].name,
  // The last run: { program, task, version, earlier, files, result,
  // explain }, or null.  explain is the run of the program's explain entry
  // on the same files, { result, record, error }, or null while the
  // Explain view is folded.
  shown: null,
  // The jobs of the last jobs run: { program, entries, results }, or null.
  jobs: null,
};
const program = () => by_name.get(model.program);
const folder = () => folders.get(task_of(model.program));
// Whether the run shown is of another program or input than the one on
// the screen now.
const is_stale = (shown) =>
  shown.program !== model.program || shown.version !== folder().version || shown.task !== task_of(model.program);
// Compiled modules, by program name, and the explain entries' by the same.
const modules = new Map();
const explain_modules = new Map();
// The editor of the input, and which folder's text, at which version, it
// was last given.
const editor = make_editor({
  parent: $("input"),
  label: $("input-label").textContent,
  load: () => {
    if (globalThis.sisval_editor_view === undefined) run_script(editor_script_now());
  },
  edited: (text) => typed(text),
  pasting: (size) => pasting(size),
  refused: (chars) => refused(chars),
  moved: (range) => cursor_moved(range),
});
let editor_shows = "";

// Runs a script the page carries as text: the editor's, the zips'.  The
// page's content security policy lets it run by its hash.
function run_script(text) {
  const script = document.createElement("script");
  script.textContent = text;
  document.head.append(script);
  script.remove();
}

// The zips' script (zips.js), run when first needed.
function zips() {
  if (globalThis.sisval_zips === undefined) run_script(zips_script);
  return globalThis.sisval_zips;
}

// Bytes the page carries deflated, in Base64, inflated: by the browser's
// own stream where it has one, which needs no code of the page's to be
// run first; else by fflate.
async function inflated(base64) {
  const bytes = from_base64(base64);
  if (typeof DecompressionStream === "undefined") return zips().inflateSync(bytes);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The editor's script, once inflated: ahead of its need when the page is
// idle (finish_loading), or at once when the editor wakes before that.
let editor_script = null;
const editor_script_now = () => (editor_script ??= new TextDecoder().decode(zips().inflateSync(from_base64(editor_code))));

// A program's module or its explain entry's, { at, size, pages } as the
// page carries it (in the modules' bytes), compiled when first needed:
// a promise of { module, pages }, kept, so that a module asked for again
// while it compiles is compiled once.  The modules' bytes are inflated
// once, from the page's start on.
const modules_bytes = inflated(modules_code);
function compiled_of(cache, name, data) {
  if (!cache.has(name)) {
    const made = modules_bytes.then(async (bytes) => ({
      module: await WebAssembly.compile(bytes.subarray(data.at, data.at + data.size)),
      pages: data.pages,
    }));
    made.catch(() => cache.delete(name));
    cache.set(name, made);
  }
  return cache.get(name);
}
const compiled = (p) => compiled_of(modules, p.name, p);
const compiled_explain = (p) => compiled_of(explain_modules, p.name, p.explain);

// Runs a compiled program on `files`, in a memory of its own.
const run_compiled = ({ module, pages }, files) => run_program(module, files, new WebAssembly.Memory({ initial: pages }));

// What a status means, the README's words: in short for a status line
// (the result's, a row of the jobs table), in full where a failure is
// explained.
const status_row = (status) =>
  statuses.find((row) => row.status === String(status)) ?? statuses.find((row) => row.status === "other");
const meaning = (status) => status_row(status).short;
const full_meaning = (status) => status_row(status).meaning;

// --- drawing

const note = (id, text) => {
  $(id).textContent = text;
};

function message(text) {
  $("message").hidden = text === "";
  $("message").textContent = text;
}

function draw_bytes(target, bytes) {
  const rows = [];
  for (const line of byte_lines(bytes.subarray(0, largest_view))) {
    const row = document.createElement("span");
    row.className = "line";
    const offset = document.createElement("span");
    offset.className = "offset";
    offset.textContent = hex(line.offset, 4);
    row.append(offset);
    for (const part of line.parts) {
      if (part.text !== undefined) {
        row.append(part.text);
        continue;
      }
      const mark = document.createElement("abbr");
      mark.className = "mark";
      mark.title = part.title;
      mark.textContent = part.mark;
      row.append(mark);
    }
    rows.push(row);
  }
  const count = document.createElement("span");
  count.className = "count";
  count.textContent =
    bytes.length > largest_view
      ? `${bytes.length} bytes, the first ${largest_view} shown; offsets in hexadecimal`
      : `${bytes.length} bytes; offsets in hexadecimal`;
  target.replaceChildren(count, ...rows);
}

function input_note() {
  const f = folder();
  const p = program();
  if (f.missing) return `There is no ${p.input} in the folder: the program finds none.`;
  const ends = f.line_end === "crlf" ? "CR LF, as the programs expect" : "a lone LF, which the programs do not take as a line end";
  const origin = f.origin === null ? null : shown_name(f.origin);
  if (origin === null || f.edited) {
    const from = origin === null ? "" : `${origin}, edited: `;
    const refused = f.refused === "" ? "" : ` Not taken, as no byte is that character: ${f.refused}.`;
    return `${from}${f.bytes.length} bytes; lines end in ${ends}.${refused}`;
  }
  const taken = `${origin}: ${f.bytes.length} bytes, taken as they are`;
  if (f.text === null) {
    return `${taken}; the text shows the first ${state.largest_preview}, too many to edit here.`;
  }
  if (f.mixed) return `${taken}. Its lines end both in CR LF and otherwise; an edit makes every line end CR LF.`;
  return `${taken}. An edit keeps its line ends, ${f.line_end === "crlf" ? "CR LF" : "LF alone"}.`;
}

// The form, from the model: the names, the text, the folder's options.
function draw_form() {
  const p = program();
  const f = folder();
  picker.value = p.name;
  for (const el of document.querySelectorAll(".input-name")) el.textContent = p.input;
  for (const el of document.querySelectorAll(".output-name")) el.textContent = p.output;
  note("computes", `${p.name} computes ${p.computes}.`);
  note("manual-name", `${p.name}(1)`);
  for (const page of document.querySelectorAll(".manual[data-program]")) {
    page.hidden = page.dataset.program !== p.name;
  }
  const editable = f.text !== null && !f.missing;
  // The editor is given the text only when the model has it from elsewhere
  // than the editor itself (a switch, a file, a link, a job).
  const showing = `${task_of(p.name)} ${f.version} ${editable}`;
  if (editor_shows !== showing) {
    editor.show(f.text ?? bytes_text(f.bytes.subarray(0, state.largest_preview)), editable);
  }
  editor_shows = showing;
  $("ctrl-z").disabled = !editable;
  $("tab").disabled = !editable;
  $("line-end").disabled = !editable;
  $("line-end").value = f.line_end;
  $("missing").checked = f.missing;
  $("earlier").checked = f.earlier !== null;
  $("earlier-box").hidden = f.earlier === null;
  if (f.earlier !== null && document.activeElement !== $("earlier-text")) {
    $("earlier-text").value = bytes_text(f.earlier).replace(/\r\n$/, "");
  }
  note("input-note", input_note());
  if ($("input-bytes-box").open) draw_bytes($("input-bytes"), f.missing ? new Uint8Array() : f.bytes);
  draw_link();
}

// The address follows the case on the screen.  A case too long for a
// link has none: where the link would be, the page says so, and the
// address says it too, so that a reload tells what it cannot bring back.
function draw_link() {
  const f = folder();
  const address = `${location.href.split("#")[0]}#${state.case_fragment(model.program, f)}`;
  if (location.href !== address) history.replaceState(null, "", address);
  const fits = state.link_fits(f);
  $("link").hidden = !fits;
  $("copy").hidden = !fits;
  $("no-link").hidden = fits;
  $("link").value = fits ? location.href : "";
  const size = (f.missing ? 0 : f.bytes.length) + (f.earlier?.length ?? 0);
  note(
    "no-link",
    fits ? "" : `none: the case is ${size} bytes, and a link carries at most ${state.largest_link}; a reload shows ${model.program}'s example`,
  );
  if (!fits) note("link-note", "");
}

function explain_failure(line, status) {
  const at = /at ([0-9A-F]{4}:[0-9A-F]{4})\./.exec(line);
  const place = at === null ? "" : ` ${at[1]} is the place in the program that stopped, not a place in the input.`;
  return `Code ${status}: ${full_meaning(status)}.${place}`;
}

function draw_result() {
  const shown = model.shown;
  const box = $("result");
  if (shown === null) return;
  const p = by_name.get(shown.program);
  const { result } = shown;
  const stale = is_stale(shown);
  $("stale").hidden = !stale;
  box.classList.toggle("is-stale", stale);
  $("error").hidden = result.error === null;
  note("error", result.error === null ? "" : `${p.name} could not run: ${result.error}`);
  const failed = result.status !== 0;
  box.classList.toggle("failed", failed);
  note("result-heading", failed ? `Result of ${p.name}: it failed` : `Result of ${p.name}: it succeeded`);
  note(
    "status",
    result.status === null ? "none: the program did not finish" : `${result.status}: ${meaning(result.status)}`,
  );
  const line = bytes_text(result.stdout).replace(/\r?\n$/, "");
  $("failure-box").hidden = line === "";
  note("failure", line);
  note("failure-meaning", line === "" ? "" : explain_failure(line, result.status));
  draw_located(shown, failed);
  const output = result.files.get(p.output) ?? null;
  shown.output = output;
  const text = $("output-text");
  const kept = failed && output !== null && shown.earlier !== null;
  text.classList.toggle("none", output === null);
  text.textContent =
    output === null ? `No ${p.output} was written.` : bytes_text(output.subarray(0, state.largest_text));
  $("output-bytes-box").hidden = output === null;
  if (output !== null) draw_bytes($("output-bytes"), output);
  const save = $("save");
  save.disabled = output === null;
  save.textContent = `Save ${p.output}`;
  box.dataset.kept = String(kept);
  if (kept) text.title = `the earlier ${p.output}, left as it was`;
  else text.removeAttribute("title");
}

// The located line of a failure, as `sisval explain` prints it after the
// folder's name, beside the failure line, with a button that shows the
// field in the input when the editor holds it.
function draw_located(shown, failed) {
  const record = shown.explain?.record ?? null;
  const located = failed && record !== null ? (record.located ?? null) : null;
  $("located-box").hidden = located === null;
  note("located", located ?? "");
  const has_place = located !== null && record.fault !== undefined;
  $("show-fault").hidden = !has_place;
  const shown_place = has_place && placed !== null && placed.fault !== null;
  note(
    "fault-note",
    !has_place || shown_place ? "" : `The field lies past the first ${state.largest_preview} bytes, which are all the text shows.`,
  );
  $("show-fault").disabled = !shown_place;
}

function show_fault() {
  if (placed === null || placed.fault === null || !editor.select(placed.fault)) {
    note("fault-note", "The text has changed since this run: run it again to find the field.");
  }
}

// The Explain view, from the shown run's explanation: where a run that
// failed stopped and what its code means, then the pictures of what the
// explanation file holds, each with its sentence and a button to save it.
let explain_width = 0;
// The view's width as the page last laid it out, which the ResizeObserver
// below keeps: a run draws with it rather than read the width anew, which
// would lay out the page, the last pictures with it, before they go.
let explain_laid_width = 0;

function explain_stop(p, shown) {
  const { result, record } = shown.explain;
  const line = bytes_text(result.stdout).replace(/\r?\n$/, "");
  const where =
    record === null || !record.read
      ? `${p.name} stopped while reading ${p.input}, so there is nothing it computed to draw.`
      : `${p.name} read ${p.input} and stopped before it wrote ${p.output}; below is what it read.`;
  const located = record?.located === undefined ? "" : ` Where it stopped: ${record.located}.`;
  return `${where} ${line} ${explain_failure(line, result.status)}${located}`;
}

function draw_figure(p, figure) {
  const box = document.createElement("figure");
  box.className = "explain-figure";
  const caption = document.createElement("figcaption");
  caption.id = `explain-${figure.name}-caption`;
  caption.textContent = figure.sentence;
  figure.svg.setAttribute("aria-labelledby", caption.id);
  set_stops(figure.svg);
  const scroll = document.createElement("div");
  scroll.className = "picture";
  scroll.tabIndex = 0;
  scroll.setAttribute("role", "region");
  scroll.setAttribute("aria-label", `${figure.title}, a picture that may scroll`);
  scroll.append(figure.svg);
  const save = document.createElement("button");
  save.type = "button";
  save.textContent = `Save ${figure.title.replace(/^The /, "the ")} as SVG`;
  save.addEventListener("click", () => {
    save_file(`${p.name}-${figure.name}.svg`, svg_file(figure), "image/svg+xml");
  });
  const actions = document.createElement("p");
  actions.append(save);
  box.append(scroll, ...(figure.steps === undefined ? [] : [step_control(figure)]), caption, actions);
  return box;
}

// The elements of the Explain view of a run, `shown` as model.shown holds
// it, for pictures `width` pixels wide; with `every_fold` the folded
// pictures are drawn at once, and otherwise when their fold opens.
function explain_parts(shown, width, every_fold = false) {
  const p = by_name.get(shown.program);
  const ex = shown.explain;
  const parts = [];
  const say = (text, cls = "note") => {
    const para = document.createElement("p");
    para.className = cls;
    para.textContent = text;
    parts.push(para);
  };
  const program_line = bytes_text(shown.result.stdout);
  if (shown.result.error !== null) {
    say(`${p.name} did not run, so there is nothing to explain.`);
  } else if (ex === null) {
    say("The explanation is drawn when this fold is open.");
  } else if (ex.error !== null) {
    say(`The explanation could not be drawn: ${ex.error}`, "explain-stop");
  } else if (ex.result.status !== shown.result.status || bytes_text(ex.result.stdout) !== program_line) {
    // The explain entry runs the program's own steps: it must end alike.
    say(
      `The explanation ended otherwise than ${p.name}: status ${ex.result.status}, not ${shown.result.status}. Nothing is drawn.`,
      "explain-stop",
    );
  } else {
    if (ex.result.status !== 0) say(explain_stop(p, shown), "explain-stop");
    if (ex.record !== null && ex.record.read) {
      const drawn = explanation_pictures(page_parts[p.name], ex.record, width);
      for (const text of drawn.notes) say(text);
      if (drawn.figures.length > 0) {
        say(
          "A value drawn from the input lights its bytes there when you point at it or focus it " +
            "(Tab into a picture, then the arrow keys), and Enter selects them; the cursor in the input lights what its bytes became.",
        );
      }
      for (const figure of drawn.figures) parts.push(draw_figure(p, figure));
      for (const fold of drawn.folded) {
        const details = document.createElement("details");
        const summary = document.createElement("summary");
        summary.textContent = fold.summary;
        details.append(summary);
        const fill = () => {
          if ((details.open || every_fold) && details.childElementCount === 1) details.append(draw_figure(p, fold.make(width)));
        };
        details.addEventListener("toggle", fill);
        details.open = fold.open;
        fill();
        parts.push(details);
      }
    }
  }
  return parts;
}

function draw_explain() {
  const box = $("explain");
  const shown = model.shown;
  if (shown === null || !$("explain-box").open) return;
  explain_width = explain_laid_width > 0 ? explain_laid_width : box.clientWidth;
  box.replaceChildren(...explain_parts(shown, explain_width > 0 ? explain_width - 4 : 600));
  box.dataset.width = String(explain_width);
  box.dataset.status = String(shown.explain?.result?.status ?? "");
  box.dataset.explains = String(Number(box.dataset.explains) + 1);
  if (placed !== null) placed.lit = "";
}

// Runs the program's explain entry on the files the program ran on, and
// reads the explanation it leaves.
async function explain(p, files) {
  let result;
  try {
    result = run_compiled(await compiled_explain(p), files);
  } catch (error) {
    return { result: null, record: null, error: String(error) };
  }
  if (result.error !== null) return { result, record: null, error: result.error };
  const file = result.files.get(p.explain.file) ?? null;
  try {
    return { result, record: file === null ? null : read_explanation(p.name, file, page_parts[p.name]), error: null };
  } catch (error) {
    return { result, record: null, error: `${p.explain.file}: ${error.message}` };
  }
}

// A picture as a file of its own: the colours, lines and fonts it is drawn
// in here written into it, on the page's background, its title and
// sentence inside.
function svg_file(figure) {
  const drawn = figure.svg;
  const copy = drawn.cloneNode(true);
  const properties = [
    "fill",
    "stroke",
    "stroke-width",
    "stroke-dasharray",
    "font-family",
    "font-size",
    "font-weight",
    "text-anchor",
    "opacity",
  ];
  const from = [drawn, ...drawn.querySelectorAll("*")];
  const to = [copy, ...copy.querySelectorAll("*")];
  for (const [i, element] of from.entries()) {
    if (element instanceof SVGTitleElement) continue;
    const style = getComputedStyle(element);
    for (const name of properties) to[i].setAttribute(name, style.getPropertyValue(name));
    to[i].removeAttribute("class");
    // What links a value to the page's editor means nothing in a file.
    for (const name of ["tabindex", "data-span", "data-group"]) to[i].removeAttribute(name);
    if (to[i].getAttribute("role") === "button") to[i].removeAttribute("role");
  }
  copy.removeAttribute("aria-labelledby");
  const background = document.createElementNS(drawn.namespaceURI, "rect");
  background.setAttribute("width", "100%");
  background.setAttribute("height", "100%");
  background.setAttribute("fill", getComputedStyle(document.body).backgroundColor);
  const title = document.createElementNS(drawn.namespaceURI, "title");
  title.textContent = figure.title;
  const desc = document.createElementNS(drawn.namespaceURI, "desc");
  desc.textContent = figure.sentence;
  copy.prepend(title, desc, background);
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
}

// --- places: where the input's bytes stand in the editor, and what the
// pictures drew of them

// The places of the run shown, while the editor's base is the text it ran
// on: its input, where its bytes stand in the editor (editor_places, over
// the bytes the editor shows), the spans of its explanation ({ key,
// offset, length } by offset, key "KIND:INDEX" as the pictures' data-span
// names them), the editor's range of its fault, and the keys lit from the
// cursor; null when there are none.
let placed = null;

// The editor's base range of the input bytes [offset, offset + length), cut
// to those the editor shows; null past them.
function editor_range(offset, length) {
  const shows = placed.places.length;
  if (offset > shows) return null;
  return { from: placed.places.position(offset), to: placed.places.position(Math.min(offset + length, shows)) };
}

// The run shown has been drawn: the editor takes the text it ran on as the
// base of its places, and marks the field that stopped it.
function place_run() {
  placed = null;
  const shown = model.shown;
  const record = shown.explain?.record ?? null;
  const input = shown.files.get(by_name.get(shown.program).input);
  if (record === null || input === undefined || is_stale(shown)) {
    editor.set_base(true);
    return;
  }
  const f = folder();
  const shows = f.text === null ? Math.min(input.length, state.largest_preview) : input.length;
  const spans = [];
  for (const [kind, list] of Object.entries(record.spans)) {
    for (const [index, span] of list.entries()) if (span !== undefined) spans.push({ key: `${kind}:${index}`, ...span });
  }
  spans.sort((a, b) => a.offset - b.offset);
  placed = {
    input,
    places: editor_places(input.subarray(0, shows), f.text !== null && f.line_end === "crlf"),
    spans,
    by_key: new Map(spans.map((span) => [span.key, span])),
    fault: null,
    lit: "",
  };
  editor.set_base();
  if (record.fault !== undefined) placed.fault = editor_range(record.fault.offset, record.fault.length);
  editor.mark_fault(placed.fault);
}

// Bytes as a located line quotes a field: printable ASCII as it is, ' and
// \ after a \, every other byte as \xHH; cut after `most` bytes.
function quoted(bytes, most = 40) {
  let text = "";
  for (const byte of bytes.subarray(0, most)) {
    const c = String.fromCharCode(byte);
    text += c === "'" || c === "\\" ? `\\${c}` : byte >= 0x20 && byte < 0x7f ? c : `\\x${hex(byte)}`;
  }
  return `'${text}${bytes.length > most ? "..." : ""}'`;
}

// Says `text` to a screen reader, in the Explain view's live region.
const announce = (text) => note("explain-said", text);

// The spans of a drawn value, from its data-span.
const spans_of = (element) =>
  (element.dataset.span ?? "")
    .split(" ")
    .map((key) => placed.by_key.get(key))
    .filter((span) => span !== undefined);

// A drawn value pointed at or focused: its bytes are lit in the input, and
// said when it has the focus.
function drawn_pointed(element, focused) {
  if (placed === null) return;
  const spans = spans_of(element);
  editor.light(spans.map((span) => editor_range(span.offset, span.length)).filter((range) => range !== null));
  if (focused && spans.length > 0) {
    const p = by_name.get(model.shown.program);
    const bytes = spans.map((span) => quoted(placed.input.subarray(span.offset, span.offset + span.length)));
    announce(`Lit in ${p.input}: ${bytes.join(", ")}.`);
  }
}

// Enter or a click on a drawn value: its bytes are selected in the input.
function drawn_chosen(element) {
  if (placed === null) return;
  const [span] = spans_of(element);
  const range = span === undefined ? null : editor_range(span.offset, span.length);
  if (range !== null) editor.select(range);
}

// The cursor or a selection in the input, in the editor's base positions,
// or null: the drawn values made of its bytes are lit, and said.
function cursor_moved(range) {
  if (placed === null) return;
  let keys = [];
  if (range !== null) {
    const from = placed.places.offset(range.from);
    const to = placed.places.offset(range.to);
    // A cursor just after a field stands on it, as after typing it.
    const hit =
      from === to
        ? (span) => span.length > 0 && span.offset <= from && from <= span.offset + span.length
        : (span) => span.offset < to && from < span.offset + span.length;
    keys = placed.spans.filter(hit).map((span) => span.key);
  }
  const lit = keys.join(" ");
  if (lit === placed.lit) return;
  placed.lit = lit;
  const box = $("explain");
  for (const element of box.querySelectorAll(".x-lit")) element.classList.remove("x-lit");
  const names = [];
  for (const key of keys) {
    for (const element of box.querySelectorAll(`[data-span~="${key}"]`)) {
      element.classList.add("x-lit");
      const name = element.getAttribute("aria-label");
      if (name !== null && !names.includes(name)) names.push(name);
    }
  }
  if (names.length > 0) {
    const more = names.length > 3 ? ` and ${names.length - 3} more` : "";
    announce(`In the picture: ${names.slice(0, 3).join("; ")}${more}.`);
  }
}

// The drawn values of a picture are one stop of Tab, the first of them,
// and the arrow keys move between them (drawn_key): the one last focused
// keeps the stop.
function set_stops(svg) {
  for (const [i, element] of [...svg.querySelectorAll(".x-linked")].entries()) {
    element.setAttribute("tabindex", i === 0 ? "0" : "-1");
  }
}

function drawn_key(event, element) {
  if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    drawn_chosen(element);
    return;
  }
  const linked = [...element.ownerSVGElement.querySelectorAll(".x-linked")];
  const at = linked.indexOf(element);
  const moves = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0, End: linked.length - 1 };
  if (!(event.key in moves)) return;
  event.preventDefault();
  const next = linked[Math.max(0, Math.min(linked.length - 1, moves[event.key]))];
  element.setAttribute("tabindex", "-1");
  next.setAttribute("tabindex", "0");
  next.focus();
}

// The control that walks the steps of a figure (figure.steps, as
// pictures.js gives them): Previous, a slider and Next, and the words of
// the step shown, which a screen reader says as it changes.
function step_control(figure) {
  const { steps, svg } = figure;
  const box = document.createElement("div");
  box.className = "explain-steps";
  box.setAttribute("role", "group");
  const id = `explain-${figure.name}-steps`;
  box.setAttribute("aria-labelledby", `${id}-label`);
  const heading = document.createElement("p");
  heading.id = `${id}-label`;
  heading.className = "steps-label";
  heading.textContent = steps.title;
  const button = (text) => {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    return b;
  };
  const back = button("Previous");
  const on = button("Next");
  const slider = document.createElement("input");
  slider.type = "range";
  slider.id = `${id}-slider`;
  slider.min = "0";
  slider.max = String(steps.count - 1);
  const slider_label = document.createElement("label");
  slider_label.htmlFor = slider.id;
  slider_label.textContent = steps.what;
  const said = document.createElement("output");
  said.id = `${id}-said`;
  said.className = "steps-said";
  said.setAttribute("aria-live", "polite");
  svg.setAttribute("aria-describedby", said.id);
  const go = (at) => {
    slider.value = String(at);
    slider.setAttribute("aria-valuetext", steps.mark(at));
    steps.show(at);
    set_stops(svg);
    if (placed !== null) placed.lit = "";
    said.textContent = `Step ${at + 1} of ${steps.count}: ${steps.say(at)}`;
    back.disabled = at === 0;
    on.disabled = at === steps.count - 1;
  };
  back.addEventListener("click", () => go(Number(slider.value) - 1));
  on.addEventListener("click", () => go(Number(slider.value) + 1));
  slider.addEventListener("input", () => go(Number(slider.value)));
  const row = document.createElement("p");
  row.className = "steps-row";
  row.append(back, slider_label, slider, on);
  box.append(heading, row, said);
  go(steps.start);
  return box;
}

// --- running

// What the page leaves out of its load, done once the first result is on
// the screen (or the page, for an input too long to run by itself), when
// the page is idle: the folds built, the editor's script inflated and run,
// the editor woken (unless the user woke it first).  Each step is a task
// of its own, so that the page answers between them.
let loading_finished = false;
function finish_loading() {
  if (loading_finished) return;
  loading_finished = true;
  const idle = globalThis.requestIdleCallback ?? ((then) => requestAnimationFrame(() => setTimeout(then)));
  idle(() => build_folds(document));
  idle(async () => {
    const text = new TextDecoder().decode(await inflated(editor_code));
    editor_script ??= text;
    idle(() => {
      editor.load();
      idle(() => editor.wake());
    });
  });
}

let running = null;
let again = false;

// Runs the program shown on its folder as it is now, then draws.  A run
// asked for while one is under way follows it.
async function run() {
  if (running !== null) {
    again = true;
    return running;
  }
  running = (async () => {
    do {
      again = false;
      const p = program();
      const f = folder();
      const version = f.version;
      const started = performance.now();
      let result;
      const files = state.folder_files(f, p);
      // The explain entry is compiled beside the program when its view is
      // open, for it runs next.
      if ($("explain-box").open) compiled_explain(p);
      try {
        result = run_compiled(await compiled(p), files);
      } catch (error) {
        result = { status: null, stdout: new Uint8Array(), files: new Map(), error: String(error) };
      }
      // A failure is explained whether the view is open or not, for the
      // place of the field that stopped it.
      const wanted = $("explain-box").open || result.status !== 0;
      const explained = wanted && result.error === null ? await explain(p, files) : null;
      model.shown = { program: p.name, task: task_of(p.name), version, earlier: f.earlier, files, result, explain: explained };
      place_run();
      draw_result();
      draw_explain();
      // For whoever measures the page: how long the last run took, and how
      // many runs have ended.
      const box = $("result").dataset;
      box.runMs = (performance.now() - started).toFixed(2);
      box.runs = String(Number(box.runs ?? "0") + 1);
      finish_loading();
    } while (again);
    running = null;
  })();
  return running;
}

// After a change: a quick case runs by itself, a long one is marked stale.
let queued = false;
function changed() {
  draw_form();
  const f = folder();
  if (f.bytes.length + (f.earlier?.length ?? 0) <= state.largest_quick) {
    if (queued) return;
    queued = true;
    setTimeout(() => {
      queued = false;
      run();
    }, 0);
  } else {
    draw_result();
  }
}

// Run pressed: the result, once drawn, is brought into view.
async function run_pressed() {
  await run();
  const box = $("result").getBoundingClientRect();
  if (box.top > window.innerHeight - 80 || box.bottom < 0) $("result").scrollIntoView({ block: "start" });
}

// --- what the user does

function pick(name) {
  model.program = name;
  changed();
}

// An edit in the editor, whose text the model takes; the editor already
// shows it.
function typed(text) {
  message("");
  const f = folder();
  const shown = editor_shows === `${task_of(model.program)} ${f.version} true`;
  state.take_text(f, text);
  if (shown) editor_shows = `${task_of(model.program)} ${f.version} true`;
  changed();
}

function refused(chars) {
  folder().refused = chars;
}

const largest_mb = `${state.largest_file / (1024 * 1024)} MB`;

function too_big(name, size) {
  note("input-note", `${shown_name(name)} is ${size} bytes; the page takes at most ${largest_mb}.`);
}

async function load() {
  const chooser = $("load");
  const file = chooser.files[0];
  // Cleared, so that picking the same file again reads it again.
  chooser.value = "";
  if (file === undefined) return;
  if (file.size > state.largest_file) {
    too_big(file.name, file.size);
    return;
  }
  state.take_file(folder(), new Uint8Array(await file.arrayBuffer()), file.name);
  message("");
  changed();
}

function pasting(size) {
  const total = editor.length() + size;
  if (total <= state.largest_file) return true;
  too_big("The text with the paste", total);
  return false;
}

function insert_ctrl_z() {
  editor.type("\x1a");
}

// Tab moves the focus, as everywhere on the page; a TAB byte is put in by
// its button.
function insert_tab() {
  editor.type("\t");
}

function earlier_changed() {
  const line = text_bytes(`${$("earlier-text").value}\n`, "crlf").bytes;
  state.set_earlier(folder(), line);
  changed();
}

// The case in the address, when the user opens or changes it.  A link that
// is damaged, lacks its input or names no program keeps what the page had
// and says so; one that names a program shows that program.
function follow_address() {
  const found = state.read_fragment(location.hash.slice(1), [...by_name.keys()]);
  if (found === null) return false;
  if (found.error !== undefined) {
    if (found.program !== undefined) model.program = found.program;
    changed();
    message(`${found.error} The page keeps what it had: ${model.program}'s ${found.program === undefined ? "case" : "input"} as it was.`);
    return true;
  }
  model.program = found.program;
  const f = folder();
  if (!found.missing) state.take_file(f, found.bytes, "The input from the link");
  state.set_missing(f, found.missing);
  state.set_earlier(f, found.earlier);
  message("");
  changed();
  return true;
}

async function copy_link() {
  const link = $("link");
  link.select();
  let done = false;
  try {
    await navigator.clipboard.writeText(link.value);
    done = true;
  } catch {
    done = document.execCommand("copy");
  }
  note("link-note", done ? "The link is copied." : "Copy the selected link with Ctrl+C.");
}

function save_file(name, bytes, type = "application/octet-stream") {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// --- many jobs

const base_name = (path) => path.split("/").filter(Boolean).pop() ?? "jobs";

// The workers of a jobs run, from the script that the build bundles into
// the page: as many as the machine has processors.  Its address is made
// by the first jobs run.
let worker_url = null;
const jobs_worker_url = () => (worker_url ??= URL.createObjectURL(new Blob([jobs_worker], { type: "text/javascript" })));
const worker_count = () => Math.max(1, Math.min(navigator.hardwareConcurrency || 4, 32));

// The jobs run under way, which a new one ends: { workers, stop }, or
// null.
let jobs_running = null;

async function jobs_from(entries, what) {
  const p = program();
  const named = shown_name(what);
  let found;
  try {
    found = find_jobs(entries);
  } catch (error) {
    note("jobs-note", `${named}: ${error.message}`);
    return;
  }
  if (found.jobs.length === 0) {
    note("jobs-note", `${named} holds no job folders: a job is a folder with the input file in it.`);
    return;
  }
  note("jobs-note", `Running ${p.name} in ${found.jobs.length} job folders of ${named}…`);
  $("jobs-progress-box").hidden = false;
  const bar = $("jobs-progress");
  bar.max = found.jobs.length;
  bar.value = 0;
  const module = await compiled(p);
  jobs_running?.stop.abort();
  const run = {
    workers: Array.from({ length: Math.min(worker_count(), found.jobs.length) }, () => new Worker(jobs_worker_url())),
    stop: new AbortController(),
  };
  jobs_running = run;
  let results;
  try {
    results = await run_jobs(module, found.jobs, run.workers, (done) => {
      bar.value = done;
    }, run.stop.signal);
  } catch (error) {
    if (jobs_running === run) note("jobs-note", `${p.name} could not run the jobs of ${named}: ${error.message}`);
    return;
  } finally {
    run.workers.forEach((worker) => worker.terminate());
  }
  if (jobs_running !== run) return;
  jobs_running = null;
  model.jobs = { program: p.name, what, entries: found.entries, results, sort: "folder", up: true };
  const failed = results.filter((r) => r.status !== 0).length;
  note("jobs-note", `${p.name} ran in ${results.length} job folders of ${named}: ${results.length - failed} gave status 0, ${failed} failed.`);
  draw_jobs_filter();
  draw_jobs();
  document.body.dataset.jobsRuns = String(Number(document.body.dataset.jobsRuns ?? "0") + 1);
}

function draw_jobs_filter() {
  const counts = new Map();
  for (const r of model.jobs.results) counts.set(r.status, (counts.get(r.status) ?? 0) + 1);
  const options = [["all", `every status (${model.jobs.results.length})`]];
  for (const status of [...counts.keys()].sort((a, b) => a - b)) {
    options.push([String(status), `status ${status} (${counts.get(status)})`]);
  }
  $("jobs-filter").replaceChildren(
    ...options.map(([value, text]) => {
      const option = document.createElement("option");
      option.value = value;
      option.textContent = text;
      return option;
    }),
  );
}

function draw_jobs() {
  const jobs = model.jobs;
  $("jobs-done").hidden = false;
  const filter = $("jobs-filter").value;
  const rows = jobs.results.filter((r) => filter === "all" || String(r.status) === filter);
  const sign = jobs.up ? 1 : -1;
  rows.sort((a, b) => {
    const x = a[jobs.sort];
    const y = b[jobs.sort];
    if (x !== y) return x < y ? -sign : sign;
    return a.folder < b.folder ? -1 : 1;
  });
  for (const th of document.querySelectorAll("#jobs-table th[aria-sort]")) {
    const key = th.querySelector("button").dataset.key;
    th.setAttribute("aria-sort", key === jobs.sort ? (jobs.up ? "ascending" : "descending") : "none");
  }
  note("jobs-caption", `${jobs.program} in the job folders of ${jobs.what}`);
  const body = rows.slice(0, largest_table).map((r) => {
    const row = document.createElement("tr");
    const folder_cell = document.createElement("td");
    const open = document.createElement("button");
    open.type = "button";
    open.className = "open-job";
    open.textContent = r.folder;
    open.dataset.index = String(jobs.results.indexOf(r));
    folder_cell.append(open);
    const status_cell = document.createElement("td");
    status_cell.textContent = `${r.status}: ${r.status === no_finish ? "the program did not finish" : meaning(r.status)}`;
    const failure_cell = document.createElement("td");
    failure_cell.className = "failure";
    failure_cell.textContent = r.failure;
    row.append(folder_cell, status_cell, failure_cell);
    row.classList.toggle("failed", r.status !== 0);
    return row;
  });
  $("jobs-table").tBodies[0].replaceChildren(...body);
  note(
    "jobs-shown",
    rows.length > largest_table
      ? `The first ${largest_table} of ${rows.length} jobs are shown; pick a status to see others.`
      : `${rows.length} jobs shown. A folder's button opens that job above.`,
  );
}

// A job of the table in the single-job view: its input file (or none) and
// its output file from before the run.
function open_job(index) {
  const jobs = model.jobs;
  const r = jobs.results[index];
  model.program = jobs.program;
  const p = program();
  const f = folder();
  const before = r.before;
  const bytes = before.get(p.input);
  if (bytes instanceof Uint8Array) state.take_file(f, bytes, `${p.input} of ${r.folder}`);
  state.set_missing(f, !(bytes instanceof Uint8Array));
  const earlier = before.get(p.output);
  state.set_earlier(f, earlier instanceof Uint8Array ? earlier : null);
  changed();
  $("task").scrollIntoView({ block: "start" });
  editor.focus();
}

// Files that a jobs run reads, the same limit for them all together as
// for one file: said before any is read.
function over_limit(what, size) {
  if (size <= state.largest_file) return false;
  note("jobs-note", `${shown_name(what)} is ${size} bytes; the page takes at most ${largest_mb} of job folders.`);
  return true;
}

async function read_zip(file) {
  if (over_limit(file.name, file.size)) return;
  let entries;
  try {
    entries = zips().zip_entries(new Uint8Array(await file.arrayBuffer()), state.largest_file);
  } catch (error) {
    note("jobs-note", `${shown_name(file.name)} is not a zip that the page can take: ${error.message ?? error}.`);
    return;
  }
  await jobs_from(entries, file.name);
}

// Files with their paths, and folders with bytes null, read into entries
// once their sizes together are within the limit.
async function read_files(listed, what) {
  if (over_limit(what, listed.reduce((sum, { file }) => sum + (file?.size ?? 0), 0))) return;
  const entries = [];
  for (const { path, file } of listed) {
    entries.push({ path, bytes: file === null ? null : new Uint8Array(await file.arrayBuffer()) });
  }
  await jobs_from(entries, what);
}

async function read_chosen_folder() {
  const chooser = $("jobs-folder");
  const files = [...chooser.files];
  chooser.value = "";
  if (files.length === 0) return;
  const listed = files.map((file) => ({ path: file.webkitRelativePath || file.name, file }));
  await read_files(listed, base_name(listed[0].path.split("/")[0]));
}

// The files and folders under a dropped folder, folders included, so that
// a job folder without files is a job as well.
async function walk(entry, listed) {
  const path = entry.fullPath.replace(/^\//, "");
  if (entry.isFile) {
    listed.push({ path, file: await new Promise((resolve, reject) => entry.file(resolve, reject)) });
    return;
  }
  listed.push({ path, file: null });
  const reader = entry.createReader();
  const pending = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) break;
    pending.push(...batch);
  }
  for (const child of pending) await walk(child, listed);
}

async function dropped(event) {
  event.preventDefault();
  $("drop").classList.remove("over");
  const item = [...event.dataTransfer.items].find((i) => i.kind === "file");
  const entry = item?.webkitGetAsEntry?.();
  try {
    if (entry?.isDirectory) {
      const listed = [];
      await walk(entry, listed);
      await read_files(listed, entry.name);
    } else if (item !== undefined) {
      await read_zip(item.getAsFile());
    }
  } catch (error) {
    note("jobs-note", `What was dropped could not be read: ${error.message ?? error}`);
  }
}

// --- for the page's test

// Runs each case of `cases`, { program, files } with files a list of
// [name, Base64], as Run runs it, and draws its Explain view, every fold
// open, into an element off the page: what the page's test compares with
// the native programs for hundreds of cases at once, where going through
// the controls for each would take minutes.  Gives back for each the
// status, the failure line, the output file (Base64, or null), and what
// the Explain view says: the status it ends with, its words where the run
// stopped and its located line, the values its pictures mark
// (data-total), the classes of its bars (gorlin's, marked where a count
// wrapped), its pictures, each named by its sentence, and the keys of the
// spans its values link; and the explanation file itself.
async function run_cases(cases) {
  const answers = [];
  for (const { program: name, files: listed } of cases) {
    const p = by_name.get(name);
    const files = new Map(listed.map(([file, data]) => [file, from_base64(data)]));
    const result = run_compiled(await compiled(p), files);
    const shown = { program: name, result, explain: await explain(p, files) };
    const box = document.createElement("div");
    box.append(...explain_parts(shown, 600, true));
    const totals = {};
    for (const t of box.querySelectorAll("[data-total]")) (totals[t.dataset.total] ??= []).push(t.dataset.value);
    const pictures = [...box.querySelectorAll("figure svg")];
    const output = result.files.get(p.output) ?? null;
    const explanation = shown.explain.result?.files.get(p.explain.file) ?? null;
    answers.push({
      status: result.status,
      error: result.error,
      explanation: explanation === null ? null : btoa(bytes_text(explanation)),
      failure: bytes_text(result.stdout).replace(/\r\n$/, ""),
      output: output === null ? null : btoa(bytes_text(output)),
      explain: {
        status: String(shown.explain.result?.status ?? ""),
        stop: [...box.querySelectorAll(".explain-stop")].map((para) => para.textContent).join(" "),
        located: shown.explain.record?.located ?? null,
        totals,
        pictures: pictures.length,
        bars: [...box.querySelectorAll("rect.x-bar")].map((bar) => bar.getAttribute("class")),
        named: pictures.every((svg) => {
          const caption = box.querySelector(`[id="${svg.getAttribute("aria-labelledby")}"]`);
          return svg.getAttribute("role") === "group" && caption !== null && caption.textContent.length > 40;
        }),
        // The keys of the spans the pictures link, and those linked
        // without a name.
        linked: [...new Set([...box.querySelectorAll("[data-span]")].flatMap((el) => el.dataset.span.split(" ")))],
        unnamed: [...box.querySelectorAll(".x-linked")].filter((el) => (el.getAttribute("aria-label") ?? "") === "").length,
      },
    });
  }
  return answers;
}
// The input file's bytes as the page holds them, in Base64.
const input = () => btoa(bytes_text(folder().bytes));

globalThis.sisval_test = { run_cases, input, marks: () => editor.marks(), cursor: (position) => editor.put_cursor(position) };

// The folds' contents that the page carries in <noscript> (the manual
// pages, the conventions, About), which the browser leaves as text while
// JavaScript runs, built within `root`: once the page is idle, or when a
// fold is opened before that.  They are the build's own HTML.
function build_folds(root) {
  for (const carried of root.querySelectorAll("noscript.carried")) {
    const made = document.createElement("template");
    made.innerHTML = carried.textContent;
    carried.replaceWith(made.content);
  }
}

// --- wiring

picker.addEventListener("change", () => pick(picker.value));
$("input-label").addEventListener("click", () => editor.focus());
$("line-end").addEventListener("change", () => {
  state.set_line_end(folder(), $("line-end").value);
  changed();
});
$("input-bytes-box").addEventListener("toggle", () => draw_form());
$("load").addEventListener("change", load);
$("ctrl-z").addEventListener("click", insert_ctrl_z);
$("tab").addEventListener("click", insert_tab);
$("clear").addEventListener("click", () => {
  state.take_file(folder(), new Uint8Array(), null);
  state.take_text(folder(), "");
  changed();
  editor.focus();
});
$("missing").addEventListener("change", () => {
  state.set_missing(folder(), $("missing").checked);
  changed();
});
$("earlier").addEventListener("change", () => {
  if ($("earlier").checked) {
    $("earlier-text").value ||= "previous run";
    earlier_changed();
  } else {
    state.set_earlier(folder(), null);
    changed();
  }
});
$("earlier-text").addEventListener("input", earlier_changed);
$("explain-box").addEventListener("toggle", async () => {
  const shown = model.shown;
  if (!$("explain-box").open || shown === null) return;
  if (shown.explain === null && shown.result.error === null) {
    shown.explain = await explain(by_name.get(shown.program), shown.files);
    place_run();
  }
  draw_explain();
});
// A picture is laid out for the view's width: drawn again when that
// changes by more than a little.
new ResizeObserver(() => {
  explain_laid_width = $("explain").clientWidth;
  if (Math.abs(explain_laid_width - explain_width) > 24) draw_explain();
}).observe($("explain"));
for (const id of ["manual", "conventions", "about"]) {
  $(id).addEventListener("toggle", () => build_folds($(id)));
}
$("copy").addEventListener("click", copy_link);
$("show-fault").addEventListener("click", show_fault);
{
  const linked = (event) => event.target.closest?.(".x-linked") ?? null;
  const box = $("explain");
  box.addEventListener("pointerover", (event) => {
    const element = linked(event);
    if (element !== null) drawn_pointed(element, false);
  });
  box.addEventListener("pointerout", (event) => {
    if (linked(event) !== null && event.relatedTarget?.closest?.(".x-linked") !== linked(event)) editor.light([]);
  });
  box.addEventListener("focusin", (event) => {
    const element = linked(event);
    if (element !== null) drawn_pointed(element, true);
  });
  box.addEventListener("focusout", (event) => {
    if (linked(event) !== null) editor.light([]);
  });
  box.addEventListener("click", (event) => {
    const element = linked(event);
    if (element !== null) drawn_chosen(element);
  });
  box.addEventListener("keydown", (event) => {
    const element = linked(event);
    if (element !== null) drawn_key(event, element);
  });
}
$("save").addEventListener("click", () => {
  if (model.shown?.output) save_file(by_name.get(model.shown.program).output, model.shown.output);
});
$("task").addEventListener("submit", (event) => {
  event.preventDefault();
  run_pressed();
});
document.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    run_pressed();
  }
});
window.addEventListener("hashchange", follow_address);

$("jobs-folder").addEventListener("change", read_chosen_folder);
$("jobs-zip").addEventListener("change", () => {
  const file = $("jobs-zip").files[0];
  $("jobs-zip").value = "";
  if (file !== undefined) read_zip(file);
});
const drop = $("drop");
drop.addEventListener("dragover", (event) => {
  event.preventDefault();
  drop.classList.add("over");
});
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", dropped);
$("jobs-filter").addEventListener("change", draw_jobs);
$("jobs-table").addEventListener("click", (event) => {
  const sort = event.target.closest("th button");
  if (sort !== null) {
    const jobs = model.jobs;
    jobs.up = jobs.sort === sort.dataset.key ? !jobs.up : true;
    jobs.sort = sort.dataset.key;
    draw_jobs();
    return;
  }
  const open = event.target.closest("button.open-job");
  if (open !== null) open_job(Number(open.dataset.index));
});
$("jobs-save").addEventListener("click", () => {
  const jobs = model.jobs;
  const zip = zips().stored_zip(result_files(jobs.entries, jobs.results, "joblog"));
  save_file(`${base_name(jobs.what).replace(/\.zip$/i, "")}-after-${jobs.program}.zip`, zip, "application/zip");
});

$("app").hidden = false;
if (!follow_address()) changed();
// The program shown, and its explain entry, are compiled from here on,
// ahead of the first run.
compiled(program());
if ($("explain-box").open) compiled_explain(program());
if (!queued) finish_loading();
