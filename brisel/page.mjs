// brisel's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { flag, number, numbers } from "../web/explanation.js";
import { char_width, fits, flow, label, line_height, lit_by, minus, node, paragraph, picture, tooltip, total } from "../web/pictures.js";

function read_brisel(lines) {
  const r = { calendars: [] };
  for (const [key, ...f] of lines) {
    if (key === "date") r.date = numbers(f);
    else if (key === "month_in_range") r.month_in_range = flag(f[0]);
    else if (key === "count") r.count = number(f[0]);
    else if (key === "counted") r.counted = numbers(f);
    else if (key === "remainder") r.remainder = number(f[0]);
    else if (key === "sunday") r.sunday = number(f[0]);
    else if (key === "result") r.result = numbers(f);
    else if (key === "calendar") {
      const [year, month, days, first, weekday] = numbers(f);
      r.calendars.push({ year, month, days, first, weekday });
    }
  }
  return r;
}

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

export { read_brisel as read, brisel_pictures as pictures };
