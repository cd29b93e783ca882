// gorlin's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { flag, number, numbers } from "../web/explanation.js";
import { char_width, flow, label, line_height, lit_by, minus, node, paragraph, picture, redraw, tooltip, total } from "../web/pictures.js";

function read_gorlin(lines) {
  const r = { rows: [], wrapped: [] };
  const sum = (f) => ({ value: number(f[0]), adds_wrapped: flag(f[1]), passed: flag(f[2]) });
  for (const [key, ...f] of lines) {
    if (key === "input") [r.draws, r.outcomes, r.hits_from, r.hits_to] = numbers(f);
    else if (key === "within_table") r.within_table = flag(f[0]);
    else if (key === "factor") r.factor = number(f[0]);
    else if (key === "row") r.rows[number(f[0])] = numbers(f.slice(1));
    else if (key === "wrapped") r.wrapped[number(f[0])] = f.slice(1).map(flag);
    else if (key === "range_sum") r.range_sum = sum(f);
    else if (key === "row_sum") r.row_sum = sum(f);
  }
  return r;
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

export { read_gorlin as read, gorlin_pictures as pictures };
