// tulsen_letters's part of the page's Explain view: its reader of the explanation
// file that its explain entry writes (explain.cc beside this), which
// gives a record of the values the tool computed, and its pictures of
// that record.  The page's build gathers it from the tool's description
// (PAGE); the shared parts are web/explanation.js and web/pictures.js.
import { number, text } from "../../web/explanation.js";
import { operations, set_table } from "../page.mjs";

function read_tulsen_letters(lines) {
  const r = {};
  for (const [key, ...f] of lines) {
    if (key === "operator") r.operator = { byte: number(f[0]), operation: operations[number(f[1])] };
    else if (key === "first" || key === "second" || key === "result") r[key] = text(f, 0);
  }
  return r;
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

export { read_tulsen_letters as read, tulsen_letters_pictures as pictures };
