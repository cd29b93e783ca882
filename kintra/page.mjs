// kintra's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { number, numbers } from "../web/explanation.js";
import { cut_to, flow, label, line_height, linked, minus, mono_width, node, picture, plural, tooltip, total } from "../web/pictures.js";

function read_kintra(lines) {
  const r = { records: [], lines: [], line_heads: [] };
  for (const [key, ...f] of lines) {
    if (key === "count") r.count = number(f[0]);
    else if (key === "record") {
      const [index, id, parent, owner, found, head, line] = numbers(f);
      r.records[index] = { index, id, parent, owner, found, head, line };
    } else if (key === "heads") r.heads = number(f[0]);
    else if (key === "line") r.lines[number(f[0])] = { owner: number(f[1]), codes: numbers(f.slice(2)) };
    else if (key === "head") {
      const [line, head, count, ...codes] = numbers(f);
      r.line_heads.push({ line, head, count, codes });
    }
  }
  return r;
}

// --- kintra: the lines of the listing with their heads and records, and
// the records on no line

// Rows of an outline of a forest: `members` (indices) under `root` (an
// index or null), each under its found parent when that is the root or a
// member, else at the top; children in table order.  An explicit stack,
// as a chain of parents may be a thousand deep; each record once, so a
// loop of parents is cut where it closes.
function outline(members, root, records) {
  const inside = new Set(members);
  const children = new Map();
  const tops = [];
  for (const m of members) {
    if (m === root) continue;
    const parent = records[m].found;
    if (parent !== 0 && parent !== m && (parent === root || inside.has(parent))) {
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(m);
    } else {
      tops.push(m);
    }
  }
  const rows = [];
  const seen = new Set();
  const walk = (start, depth) => {
    const stack = [[start, depth]];
    while (stack.length > 0) {
      const [index, d] = stack.pop();
      if (seen.has(index)) continue;
      seen.add(index);
      rows.push({ index, depth: d });
      const kids = children.get(index) ?? [];
      for (let k = kids.length - 1; k >= 0; k--) stack.push([kids[k], d + 1]);
    }
  };
  if (root !== null) walk(root, 0);
  for (const t of tops) walk(t, root === null ? 0 : 1);
  // Members of a loop that no walk reached.
  for (const m of members) if (!seen.has(m)) walk(m, root === null ? 0 : 1);
  return rows;
}

// Draws a row of parts, { text, cls, chip }, from x at the baseline y, in
// the monospaced face, whose width is known, a chip on a box of its own;
// what passes `right` is left out.
// A part may carry a `short` text, drawn where the whole one does not fit.
function draw_parts(g, parts, x, y, right) {
  for (const part of parts) {
    const room = right - x - (part.chip ? 6 : 0);
    if (room < 3 * mono_width) break;
    const most = Math.floor(room / mono_width);
    const whole = part.text.length <= most || part.short === undefined ? part.text : part.short;
    const text = whole.length <= most ? whole : `${whole.slice(0, most - 1)}…`;
    const w = text.length * mono_width;
    const cls = `x-mono ${part.cls}`.trim();
    if (part.chip) {
      g.append(node("rect", { x, y: y - 13, width: w + 6, height: 17, rx: 3, class: part.chip }));
      g.append(label(x + 3, y, text, cls));
      x += w + 6 + mono_width;
    } else {
      g.append(label(x, y, text, cls));
      x += w + mono_width;
    }
  }
  return x;
}

// Draws outline rows of the records of `r` from y on, each record's parts
// from `face`, linked to its bytes, and named as of `group` (data-group)
// when one is given; returns the new y and the baseline of each row at
// depth 0.
function draw_outline(r, g, rows, y, width, face, group = null) {
  const records = r.records;
  const indent = 14;
  const deepest = Math.max(2, Math.min(10, Math.floor((width - 240) / indent)));
  const last_at_depth = [];
  const tops = [];
  for (const row of rows) {
    const depth = Math.min(row.depth, deepest);
    const x = 8 + depth * indent;
    y += line_height;
    if (row.depth === 0) tops.push(y);
    if (row.depth > 0) {
      const parent_y = last_at_depth[Math.min(row.depth - 1, deepest)] ?? y - line_height;
      g.append(node("path", { d: `M ${x - indent + 4} ${parent_y + 4} V ${y - 5} H ${x - 2}`, class: "x-edge" }));
    }
    last_at_depth[depth] = y;
    last_at_depth.length = depth + 1;
    const { parts, tip } = face(records[row.index]);
    const deep = row.depth > deepest ? [{ text: `level ${row.depth}:`, cls: "x-muted" }] : [];
    const drawn = node("g", { "data-group": group });
    // A band under the row, shaded while a step of the walk marks it.
    if (group !== null) drawn.append(node("rect", { x: x - 4, y: y - 15, width: width - x + 4, height: 20, class: "x-band" }));
    draw_parts(drawn, [...deep, ...parts], x, y, width);
    g.append(linked(r, tooltip(drawn, tip), [`record:${row.index}`], tip));
  }
  return { y, tops };
}

const record_parts = (rec, owner_cls = "", chip = undefined) => [
  { text: `#${rec.index} id ${minus(rec.id)} owner`, cls: "" },
  { text: minus(rec.owner), cls: owner_cls, chip },
];
const record_tip = (rec) =>
  `record ${rec.index}: id ${rec.id}, parent id ${rec.parent}` +
  (rec.index >= 2 ? (rec.found === 0 ? ", not found" : ` (found as record ${rec.found})`) : "") +
  `, owner ${rec.owner}` +
  (rec.head === undefined ? "" : rec.head > 1 ? `, head record ${rec.head}` : ", no head");

// The count of kintra.sis, linked to its field, on the first line of a
// picture; returns its baseline.
const kintra_count = (r, g, width) =>
  flow(
    r,
    g,
    line_height,
    [
      { text: "kintra.sis:", cls: "x-strong" },
      { text: minus(r.count), spans: ["count:1"], name: `the count read, ${minus(r.count)}`, cls: "x-strong" },
      { text: r.count === 1 ? "record" : "records", cls: "x-muted" },
    ],
    width,
  );

function kintra_forest_figure(r, members, title, name, width, say) {
  const g = node("g");
  const head_line = new Map();
  for (const rec of r.records) if (rec !== undefined && rec.head > 1) head_line.set(rec.head, rec.line);
  const rows = outline(members, null, r.records);
  const { y } = draw_outline(r, g, rows, kintra_count(r, g, width), width, (rec) => {
    const parts = record_parts(rec);
    if (head_line.has(rec.index)) parts.push({ text: `head on line ${head_line.get(rec.index)}`, cls: "x-head" });
    if (rec.index >= 2 && rec.found === 0) parts.push({ text: `parent ${minus(rec.parent)} not found`, cls: "x-alert" });
    return { parts, tip: record_tip(rec) };
  });
  return { name, title, svg: picture(width, y + 10, g), sentence: say };
}

// The notes and picture of a run that stopped after reading: why it
// stopped, and the records as read.
function kintra_stopped(r, records, width) {
  const notes = [];
  const count_words = r.count <= 0 ? `a count of ${minus(r.count)}, so no records` : plural(r.count, "record");
  const missing = records.find((rec) => rec.index >= 2 && rec.found === 0);
  notes.push(
    `kintra read ${count_words} and stopped before it wrote: ` +
      (missing !== undefined
        ? `record ${missing.index}'s parent, id ${minus(missing.parent)}, is not in the table as its search finds it.`
        : "an owner code lies outside the owner tables: that of a head must be 1 to 10000, that of a record on a line 0 to 10000."),
  );
  if (records.length === 0) return { figures: [], notes };
  const figure = kintra_forest_figure(
    r,
    records.map((rec) => rec.index),
    "The records as read",
    "records",
    width,
    r.sentence,
  );
  return { figures: [figure], notes };
}

// The records of each line, grouped by head (1 for those that lead to
// record 1), in table order: line to head to the records' indices.
function line_groups(records) {
  const groups_of = new Map();
  for (const rec of records) {
    if (rec.line === 0) continue;
    if (!groups_of.has(rec.line)) groups_of.set(rec.line, new Map());
    const groups = groups_of.get(rec.line);
    const head = rec.head > 1 ? rec.head : 1;
    if (!groups.has(head)) groups.set(head, []);
    groups.get(head).push(rec.index);
  }
  return groups_of;
}

// The header of line `number` of kintra.val at the baseline y: its owner
// and its codes, marked as the line the page's test reads back.
function draw_line_header(g, line, number, y, w) {
  const text = [line.owner, ...line.codes].join(" ");
  g.append(node("rect", { x: 0, y: y - 16, width: w, height: 24, class: "x-line" }));
  const header = node("g", { "data-total": "line", "data-value": text });
  draw_parts(
    header,
    [
      { text: `line ${number + 1}:`, cls: "x-muted" },
      { text: minus(line.owner), cls: "x-strong", chip: "x-owner-chip" },
      ...line.codes.map((c) => ({ text: minus(c), cls: "x-listed", chip: "x-code-chip" })),
    ],
    4,
    y,
    w,
  );
  g.append(tooltip(header, `line ${number + 1} of kintra.val: ${text}`));
}

// How a record of the group of `head` (of `members`) on `line` is drawn:
// the head itself, a record whose owner the line lists, or one of the
// line's own owner.
function line_record_face(rec, head, members, line) {
  if (rec.index === head) {
    return head === 1
      ? { parts: [...record_parts(rec, "x-strong"), { text: "no head: led here", cls: "x-head" }], tip: `record 1: the records without a head lead to it, and its owner ${rec.owner} owns a head` }
      : { parts: [{ text: "head", cls: "x-head" }, ...record_parts(rec, "x-strong")], tip: `${record_tip(rec)}; the head of ${plural(members.length, "record")} on this line` };
  }
  const listed = rec.owner !== line.owner;
  return {
    parts: listed ? record_parts(rec, "x-listed", "x-code-chip") : [...record_parts(rec, "x-muted"), { text: "the line's own", short: "own", cls: "x-muted" }],
    tip: record_tip(rec),
  };
}

// Draws lines `first` to `end` - 1 (from 1) of kintra.val from y on, each
// with the records of its heads under it; returns the new y.
function draw_lines(r, groups_of, g, y, first, end, w) {
  for (let number = first; number < end; number++) {
    const line = r.lines[number];
    y += line_height + 10;
    const header_y = y;
    draw_line_header(g, line, number, y, w);
    let last_top = header_y;
    const groups = groups_of.get(number) ?? new Map();
    for (const [head, members] of [...groups.entries()].sort((a, b) => a[0] - b[0])) {
      const rows = outline(members, head, r.records);
      const drawn = draw_outline(r, g, rows, y, w, (rec) => line_record_face(rec, head, members, line), `${number}:${head}`);
      y = drawn.y;
      last_top = drawn.tops.at(-1) ?? last_top;
      for (const top of drawn.tops) g.append(node("path", { d: `M 2 ${top - 5} H 6`, class: "x-edge" }));
    }
    // The line's owner leads to its heads.
    if (last_top > header_y) g.append(node("path", { d: `M 2 ${header_y + 8} V ${last_top - 5}`, class: "x-edge" }));
  }
  return y;
}

// The rows of the lines that stand open: some four boxes' worth of the
// picture's scrolling box.  A row costs the page more to lay out and paint
// than to draw (some 0.4 ms), so the later lines wait in their fold.
const open_rows = 100;

// The end of the lines that stand open: the first lines, up to some
// open_rows rows of them; the rest are folded and drawn when unfolded, so
// a large table is quick to show.
function open_lines_end(r, groups_of) {
  let shown_end = 1;
  for (let rows = 0; shown_end < r.lines.length && (shown_end === 1 || rows < open_rows); shown_end++) {
    rows += 1 + [...(groups_of.get(shown_end)?.values() ?? [])].reduce((sum, m) => sum + m.length + 1, 0);
  }
  return shown_end;
}

// The fold of the lines from `shown_end` on.
const later_lines_fold = (r, groups_of, shown_end) => ({
  summary: `The other ${plural(r.lines.length - shown_end, "line")} of kintra.val, from line ${shown_end + 1}`,
  open: false,
  make: (w) => {
    const more = node("g");
    const end_y = draw_lines(r, groups_of, more, 0, shown_end, r.lines.length, w);
    return {
      name: "later-lines",
      title: "The later lines, their heads and the records under them",
      svg: picture(w, end_y + 12, more),
      sentence: `Lines ${shown_end + 1} to ${r.lines.length} of kintra.val, each with its heads and the records under them, drawn as the first ones are.`,
    };
  },
});

// The fold of the records on no line, `rest`, open when no line is.
const rest_fold = (r, rest, open) => ({
  summary: `The ${plural(rest.length, "record")} on no line`,
  make: (w) =>
    kintra_forest_figure(
      r,
      rest,
      "The records on no line",
      "rest",
      w,
      `The ${plural(rest.length, "record")} that stand on no line of kintra.val, each under the record its parent search found: ` +
        "they have no head, and record 1's owner owns none.",
    ),
  open,
});

function kintra_pictures(r, width) {
  const records = r.records.filter((rec) => rec !== undefined);
  if (!r.computed) return kintra_stopped(r, records, width);
  const groups_of = line_groups(records);
  const shown_end = open_lines_end(r, groups_of);
  const g = node("g");
  let y = kintra_count(r, g, width) + line_height;
  g.append(label(0, y, "kintra.val:", "x-strong"));
  g.append(total(90, y, String(r.heads), "heads"));
  g.append(label(130, y, cut_to(r.heads === 1 ? "owner of heads" : "owners of heads", width - 130), "x-muted"));
  y += 6;
  y = draw_lines(r, groups_of, g, y, 1, shown_end, width);
  y += 12;
  const svg = picture(width, y, g);
  const figure = { name: "lines", title: "The lines, their heads and the records under them", svg, sentence: r.sentence };
  if (r.line_heads.length >= 2) figure.steps = kintra_walk(r, svg);
  const folded = [];
  if (shown_end < r.lines.length) folded.push(later_lines_fold(r, groups_of, shown_end));
  const rest = records.filter((rec) => rec.line === 0).map((rec) => rec.index);
  if (rest.length > 0) folded.push(rest_fold(r, rest, r.lines.length <= 1));
  return { figures: [figure], notes: [], folded };
}

// The walk over kintra's lines head by head, in the order of the entry's
// head lines: each step marks the rows of its head's group in `svg`
// (data-group "LINE:HEAD"), where their line is drawn.
function kintra_walk(r, svg) {
  const steps = r.line_heads;
  let marked = [];
  const show = (j) => {
    for (const element of marked) element.classList.remove("x-step");
    const { line, head } = steps[j];
    marked = [...svg.querySelectorAll(`[data-group="${line}:${head}"]`)];
    for (const element of marked) element.classList.add("x-step");
  };
  return {
    title: "The lines of kintra.val head by head",
    what: "Head",
    count: steps.length,
    start: 0,
    mark: (j) => `head ${j + 1} of ${steps.length}`,
    say: (j) => kintra_step(r, steps[j]),
    show,
  };
}

// A step of the walk over kintra's heads, in words.
function kintra_step(r, { line, head, count, codes }) {
  const listed = r.lines[line];
  const text = [listed.owner, ...listed.codes].map(minus).join(" ");
  const rec = r.records[head];
  const who =
    head === 1
      ? `the records without a head, led to record 1 (owner ${minus(rec.owner)}): ${plural(count, "record")} stand on it`
      : `head record ${head} (id ${minus(rec.id)}, owner ${minus(rec.owner)}), with ${plural(count, "record")} under it`;
  const list = codes.map(minus);
  const given =
    list.length === 0
      ? `their owners are the line's own, ${minus(listed.owner)}, and give it no code`
      : `their owners give it ${list.length === 1 ? list[0] : `${list.slice(0, -1).join(", ")} and ${list.at(-1)}`}`;
  return `Line ${line + 1} of kintra.val, "${text}": ${who}; ${given}.`;
}

export { read_kintra as read, kintra_pictures as pictures };
