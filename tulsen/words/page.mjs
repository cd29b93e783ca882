// tulsen_words's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { number, numbers, text } from "../../web/explanation.js";
import { char_width, cut_to, plural } from "../../web/pictures.js";
import { operations, set_table } from "../page.mjs";

function read_tulsen_words(lines) {
  const r = { rows: [] };
  for (const [key, ...f] of lines) {
    if (key === "operator") r.operator = { byte: number(f[0]), operation: operations[number(f[1])] };
    else if (key === "sets") {
      const [first, second, result] = numbers(f);
      r.sets = { first, second, result };
    } else if (key === "row") {
      const [first, second, result] = numbers(f.slice(2));
      r.rows.push({ word: text(f, 0), first, second, result });
    }
  }
  return r;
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

export { read_tulsen_words as read, tulsen_words_pictures as pictures };
