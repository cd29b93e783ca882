// kavomi's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { number, numbers, text } from "../web/explanation.js";
import { char_width, cut_to, fits, label, line_height, linked, minus, mono_width, node, paragraph, picture, tooltip, total } from "../web/pictures.js";

function read_kavomi(lines) {
  const r = { patterns: [], positions: [], words: [] };
  let word = null;
  for (const [key, ...f] of lines) {
    if (key === "cost") r.patterns[number(f[0])] = { shape: text(f, 1), cost: number(f[3]) };
    else if (key === "text") r.length = number(f[0]);
    else if (key === "bytes") r.bytes = f.length === 0 ? [] : numbers(f);
    else if (key === "classes") r.classes = text(f, 0);
    else if (key === "position") {
      const [k, reached, min, max] = numbers(f);
      r.positions[k] = { reached: reached === 1, min, max };
    } else if (key === "word") {
      const [first, last, state] = numbers(f);
      word = { first, last, state: ["cannot", "cut", "unreached"][state], cheapest: [], dearest: [] };
      r.words.push(word);
    } else if (key === "cheapest" || key === "dearest") {
      const [first, pattern] = numbers(f);
      word[key].push({ first, pattern });
    } else if (key === "result") r.result = number(f[0]);
  }
  return r;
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

// Where the text's cells stand: `per_row` cells of `cell` pixels a row,
// each row a band for the dearest cut's brackets above the cells and one
// for the cheapest's below, from `top` on under the legend.
function cells_layout(r, width, top) {
  const cell = 18;
  const band = 18;
  const per_row = Math.max(8, Math.floor((width - 4) / cell));
  const row_height = band + 6 + 20 + 16 + 6 + band + 10;
  return {
    cell,
    band,
    per_row,
    row_height,
    top,
    rows: Math.max(1, Math.ceil(r.length / per_row)),
    cell_x: (k) => ((k - 1) % per_row) * cell,
    row_y: (k) => top + Math.floor((k - 1) / per_row) * row_height,
  };
}

// The group of each word's cells, made on first use and linked to its
// bytes.
function word_groups(r, g) {
  const groups = new Map();
  return (w) => {
    if (!groups.has(w)) {
      const number = r.words.indexOf(w) + 1;
      const text = String.fromCharCode(...r.bytes.slice(w.first - 1, w.last));
      const state = { cut: "cut", cannot: "which cannot be cut", unreached: "never reached" }[w.state];
      groups.set(w, linked(r, node("g"), [`word:${number}`], `word ${number}, "${cut_to(text, 40 * char_width)}", ${state}`));
      g.append(groups.get(w));
    }
    return groups.get(w);
  };
}

// The cells, then a row's bytes and classes each as one text whose
// glyphs stand at the cells' centres: thousands of small texts are slow
// to draw and to check, and a thousand squares each an element took the
// page some 20 ms more to lay out than a path of a word's in a row.
function draw_cells(r, g, at) {
  const { cell, cell_x, row_y, band } = at;
  const word_of = new Map();
  for (const w of r.words) for (let k = w.first; k <= w.last; k++) word_of.set(k, w);
  const group_of = word_groups(r, g);
  const row_texts = new Map();
  // The cells of a word (or of no word) in a row are one path of squares.
  const squares = new Map();
  for (let k = 1; k <= r.length; k++) {
    const x = cell_x(k);
    const y = row_y(k) + band + 6;
    const w = word_of.get(k);
    const state = w === undefined ? "x-cell x-other" : w.state === "cannot" ? "x-cell x-cannot" : w.state === "unreached" ? "x-cell x-unreached" : "x-cell";
    const key = `${w === undefined ? 0 : w.first} ${y}`;
    if (!squares.has(key)) {
      squares.set(key, { path: node("path", { class: state }), d: [] });
      (w === undefined ? g : group_of(w)).append(squares.get(key).path);
    }
    squares.get(key).d.push(`M ${x} ${y} h ${cell} v 36 h ${-cell} Z`);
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
  for (const { path, d } of squares.values()) path.setAttribute("d", d.join(" "));
  for (const [y, row] of row_texts) {
    if (row.faces !== "") g.append(label(row.face_xs.join(" "), y + 15, row.faces, "x-middle x-mono"));
    g.append(label(row.class_xs.join(" "), y + 31, row.classes, "x-middle x-small x-muted", { "aria-hidden": "true" }));
  }
}

// A piece as a bracket over or under its cells, split where the cells
// wrap onto the next row; its label goes to `labels`.
function draw_bracket(r, g, at, piece, above, word_is, labels) {
  const { cell, cell_x, row_y, band, per_row } = at;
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
      labels.add(above, (x1 + x2) / 2, above ? yb - 7 : yb + 16, text);
    }
    k = row_end + 1;
  }
}

// The brackets' labels, those of a band of a row one text in the
// monospaced face, each glyph placed where its label's would stand
// centred at its bracket, the labels parted by a blank: some 900 labels,
// each a text of its own, took the page some 30 ms more to lay out.
const label_advance = 0.602 * 11; // of 11 px DejaVu Sans Mono
function bracket_labels(g) {
  const bands = new Map();
  return {
    add(above, x, y, text) {
      const key = `${above} ${y}`;
      if (!bands.has(key)) bands.set(key, { above, y, xs: [], glyphs: "" });
      const band = bands.get(key);
      const first = x - ((text.length - 1) / 2) * label_advance;
      for (let i = 0; i <= text.length; i++) band.xs.push((first + i * label_advance).toFixed(1));
      band.glyphs += `${text} `;
    },
    // Draws the bands' texts, once every label is in.
    draw() {
      for (const { above, y, xs, glyphs } of bands.values()) {
        g.append(label(xs.join(" "), y, glyphs, `x-middle x-small x-mono ${above ? "x-dear-text" : "x-cheap-text"}`));
      }
    },
  };
}

// Each word's dearest cut above it and its cheapest below; a word that
// cannot be cut says so, with the positions inside it that were reached.
function draw_cuts(r, g, at) {
  const { cell, cell_x, row_y, band } = at;
  const labels = bracket_labels(g);
  for (const w of r.words) {
    for (const piece of w.dearest) draw_bracket(r, g, at, piece, true, "dearest", labels);
    for (const piece of w.cheapest) draw_bracket(r, g, at, piece, false, "cheapest", labels);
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
  labels.draw();
}

// kavomi.val's value from the baseline after y, with the totals it comes
// from and the key to the brackets; returns the last baseline.
function draw_result(r, g, y, width) {
  const end = r.positions[r.length];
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
  return y;
}

// The walk over the text's positions: a bar at the point after the first
// k bytes.
function kavomi_walk(r, g, at) {
  const { cell, cell_x, row_y, band } = at;
  const n = r.length;
  const marker = node("path", { class: "x-step" });
  g.append(marker);
  const show = (k) => {
    const byte = Math.max(1, k);
    const x = k === 0 ? cell_x(1) : cell_x(k) + cell;
    const top = row_y(byte) + band;
    marker.setAttribute("d", `M ${x} ${top} V ${top + 48}`);
  };
  return {
    title: "The text position by position",
    what: "Position",
    count: n + 1,
    start: n,
    mark: (k) => `position ${k} of ${n}`,
    say: (k) => kavomi_step(r, k),
    show,
  };
}

function kavomi_pictures(r, width) {
  const g = node("g");
  // The patterns and their costs, as stored, three a line where six do not
  // fit.
  g.append(label(0, 16, "The six patterns and their costs:", "x-strong"));
  const at = cells_layout(r, width, kavomi_legend(r, g, 36, width) + 12);
  draw_cells(r, g, at);
  draw_cuts(r, g, at);
  let y = at.top + at.rows * at.row_height;
  if (r.length === 0) {
    g.append(label(0, at.top + 20, "The text is empty.", "x-muted"));
    y = at.top + 30;
  }
  y = draw_result(r, g, y, width) + 10;
  const steps = kavomi_walk(r, g, at);
  const svg = picture(width, y, g);
  const figure = { name: "cuts", title: "The cuts of the words", svg, sentence: r.sentence };
  if (r.length > 0) figure.steps = steps;
  return { figures: [figure], notes: [] };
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

export { read_kavomi as read, kavomi_pictures as pictures };
