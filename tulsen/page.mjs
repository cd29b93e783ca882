// What the page's Explain view of tulsen's two tools shares: the
// operator line their explanation files both hold, and the table of the
// two sets and the result that both draw (letters/page.mjs, words/page.mjs).
import { cut_to, label, line_height, linked, lit_by, node, paragraph, picture, tooltip, total } from "../web/pictures.js";

// The operator line of both tulsen tools: the byte and what it names.
const operations = ["none", "union", "difference", "intersection"];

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

export { operations, set_table };
