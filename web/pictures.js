// Draws the Explain view: for a tool's explanation record (explanation.js),
// pictures in SVG, each with a sentence in words that is also its text
// alternative; the first picture's is the record's, which the tool's explain
// entry wrote, as `sisval explain` says it.  Every value drawn or said is
// one of the record's, so one the tool computed; this module only lays them
// out, in classes that sisval.css colours.  The figures that hold the tool's result carry it in
// elements marked data-total, with the full value in data-value, so the
// page's test can read back what the picture says.  A value drawn from the
// input carries the keys of the record's spans it came from (data-span,
// "KIND:INDEX" as the file's span lines name them): the page lights its
// bytes in the input when it is pointed at or focused (those marked
// x-linked, each named, one stop of Tab a picture) and lights it when the
// cursor stands on them.  Nothing here knows of the page beyond the width
// it is given.

const svg_ns = "http://www.w3.org/2000/svg";
const line_height = 20;
const char_width = 7.4; // of the picture's 13 px text, a little generous
const heading_width = 9.2; // of its 14 px bold headings, as generous

function node(name, attrs = {}, text = undefined) {
  const element = document.createElementNS(svg_ns, name);
  for (const [key, value] of Object.entries(attrs)) {
    if (value !== undefined && value !== null) element.setAttribute(key, String(value));
  }
  if (text !== undefined) element.textContent = text;
  return element;
}

// A text element; `total` names a result the page's test reads back.
function label(x, y, text, cls = "", extra = {}) {
  return node("text", { x, y, class: cls || undefined, ...extra }, text);
}

function total(x, y, text, name, value = text, cls = "x-total") {
  return label(x, y, text, cls, { "data-total": name, "data-value": value });
}

function tooltip(element, text) {
  element.append(node("title", {}, text));
  return element;
}

// A picture of content `width` and `height` pixels, in a margin of `pad`.
const pad = 8;
function picture(width, height, ...children) {
  const outer_width = width + 2 * pad;
  const outer_height = height + pad;
  const svg = node("svg", {
    xmlns: svg_ns,
    class: "x-picture",
    width: outer_width,
    height: outer_height,
    viewBox: `0 0 ${outer_width} ${outer_height}`,
    role: "group",
  });
  const inside = node("g", { transform: `translate(${pad} ${pad / 2})` });
  inside.append(...children);
  svg.append(inside);
  return svg;
}

// The keys of `spans` that the record has spans of.
const known_spans = (r, spans) =>
  spans.filter((key) => {
    const [kind, index] = key.split(":");
    return r.spans?.[kind]?.[Number(index)] !== undefined;
  });

// Marks `element` as drawn from the input bytes of `spans`, named `name`:
// one of the picture's values that a user points at, focuses and picks.
// Without a span of the record it is left as it is.
function linked(r, element, spans, name) {
  const keys = known_spans(r, spans);
  if (keys.length === 0) return element;
  element.setAttribute("data-span", keys.join(" "));
  element.setAttribute("role", "button");
  element.setAttribute("aria-label", name);
  element.classList.add("x-linked");
  return element;
}

// Marks `element` as made of the input bytes of `spans`, lit when the
// cursor stands on them, but no stop of its own.
function lit_by(r, element, spans) {
  const keys = known_spans(r, spans);
  if (keys.length > 0) element.setAttribute("data-span", keys.join(" "));
  return element;
}

// Puts the drawing of `fresh` in place of that of `svg`, which keeps its
// place and names.
function redraw(svg, fresh) {
  for (const name of ["width", "height", "viewBox"]) svg.setAttribute(name, fresh.getAttribute(name));
  svg.replaceChildren(...fresh.childNodes);
}

const fits = (text, room) => text.length * char_width <= room;
const mono_width = 7.9; // of 13 px DejaVu Sans Mono, 0.602 em

// The width of `text` in the picture's face: 13 px, bold for a strong
// text, 14 px bold for a heading, monospaced for `mono`, as sisval.css
// sets them, measured by the browser where it can.
let measure = null;
function text_width(text, cls, mono) {
  const heading = cls.includes("x-heading");
  const bold = heading || cls.includes("x-strong");
  measure ??= globalThis.OffscreenCanvas === undefined ? false : new OffscreenCanvas(1, 1).getContext("2d");
  if (!measure) return text.length * (mono ? mono_width : heading ? heading_width : char_width);
  const face = mono ? 'ui-monospace, "DejaVu Sans Mono", monospace' : "system-ui, sans-serif";
  measure.font = `${bold ? "700 " : ""}${heading ? 14 : 13}px ${face}`;
  return measure.measureText(text).width;
}

// Draws a row of parts from x 0 at the baseline y, on to the next line
// where one passes `room`; returns the last baseline.  A part is { text,
// cls }, or an input value { text, spans, name, cls }, drawn in the
// monospaced face and linked to its bytes.
function flow(r, g, y, parts, room, step = 18) {
  let x = 0;
  const space = text_width(" ", "", false);
  for (const part of parts) {
    const mono = part.spans !== undefined;
    const width = text_width(part.text, part.cls ?? "", mono);
    if (x > 0 && x + width > room) {
      x = 0;
      y += step;
    }
    const text = label(x, y, part.text, `${mono ? "x-mono " : ""}${part.cls ?? ""}`.trim());
    g.append(mono ? linked(r, text, part.spans, part.name) : text);
    x += width + space;
  }
  return y;
}
// The text cut to `room` pixels, with an ellipsis when cut.
function cut_to(text, room) {
  const most = Math.max(1, Math.floor(room / char_width));
  return text.length <= most ? text : `${text.slice(0, most - 1)}…`;
}

// The text in lines that fit `room` pixels, broken at blanks.
function wrap_text(text, room) {
  const most = Math.max(8, Math.floor(room / char_width));
  const lines = [];
  let line = "";
  for (const word of text.split(" ")) {
    if (line !== "" && line.length + 1 + word.length > most) {
      lines.push(line);
      line = word;
    } else {
      line = line === "" ? word : `${line} ${word}`;
    }
  }
  if (line !== "") lines.push(line);
  return lines.map((l) => cut_to(l, room));
}

// Draws wrapped text from the baseline y on; returns the last baseline.
// A heading's wider letters are wrapped the sooner.
function paragraph(g, x, y, text, room, cls, step = 17) {
  const lines = wrap_text(text, cls === "x-heading" ? (room * char_width) / heading_width : room);
  for (const [i, line] of lines.entries()) g.append(label(x, y + i * step, line, cls));
  return y + (lines.length - 1) * step;
}

const plural = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
const minus = (n) => String(n).replace("-", "\u2212");

// --- brisel: the day counts, and the calendar of the months they fall in

const month_names = [
  "January", "February", "March", "April", "May", "June", "July",
  "August", "September", "October", "November", "December",
];
const weekday_letters = ["S", "M", "T", "W", "T", "F", "S"];
const date_line = (date) => date.map(minus).join(" ");
const date_words = ([year, month, day]) =>
  month >= 1 && month <= 12 && day >= 1 ? `${day} ${month_names[month - 1]} ${minus(year)}` : date_line([year, month, day]);
const same_date = (a, b) => a.every((v, i) => v === b[i]);
const date_spans = ["date:1", "date:2", "date:3"];
// The line of brisel.sis, each value linked to its field.
const brisel_input = (r) => [
  { text: "brisel.sis:", cls: "x-heading" },
  ...["year", "month", "day"].map((what, k) => ({
    text: minus(r.date[k]),
    cls: "x-heading",
    spans: [date_spans[k]],
    name: `the ${what} read, ${minus(r.date[k])}`,
  })),
];

// One month as a grid of weeks from Sunday, with the counted day outlined
// and the Sunday filled, and the days between them shaded.
function month_grid(cal, r) {
  const cell = 34;
  const g = node("g");
  const month = `${month_names[cal.month - 1]} ${minus(cal.year)}`;
  g.append(label(0, 14, month, "x-heading"));
  for (let d = 0; d < 7; d++) {
    g.append(label(d * cell + cell / 2, 36, weekday_letters[d], "x-muted x-middle", { "aria-hidden": "true" }));
  }
  for (let k = 1; k <= cal.days; k++) {
    const place = cal.weekday + k - 1;
    const cx = (place % 7) * cell;
    const cy = 44 + Math.floor(place / 7) * cell;
    const count = cal.first + k - 1;
    const is_given = count === r.count;
    const is_sunday = count === r.sunday;
    const between = count > Math.min(r.count, r.sunday) && count < Math.max(r.count, r.sunday);
    const cls = is_sunday ? "x-day x-sunday" : is_given ? "x-day x-given" : between ? "x-day x-between" : "x-day";
    const box = node("rect", { x: cx + 1, y: cy + 1, width: cell - 2, height: cell - 2, rx: 3, class: cls });
    const what = is_sunday ? ", the Sunday" : is_given ? ", the date counted" : "";
    tooltip(box, `${k} ${month}: day ${minus(count)}${what}`);
    if (is_given) lit_by(r, box, date_spans);
    g.append(box, label(cx + cell / 2, cy + 22, String(k), is_sunday ? "x-middle x-on-sunday" : "x-middle"));
  }
  const weeks = Math.ceil((cal.weekday + cal.days) / 7);
  return { g, width: 7 * cell, height: 44 + weeks * cell };
}

function brisel_pictures(r, width) {
  const notes = [];
  if (!r.computed) {
    notes.push(
      `brisel read ${date_line(r.date)}: month ${minus(r.date[1])} has no month lengths to add ` +
        "(months past 13 have none), so it stopped before counting a day.",
    );
    return { figures: [], notes };
  }
  const steps = [];
  const counted_other = !same_date(r.counted, r.date);
  steps.push(["", ""]);
  steps.push([`day ${minus(r.count)}`, counted_other ? `counted from 31 December 1899: ${date_words(r.counted)}` : "counted from 31 December 1899"]);
  const lowered =
    r.remainder === 0
      ? `a multiple of 7 already${r.sunday >= 0 ? ": a Sunday" : ""}`
      : r.remainder > 0
        ? `${minus(r.count)} mod 7 is ${r.remainder}: less ${r.remainder}, a multiple of 7, a Sunday`
        : `${minus(r.count)} mod 7 is ${minus(r.remainder)}: ${-r.remainder} more, towards 0`;
  steps.push([`day ${minus(r.sunday)}`, lowered]);
  const g = node("g");
  let y = 0;
  const words_at = Math.max(110, ...steps.slice(1).map(([head]) => head.length * char_width + 16));
  for (const [i, [head, words]] of steps.entries()) {
    y += line_height;
    if (i === 0) y = flow(r, g, y, brisel_input(r), width);
    else g.append(label(0, y, head, "x-strong"));
    if (words !== "" && fits(words, width - words_at)) {
      g.append(label(words_at, y, words, "x-muted"));
    } else if (words !== "") {
      y = paragraph(g, 16, y + 17, words, width - 16, "x-muted");
    }
    y += 6;
    g.append(node("path", { d: `M 12 ${y} v 12 m -4 -5 l 4 5 l 4 -5`, class: "x-edge" }));
    y += 12;
  }
  y += line_height;
  g.append(label(0, y, "brisel.val:", "x-strong"));
  g.append(total(90, y, date_line(r.result), "result", r.result.join(" ")));
  const result_words = date_words(r.result);
  if (result_words !== date_line(r.result) && fits(result_words, width - 190)) {
    g.append(label(190, y, result_words, "x-muted"));
  }
  y += 16;
  // The months side by side where they fit, else one under the other.
  let x = 0;
  let row_height = 0;
  for (const cal of r.calendars) {
    const grid = month_grid(cal, r);
    if (x > 0 && x + grid.width > width) {
      x = 0;
      y += row_height + 12;
      row_height = 0;
    }
    grid.g.setAttribute("transform", `translate(${x} ${y + 12})`);
    g.append(grid.g);
    x += grid.width + 24;
    row_height = Math.max(row_height, grid.height);
  }
  y += row_height + 16;
  if (r.calendars.length === 0) {
    y += line_height;
    y = paragraph(g, 0, y, `day ${minus(r.sunday)} is no day of a calendar: brisel writes the count as the day.`, width, "x-muted");
    y += 8;
  }
  const svg = picture(width, y, g);
  const sentence = r.sentence;
  return { figures: [{ name: "calendar", title: "The day counts and the calendar", svg, sentence }], notes };
}

// --- gorlin: the counts of row draws as bars, the range shaded

// The values of gorlin.sis, each linked to its field.
const gorlin_input = (r) => {
  const value = (n, k, what) => ({ text: minus(n), spans: [`input:${k}`], name: `${what} read, ${minus(n)}`, cls: "x-strong" });
  return [
    { text: "gorlin.sis:", cls: "x-strong" },
    value(r.draws, 1, "the draws"),
    { text: "draws among" },
    value(r.outcomes, 2, "the outcomes"),
    { text: "outcomes, hits" },
    value(r.hits_from, 3, "the first hit count of the range"),
    { text: "to" },
    value(r.hits_to, 4, "the last hit count of the range"),
  ];
};

// The picture of row `at` of gorlin's table, a step of the walk to row
// draws, the row the sums read: its counts as bars, and for row draws the
// range shaded and the sums.
function gorlin_drawing(r, width, at) {
  const used = at === r.draws;
  const row = at >= 0 ? r.rows[at] : null;
  const wrapped = at >= 0 ? r.wrapped[at] : null;
  const range = used && r.hits_from <= r.hits_to;
  // The columns drawn: 0 to the row's draws, and for the row used on to
  // the range's end when it goes further (those hold 0).
  const last = row === null ? -1 : Math.max(at, range ? r.hits_to : 0);
  const shown = row === null ? [] : row.slice(0, last + 1);
  const g = node("g");
  let y = flow(r, g, line_height, gorlin_input(r), width) + 8;
  const heading =
    row === null
      ? "No row: draws is below 0"
      : used
        ? `Row ${at}: sequences of ${at} draws by hits`
        : `Row ${at} of ${r.draws}: sequences of ${at} draws by hits`;
  y = paragraph(g, 0, y + line_height, heading, width, "x-heading");
  if (row !== null && at >= 1) y = paragraph(g, 0, y + 18, `each row from the one above with the factor ${minus(r.factor)}`, width, "x-muted");
  y += 12;
  const label_room = 64;
  const value_room = Math.min(170, Math.max(96, width * 0.32));
  const bar_room = Math.max(40, width - label_room - value_room);
  const low = Math.min(0, ...shown);
  const high = Math.max(0, ...shown);
  const scale = high - low === 0 ? 0 : bar_room / (high - low);
  const zero = label_room + -low * scale;
  const bar_height = 22;
  const top = y;
  for (const [j, value] of shown.entries()) {
    const in_range = range && j >= r.hits_from && j <= r.hits_to;
    if (in_range) g.append(lit_by(r, node("rect", { x: 0, y, width, height: bar_height, class: "x-range" }), ["input:3", "input:4"]));
    g.append(label(4, y + 16, `${j} ${j === 1 ? "hit" : "hits"}`, j > at ? "x-muted" : ""));
    const length = Math.abs(value) * scale;
    const bar = node("rect", {
      x: value >= 0 ? zero : zero - length,
      y: y + 4,
      width: Math.max(value === 0 ? 0 : 1, length),
      height: bar_height - 8,
      class: wrapped[j] ? "x-bar x-wrapped" : "x-bar",
    });
    tooltip(bar, `${j} hits: ${value}${wrapped[j] ? ", wrapped at 32 bits" : ""}${in_range ? ", in the range" : ""}`);
    g.append(bar);
    const text = `${minus(value)}${wrapped[j] ? " wrapped" : ""}`;
    g.append(label(label_room + bar_room + 6, y + 16, text, wrapped[j] ? "x-alert" : ""));
    y += bar_height;
  }
  if (shown.length > 0) g.append(node("path", { d: `M ${zero} ${top} V ${y}`, class: "x-axis" }));
  y += 8;
  if (used || row === null) y = gorlin_sums(r, g, y, width);
  y += 8;
  return picture(width, y, g);
}

// The numerator and the denominator from the baseline after y; returns the
// last baseline.
function gorlin_sums(r, g, y, width) {
  const range = r.hits_from <= r.hits_to;
  const sum_line = (name, words, sum) => {
    y += line_height;
    g.append(label(0, y, words, "x-strong"));
    const note = sum.passed ? "its sum wrapped at 32 bits" : sum.adds_wrapped ? "it adds counts that wrapped" : "";
    const place = Math.max(width * 0.55, words.length * char_width + 12);
    g.append(total(place, y, minus(sum.value), name, String(sum.value)));
    if (note !== "") {
      y += 16;
      g.append(label(0, y, note, "x-alert"));
    }
  };
  const range_words = !range
    ? "numerator, the empty range"
    : r.hits_from === r.hits_to
      ? `numerator, the shaded ${r.hits_from}`
      : `numerator, shaded ${r.hits_from} to ${r.hits_to}`;
  sum_line("numerator", range_words, r.range_sum);
  sum_line("denominator", r.draws < 0 ? "denominator, no row" : `denominator, 0 to ${r.draws}`, r.row_sum);
  return y;
}

// Step `at` of the walk over gorlin's rows, in words.
function gorlin_step(r, at) {
  const counts = (i) => r.rows[i].slice(0, i + 1);
  const listed = (i) => counts(i).map((value, j) => `${minus(value)}${r.wrapped[i][j] ? " (wrapped)" : ""}`);
  const list = (items) => (items.length === 1 ? items[0] : `${items.slice(0, -1).join(", ")} and ${items.at(-1)}`);
  const row =
    at === 0
      ? "Row 0: no draws, so one sequence, with 0 hits: 1."
      : `Row ${at}, from row ${at - 1} (${counts(at - 1).map(minus).join(", ")}): each count is the one above times the factor ${minus(r.factor)}, ` +
        `plus the one above and to its left, which gives the counts of 0 to ${at} hits: ${list(listed(at))}.`;
  if (at < r.draws) return row;
  const sums = r.hits_from <= r.hits_to ? `the numerator adds those of ${r.hits_from} to ${r.hits_to} hits, ${minus(r.range_sum.value)}` : "the range is empty, so the numerator is 0";
  return `${row} It is the row of ${r.draws} draws: ${sums}, and the denominator every count of it, ${minus(r.row_sum.value)}.`;
}

function gorlin_pictures(r, width) {
  const notes = [];
  if (!r.computed) {
    notes.push(
      `gorlin read ${r.draws} draws among ${r.outcomes} outcomes and the hit counts ${r.hits_from} to ${r.hits_to}: ` +
        "its table has rows 0 to 9 and columns 0 to 10 only, and these would reach past them, so it stopped before building it.",
    );
    return { figures: [], notes };
  }
  const svg = gorlin_drawing(r, width, r.draws);
  const figure = { name: "bars", title: "The counts of the row, the range shaded", svg, sentence: r.sentence };
  if (r.draws >= 1) {
    figure.steps = {
      title: `The table row by row, to row ${r.draws}`,
      what: "Row",
      count: r.draws + 1,
      start: r.draws,
      mark: (at) => `row ${at} of ${r.draws}`,
      say: (at) => gorlin_step(r, at),
      show: (at) => redraw(svg, gorlin_drawing(r, width, at)),
    };
  }
  return { figures: [figure], notes };
}

// --- kavomi: the text's bytes and classes, and the cuts of its words

// What a byte's cell shows: the byte itself when it prints, else a mark.
function byte_face(byte) {
  if (byte === 0x20) return "\u00b7";
  if (byte < 0x20 || (byte >= 0x7f && byte <= 0xa0)) return byte.toString(16).toUpperCase().padStart(2, "0");
  return String.fromCharCode(byte);
}

// The six patterns and their costs from the baseline y on, as many a line
// as fit, each cost linked to its field; returns the last baseline.
function kavomi_legend(r, g, y, width) {
  const gap = 3 * mono_width;
  let x = 0;
  for (const [i, p] of r.patterns.slice(1).entries()) {
    const text = `${i + 1}: ${p.shape} ${minus(p.cost)}`;
    const item_width = text.length * mono_width;
    if (x > 0 && x + item_width > width) {
      x = 0;
      y += 18;
    }
    const name = `the cost of pattern ${i + 1}, ${p.shape}, read as ${minus(p.cost)}`;
    g.append(linked(r, label(x, y, text, "x-mono"), [`cost:${i + 1}`], name));
    x += item_width + gap;
  }
  return y;
}

function kavomi_pictures(r, width) {
  const notes = [];
  const n = r.length;
  const cell = 18;
  const per_row = Math.max(8, Math.floor((width - 4) / cell));
  const rows = Math.max(1, Math.ceil(n / per_row));
  const band = 18;
  const row_height = band + 6 + 20 + 16 + 6 + band + 10;
  const g = node("g");
  // The patterns and their costs, as stored, three a line where six do not
  // fit.
  g.append(label(0, 16, "The six patterns and their costs:", "x-strong"));
  const legend_end = kavomi_legend(r, g, 36, width);
  const legend_height = legend_end + 12;
  const cell_x = (k) => ((k - 1) % per_row) * cell;
  const row_y = (k) => legend_height + Math.floor((k - 1) / per_row) * row_height;
  const word_of = new Map();
  for (const w of r.words) for (let k = w.first; k <= w.last; k++) word_of.set(k, w);
  // Each word's cells in a group of their own, linked to its bytes.
  const groups = new Map();
  const group_of = (w) => {
    if (!groups.has(w)) {
      const number = r.words.indexOf(w) + 1;
      const text = String.fromCharCode(...r.bytes.slice(w.first - 1, w.last));
      const state = { cut: "cut", cannot: "which cannot be cut", unreached: "never reached" }[w.state];
      groups.set(w, linked(r, node("g"), [`word:${number}`], `word ${number}, "${cut_to(text, 40 * char_width)}", ${state}`));
      g.append(groups.get(w));
    }
    return groups.get(w);
  };
  // The cells, then a row's bytes and classes each as one text whose
  // glyphs stand at the cells' centres: thousands of small texts are slow
  // to draw and to check.
  const row_texts = new Map();
  for (let k = 1; k <= n; k++) {
    const x = cell_x(k);
    const y = row_y(k) + band + 6;
    const w = word_of.get(k);
    const state = w === undefined ? "x-cell x-other" : w.state === "cannot" ? "x-cell x-cannot" : w.state === "unreached" ? "x-cell x-unreached" : "x-cell";
    (w === undefined ? g : group_of(w)).append(node("rect", { x, y, width: cell, height: 36, class: state }));
    if (!row_texts.has(y)) row_texts.set(y, { face_xs: [], faces: "", class_xs: [], classes: "" });
    const row = row_texts.get(y);
    const face = byte_face(r.bytes[k - 1]);
    if (face.length > 1) {
      g.append(label(x + cell / 2, y + 15, face, "x-middle x-small"));
    } else {
      row.face_xs.push(x + cell / 2);
      row.faces += face;
    }
    row.class_xs.push(x + cell / 2);
    row.classes += r.classes[k - 1];
  }
  for (const [y, row] of row_texts) {
    if (row.faces !== "") g.append(label(row.face_xs.join(" "), y + 15, row.faces, "x-middle x-mono"));
    g.append(label(row.class_xs.join(" "), y + 31, row.classes, "x-middle x-small x-muted", { "aria-hidden": "true" }));
  }
  // A piece as a bracket over or under its cells, split where the cells
  // wrap onto the next row.
  const bracket = (piece, above, word_is) => {
    const p = r.patterns[piece.pattern];
    const last = piece.first + p.shape.length - 1;
    let k = piece.first;
    while (k <= last) {
      const row_end = Math.min(last, k + per_row - 1 - ((k - 1) % per_row));
      const x1 = cell_x(k) + 2;
      const x2 = cell_x(row_end) + cell - 2;
      const base = row_y(k) + band + 6;
      const yb = above ? base - 3 : base + 36 + 3;
      const tick = above ? -4 : 4;
      const path = node("path", {
        d: `M ${x1} ${yb + tick} V ${yb} H ${x2} V ${yb + tick}`,
        class: above ? "x-dear" : "x-cheap",
      });
      tooltip(path, `${word_is} cut: bytes ${piece.first} to ${last}, pattern ${piece.pattern} ${p.shape}, cost ${p.cost}`);
      g.append(path);
      if (k === piece.first) {
        const text = fits(`${p.shape} ${p.cost}`, x2 - x1 + 14) ? `${p.shape} ${minus(p.cost)}` : minus(p.cost);
        g.append(label((x1 + x2) / 2, above ? yb - 7 : yb + 16, text, `x-middle x-small ${above ? "x-dear-text" : "x-cheap-text"}`));
      }
      k = row_end + 1;
    }
  };
  for (const w of r.words) {
    for (const piece of w.dearest) bracket(piece, true, "dearest");
    for (const piece of w.cheapest) bracket(piece, false, "cheapest");
    if (w.state === "cannot") {
      // Where pieces could end inside the word: the positions reached.
      for (let k = w.first; k < w.last; k++) {
        if (!r.positions[k].reached) continue;
        const x = cell_x(k) + cell;
        const y = row_y(k) + band + 6;
        g.append(tooltip(node("path", { d: `M ${x} ${y - 4} V ${y + 40}`, class: "x-reach" }), `position ${k} is reached`));
      }
      const y = row_y(w.first) + band + 6 + 36 + 16;
      g.append(label(cell_x(w.first), y, "cannot be cut", "x-alert x-small"));
    }
  }
  let y = legend_height + rows * row_height;
  if (n === 0) {
    g.append(label(0, legend_height + 20, "The text is empty.", "x-muted"));
    y = legend_height + 30;
  }
  const end = r.positions[n];
  y += line_height;
  g.append(label(0, y, "kavomi.val:", "x-strong"));
  g.append(total(90, y, minus(r.result), "result", String(r.result)));
  if (end.reached) {
    y += 18;
    y = paragraph(g, 0, y, `cheapest total ${end.min}, dearest ${end.max}, kept modulo 65536`, width, "x-muted");
    y += 18;
    g.append(node("path", { d: `M 0 ${y - 5} h 20`, class: "x-dear" }));
    g.append(label(26, y, "dearest cut, above", "x-small"));
    // The second key beside the first where its 11 px letters fit, else
    // under it.
    const [x, key_y] = 166 + 19 * char_width * (11 / 13) <= width ? [140, y] : [0, y + 16];
    g.append(node("path", { d: `M ${x} ${key_y - 5} h 20`, class: "x-cheap" }));
    g.append(label(x + 26, key_y, "cheapest cut, below", "x-small"));
    y = key_y;
  }
  y += 10;
  // The walk's place: a bar at the point after the first k bytes.
  const marker = node("path", { class: "x-step" });
  g.append(marker);
  const show = (k) => {
    const byte = Math.max(1, k);
    const x = k === 0 ? cell_x(1) : cell_x(k) + cell;
    const top = row_y(byte) + band;
    marker.setAttribute("d", `M ${x} ${top} V ${top + 48}`);
  };
  const svg = picture(width, y, g);
  const figure = { name: "cuts", title: "The cuts of the words", svg, sentence: r.sentence };
  if (n > 0) {
    figure.steps = {
      title: "The text position by position",
      what: "Position",
      count: n + 1,
      start: n,
      mark: (k) => `position ${k} of ${n}`,
      say: (k) => kavomi_step(r, k),
      show,
    };
  }
  return { figures: [figure], notes };
}

// Step k of the walk over kavomi's positions, in words: the point after
// the first k bytes, and the cheapest and dearest totals found for them.
function kavomi_step(r, k) {
  const at = r.positions[k];
  const after = k === 0 ? "the start of the text" : `after byte ${k}, ${JSON.stringify(byte_face(r.bytes[k - 1]))}`;
  const word = r.words.find((w) => k >= w.first - 1 && k <= w.last);
  const inside =
    word === undefined || word.state === "unreached"
      ? ""
      : k === word.first - 1
        ? `, where a word begins`
        : k === word.last
          ? `, where a word ends`
          : `, inside a word`;
  const totals =
    k === 0
      ? `nothing is cut yet, the cheapest total ${at.min} and the dearest ${at.max}`
      : at.reached
        ? `the first ${k} bytes can be cut, the cheapest cut so far costs ${at.min} and the dearest ${at.max}, kept modulo 65536`
        : `no cut of the first ${k} bytes ends here`;
  const held = `kavomi.val holds ${minus(r.result)}`;
  const end = k < r.length ? "" : at.reached ? `: ${held}, the dearest less the cheapest` : `: the text has no cut, so ${held}`;
  return `Position ${k}, ${after}${inside}: ${totals}${end}.`;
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

function kintra_pictures(r, width) {
  const notes = [];
  const records = r.records.filter((rec) => rec !== undefined);
  const count_words = r.count <= 0 ? `a count of ${minus(r.count)}, so no records` : plural(r.count, "record");
  if (!r.computed) {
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
  // record 1), in table order.
  const groups_of = new Map();
  for (const rec of records) {
    if (rec.line === 0) continue;
    if (!groups_of.has(rec.line)) groups_of.set(rec.line, new Map());
    const groups = groups_of.get(rec.line);
    const head = rec.head > 1 ? rec.head : 1;
    if (!groups.has(head)) groups.set(head, []);
    groups.get(head).push(rec.index);
  }
  const lines = r.lines.slice(1);
  // Draws lines first to end - 1 (from 1) from y on; returns the new y.
  const draw_lines = (g, y, first, end, w) => {
    for (let number = first; number < end; number++) {
      const line = r.lines[number];
      const text = [line.owner, ...line.codes].join(" ");
      y += line_height + 10;
      const header_y = y;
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
      let last_top = header_y;
      const groups = groups_of.get(number) ?? new Map();
      for (const [head, members] of [...groups.entries()].sort((a, b) => a[0] - b[0])) {
        const rows = outline(members, head, r.records);
        const drawn = draw_outline(r, g, rows, y, w, (rec) => {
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
        }, `${number}:${head}`);
        y = drawn.y;
        last_top = drawn.tops.at(-1) ?? last_top;
        for (const top of drawn.tops) g.append(node("path", { d: `M 2 ${top - 5} H 6`, class: "x-edge" }));
      }
      // The line's owner leads to its heads.
      if (last_top > header_y) g.append(node("path", { d: `M 2 ${header_y + 8} V ${last_top - 5}`, class: "x-edge" }));
    }
    return y;
  };
  // The first lines, up to some 300 rows of them, stand open; the rest are
  // folded and drawn when unfolded, so a large table is quick to show.
  let shown_end = 1;
  for (let rows = 0; shown_end < r.lines.length && (shown_end === 1 || rows < 300); shown_end++) {
    rows += 1 + [...(groups_of.get(shown_end)?.values() ?? [])].reduce((sum, m) => sum + m.length + 1, 0);
  }
  const g = node("g");
  let y = kintra_count(r, g, width) + line_height;
  g.append(label(0, y, "kintra.val:", "x-strong"));
  g.append(total(90, y, String(r.heads), "heads"));
  g.append(label(130, y, cut_to(r.heads === 1 ? "owner of heads" : "owners of heads", width - 130), "x-muted"));
  y += 6;
  y = draw_lines(g, y, 1, shown_end, width);
  y += 12;
  const rest = records.filter((rec) => rec.line === 0).map((rec) => rec.index);
  const svg = picture(width, y, g);
  const figure = { name: "lines", title: "The lines, their heads and the records under them", svg, sentence: r.sentence };
  if (r.line_heads.length >= 2) figure.steps = kintra_walk(r, svg);
  const figures = [figure];
  const folded = [];
  if (shown_end < r.lines.length) {
    const later = r.lines.length - shown_end;
    folded.push({
      summary: `The other ${plural(later, "line")} of kintra.val, from line ${shown_end + 1}`,
      open: false,
      make: (w) => {
        const more = node("g");
        const end_y = draw_lines(more, 0, shown_end, r.lines.length, w);
        return {
          name: "later-lines",
          title: "The later lines, their heads and the records under them",
          svg: picture(w, end_y + 12, more),
          sentence: `Lines ${shown_end + 1} to ${r.lines.length} of kintra.val, each with its heads and the records under them, drawn as the first ones are.`,
        };
      },
    });
  }
  if (rest.length > 0) {
    const make = (w) =>
      kintra_forest_figure(
        r,
        rest,
        "The records on no line",
        "rest",
        w,
        `The ${plural(rest.length, "record")} that stand on no line of kintra.val, each under the record its parent search found: ` +
          "they have no head, and record 1's owner owns none.",
      );
    folded.push({ summary: `The ${plural(rest.length, "record")} on no line`, make, open: lines.length === 0 });
  }
  return { figures, notes, folded };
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

// --- tulsen: the two sets and the result, element by element

const operation_words = {
  union: ["+", "union: what either set holds"],
  difference: ["-", "difference: what the first holds and the second does not"],
  intersection: ["*", "intersection: what both hold"],
};
function operator_words(op) {
  if (op.operation !== "none") return operation_words[op.operation][1];
  const face = op.byte === 13 ? "CR" : op.byte === 10 ? "LF" : op.byte === 32 ? "a blank" : op.byte === 26 ? "Ctrl-Z" : `"${String.fromCharCode(op.byte)}"`;
  return `none: the byte after the first set is ${face} (${op.byte}), which names no operation, so the result is empty`;
}

// A table of rows (element, first, second, result) with a header; each
// row's element is linked to where it stands in the sets (its spans,
// first and second), and the header's names to the sets and the operator.
function set_table(r, width, rows, op, cell_face, result_text) {
  const g = node("g");
  const column = Math.min(64, Math.floor((width - 90) / 3));
  const word_room = width - 3 * column;
  let y = paragraph(g, 0, line_height, `operation ${operator_words(op)}`, width, "x-strong");
  y += line_height + 4;
  const heads = ["first", "second", "result"];
  g.append(label(0, y, "element", "x-muted"));
  for (const [i, h] of heads.entries()) {
    const head = label(word_room + i * column + column / 2, y, h, "x-muted x-middle");
    g.append(i < 2 ? linked(r, head, [`set:${i + 1}`], `the ${h} set read`) : head);
  }
  // The operator between the operands' columns, "=" before the result's.
  const sign = op.operation === "none" ? "?" : operation_words[op.operation][0].replace("-", "\u2212");
  g.append(linked(r, label(word_room + column, y, sign, "x-strong x-middle"), ["operator:1"], `the operator read: ${operator_words(op)}`));
  g.append(label(word_room + 2 * column, y, "=", "x-strong x-middle"));
  y += 6;
  g.append(node("path", { d: `M 0 ${y} H ${word_room + 3 * column}`, class: "x-axis" }));
  for (const row of rows) {
    y += line_height + 2;
    const face = row.word === "" ? "(the empty word)" : row.word;
    const cls = row.word === "" ? "x-muted" : "x-mono";
    g.append(linked(r, tooltip(label(0, y, cut_to(face, word_room - 8), cls), face), [...row.spans.first, ...row.spans.second], row.name));
    for (const [i, key] of heads.entries()) {
      const value = row[key];
      if (key === "result") g.append(node("rect", { x: word_room + i * column + 4, y: y - 15, width: column - 8, height: 20, rx: 3, class: value ? "x-in-result" : "x-out-result" }));
      g.append(lit_by(r, label(word_room + i * column + column / 2, y, cell_face(value), "x-middle"), row.spans[key] ?? []));
    }
  }
  if (rows.length === 0) {
    y += line_height;
    g.append(label(0, y, "Both sets are empty.", "x-muted"));
  }
  y += line_height + 10;
  g.append(label(0, y, "tulsen.val:", "x-strong"));
  if (result_text === null) g.append(label(90, y, "none: the run stopped", "x-alert"));
  else g.append(total(90, y, cut_to(result_text, width - 96), "result", result_text, "x-total x-mono"));
  y += 12;
  return picture(width, y, g);
}

function tulsen_letters_pictures(r, width) {
  const letters = [...new Set([...r.first, ...r.second, ...(r.result ?? "")])].sort();
  // Letter K of a set's members stands first where its span K says.
  const spans_in = (set, c) => (set.includes(c) ? [`${set === r.first ? "first" : "second"}:${set.indexOf(c) + 1}`] : []);
  const in_words = (c) =>
    [r.first.includes(c) ? "the first set" : "", r.second.includes(c) ? "the second" : ""].filter(Boolean).join(" and ");
  const rows = letters.map((c) => ({
    word: c,
    first: r.first.includes(c),
    second: r.second.includes(c),
    result: (r.result ?? "").includes(c),
    spans: { first: spans_in(r.first, c), second: spans_in(r.second, c) },
    name: `the letter ${c}, where it first stands in ${in_words(c)}`,
  }));
  const set_text = (letters_) => `{${[...letters_].join(",")}}`;
  const result_text = set_text(r.result);
  const svg = set_table(r, width, rows, r.operator, (v) => (v ? "\u2713" : ""), result_text);
  const sentence = r.sentence;
  return { figures: [{ name: "sets", title: "The two sets and the result, letter by letter", svg, sentence }], notes: [] };
}

function tulsen_words_pictures(r, width) {
  const notes = [];
  const set_text = (key) =>
    `{${r.rows.flatMap((row) => Array(row[key]).fill(row.word)).join(",")}}`;
  if (!r.computed) {
    notes.push(
      `tulsen_words read a first set of ${plural(r.sets.first, "element")} and a second of ${r.sets.second}, ` +
        "and stopped at their union, which would hold more than the 50 elements of its table.",
    );
  }
  // The elements of a set in the order of the rows, a word's copies
  // together: its spans K are those of the rows' words in turn.
  const taken = { first: 0, second: 0 };
  const spans_of_row = (row, key) => Array.from({ length: row[key] }, () => `${key}:${++taken[key]}`);
  const rows = r.rows.map((row) => {
    const spans = { first: spans_of_row(row, "first"), second: spans_of_row(row, "second") };
    const face = row.word === "" ? "the empty word" : `the word "${cut_to(row.word, 40 * char_width)}"`;
    const times = [row.first > 0 ? `${row.first} in the first set` : "", row.second > 0 ? `${row.second} in the second` : ""];
    const name = `${face}, ${times.filter(Boolean).join(" and ")}`;
    return { ...row, result: r.computed ? row.result : 0, spans, name };
  });
  const result_text = r.computed ? set_text("result") : "";
  const svg = set_table(r, width, rows, r.operator, (v) => (v === 0 ? "" : String(v)), r.computed ? result_text : null);
  const sentence = r.sentence;
  return { figures: [{ name: "sets", title: "The two sets and the result, word by word", svg, sentence }], notes };
}

const drawers = {
  brisel: brisel_pictures,
  gorlin: gorlin_pictures,
  kavomi: kavomi_pictures,
  kintra: kintra_pictures,
  tulsen_letters: tulsen_letters_pictures,
  tulsen_words: tulsen_words_pictures,
};

// The pictures of `record`, an explanation of `tool`, for a view `width`
// pixels wide:
//   { figures: [{ name, title, svg, sentence }], notes: [text],
//     folded: [{ summary, open, make(width) -> figure }] }
// notes say what the record lacks (a run that stopped after reading);
// folded figures are drawn when their fold is opened.
export function explanation_pictures(tool, record, width) {
  const inner = (w) => Math.max(240, Math.floor(w) - 2 * pad);
  const drawn = drawers[tool](record, inner(width));
  const folded = (drawn.folded ?? []).map((fold) => ({ ...fold, make: (w) => fold.make(inner(w)) }));
  return { ...drawn, folded };
}

export const drawn_tools = Object.keys(drawers);
