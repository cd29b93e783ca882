// Reads the explanation file that a tool's explain entry writes (see
// taskio/explain_file.h and each tool's explain.cc) into a record of the
// values the tool computed, for pictures.js to draw: the lines every
// entry writes, and the fields' rules; the lines of each tool's values
// are read by the tool's page part, page.mjs in its folder.  Nothing here
// computes a value of the tools: every number comes from the file.
// Nothing here knows of the page.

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

// The record of an explanation file of `tool`, read by `page`, the tool's
// page part (its read(lines), in the tool's folder): the tool's values,
// `read`, false when the run stopped while reading (the file then holds
// only where it stopped), and `computed`, false when it stopped after
// reading (the file then holds what reading gave); spans, and for a stop,
// fault and located.  Throws on a file that is not an explanation of that
// tool.
export function read_explanation(tool, bytes, page) {
  const lines = file_lines(bytes);
  const head = lines[0]?.join(" ");
  if (head !== `explain ${tool}`) throw new Error(`the explanation begins "${head}", not "explain ${tool}"`);
  const end = lines.at(-1).join(" ");
  if (end !== "end read" && end !== "end computed" && end !== "end reading") throw new Error(`the explanation ends "${end}"`);
  const body = lines.slice(1, -1);
  const record = read_common(body, end === "end reading" ? {} : page.read(body));
  record.read = end !== "end reading";
  record.computed = end === "end computed";
  return record;
}

// What the tools' readers read the fields with.
export { flag, number, numbers, text };
