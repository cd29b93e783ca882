// Draws the Explain view: for a tool's explanation record (explanation.js),
// pictures in SVG, drawn by the tool's page part (page.mjs in its folder)
// with the parts here, each with a sentence in words that is also its text
// alternative; the first picture's is the record's, which the tool's explain
// entry wrote, as `sisval explain` says it.  Every value drawn or said is
// one of the record's, so one the tool computed; this module only lays them
// out, in classes that sisval.css colours.  The figures that hold the
// tool's result carry it in elements marked data-total, with the full
// value in data-value, so the page's test can read back what the picture
// says.  A value drawn from the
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

// The pictures of `record`, an explanation of the tool whose page part
// `page` is (its pictures(record, width), in the tool's folder), for a view
// `width` pixels wide:
//   { figures: [{ name, title, svg, sentence }], notes: [text],
//     folded: [{ summary, open, make(width) -> figure }] }
// notes say what the record lacks (a run that stopped after reading);
// folded figures are drawn when their fold is opened.
export function explanation_pictures(page, record, width) {
  const inner = (w) => Math.max(240, Math.floor(w) - 2 * pad);
  const drawn = page.pictures(record, inner(width));
  const folded = (drawn.folded ?? []).map((fold) => ({ ...fold, make: (w) => fold.make(inner(w)) }));
  return { ...drawn, folded };
}

// What the tools' pictures draw with.
export {
  char_width,
  cut_to,
  fits,
  flow,
  label,
  line_height,
  linked,
  lit_by,
  minus,
  mono_width,
  node,
  paragraph,
  picture,
  plural,
  redraw,
  tooltip,
  total,
};
