// Reads the explanation file that a tool's explain entry writes (see
// taskio/explain_file.h and each tool's explain.cc) into a record of the
// values the tool computed, for pictures.js to draw.  Nothing here computes
// a value of the tools: every number comes from the file.  Nothing here
// knows of the page.

// The file's lines as lists of fields, the keyword first; a text field is
// its length and its bytes, and an empty text leaves an empty field.
function file_lines(bytes) {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  const lines = text.split("\r\n");
  if (lines.pop() !== "") throw new Error("the explanation does not end in CR LF");
  return lines.map((line) => line.split(" "));
}

const number = (field) => {
  if (!/^-?\d+$/.test(field)) throw new Error(`"${field}" is not a number`);
  return Number(field);
};
const numbers = (fields) => fields.map(number);
const flag = (field) => number(field) === 1;

// A text field at `at`: its length, then its bytes.
function text(fields, at) {
  const length = number(fields[at]);
  const value = fields[at + 1] ?? "";
  if (value.length !== length) throw new Error(`a text of ${value.length} bytes, not ${length}`);
  return value;
}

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

// The operator line of both tulsen tools: the byte and what it names.
const operations = ["none", "union", "difference", "intersection"];

function read_tulsen_letters(lines) {
  const r = {};
  for (const [key, ...f] of lines) {
    if (key === "operator") r.operator = { byte: number(f[0]), operation: operations[number(f[1])] };
    else if (key === "first" || key === "second" || key === "result") r[key] = text(f, 0);
  }
  return r;
}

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

// Words of the file, UTF-8 to the end of their line (a sentence, the
// located line), as the String of their Latin-1 fields joined again.
const words = (fields) => new TextDecoder().decode(Uint8Array.from(fields.join(" "), (c) => c.charCodeAt(0)));

// The lines every entry writes: the input bytes each value came from, the
// sentence under the picture, and where a run that stopped found its fault.
function read_common(lines, record) {
  record.spans = {};
  for (const [key, ...f] of lines) {
    if (key === "span") {
      const [index, offset, length] = numbers(f.slice(1));
      (record.spans[f[0]] ??= [])[index] = { offset, length };
    } else if (key === "sentence") record.sentence = words(f);
    else if (key === "fault") {
      const [status, offset, line, column, length] = numbers(f);
      record.fault = { status, offset, line, column, length, bytes: [] };
    } else if (key === "fault_bytes") record.fault.bytes = numbers(f);
    else if (key === "located") record.located = words(f);
  }
  return record;
}

const readers = {
  brisel: read_brisel,
  gorlin: read_gorlin,
  kavomi: read_kavomi,
  kintra: read_kintra,
  tulsen_letters: read_tulsen_letters,
  tulsen_words: read_tulsen_words,
};

// The record of an explanation file of `tool`: the tool's values, `read`,
// false when the run stopped while reading (the file then holds only where
// it stopped), and `computed`, false when it stopped after reading (the
// file then holds what reading gave); spans, and for a stop, fault and
// located.  Throws on a file that is not an explanation of that tool.
export function read_explanation(tool, bytes) {
  const lines = file_lines(bytes);
  const head = lines[0]?.join(" ");
  if (head !== `explain ${tool}`) throw new Error(`the explanation begins "${head}", not "explain ${tool}"`);
  const end = lines.at(-1).join(" ");
  if (end !== "end read" && end !== "end computed" && end !== "end reading") throw new Error(`the explanation ends "${end}"`);
  const body = lines.slice(1, -1);
  const record = read_common(body, end === "end reading" ? {} : readers[tool](body));
  record.read = end !== "end reading";
  record.computed = end === "end computed";
  return record;
}

export const explained_tools = Object.keys(readers);
