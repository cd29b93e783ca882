// The places in the editor: a failure's field marked, the links both ways
// between the pictures' values and the input's bytes, and the walks.

import { dirname, join, resolve } from "node:path";
import { by_label, bytes, check, crlf, example, kept_cases, kept_explanations, latin1, open, page_path, page_url, programs, rows, set_viewport, span_lines, tools, value_of } from "./common.mjs";
import { open_case } from "./results.mjs";
import { read_kept_cases } from "./jobs.mjs";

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


export { place_screenshots, places_in_editor, planted_faults };
