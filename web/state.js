// The page's one model: a record per task of what its folder holds, the
// program shown, and the result of the last run.  The view is drawn from
// it and never read back.  tulsen_letters and tulsen_words share a task, as
// they share tulsen.sis, and so share its record.  Nothing here knows of
// the page's elements.

import { text_bytes, editable_text, line_ends, from_base64url, to_base64url, shown_name } from "./bytes.js";

// A file the page takes, loaded, pasted or typed.
export const largest_file = 64 * 1024 * 1024;
// A text the text area holds whole and edits; beyond, it shows the start.
export const largest_text = 1024 * 1024;
// The start of a longer file that the text area shows, not to be edited.
export const largest_preview = 64 * 1024;
// An input the page runs on every edit: such a run takes about a
// millisecond.  A longer one is run by Run, and marked stale till then.
export const largest_quick = 64 * 1024;
// An input a link carries: browsers cap an address's length.
export const largest_link = 64 * 1024;

// A task's folder: its input as bytes (and as text while the text area
// edits it), whether the input file is there at all, and an earlier output
// file or null.  `version` counts its changes, so a result knows whether
// it is of the folder as it is now.
export function new_folder(example) {
  return {
    bytes: example,
    text: editable_text(example, "crlf"),
    line_end: "crlf",
    origin: null, // a loaded file's name, "the link", a job folder's name
    refused: "", // the last characters typed that have no byte
    edited: false,
    missing: false,
    earlier: null,
    version: 0,
  };
}

// Takes a file's bytes as the input, exactly.  Its text is editable when
// it is not too long, and an edit keeps the file's own line ends; a file
// whose lines end both ways is given CR LF by an edit, which
// `line_end_change` says.
export function take_file(folder, bytes, origin) {
  const ends = line_ends(bytes);
  folder.bytes = bytes;
  folder.line_end = ends === "lf" ? "lf" : ends === "crlf" || ends === "mixed" ? "crlf" : folder.line_end;
  folder.text = bytes.length <= largest_text ? editable_text(bytes, folder.line_end) : null;
  folder.origin = origin;
  folder.edited = false;
  folder.mixed = ends === "mixed";
  folder.refused = "";
  folder.missing = false;
  folder.version++;
}

// The text area's text as the input, with the folder's line ends.
// Returns the characters left out as having no byte ("" for none).
export function take_text(folder, text) {
  const { bytes, refused } = text_bytes(text, folder.line_end);
  folder.bytes = bytes;
  folder.text = refused === "" ? text : [...text].filter((ch) => ch.codePointAt(0) <= 0xff).join("");
  folder.edited = true;
  folder.mixed = false;
  if (refused !== "") folder.refused = refused;
  folder.version++;
  return refused;
}

// The line ends that an edit gives, applied to the text at once.
export function set_line_end(folder, line_end) {
  folder.line_end = line_end;
  if (folder.text !== null) take_text(folder, folder.text);
}

export function set_missing(folder, missing) {
  folder.missing = missing;
  folder.version++;
}

export function set_earlier(folder, bytes) {
  folder.earlier = bytes;
  folder.version++;
}

// The files of the folder as the program finds them.
export function folder_files(folder, program) {
  const files = new Map();
  if (!folder.missing) files.set(program.input, folder.bytes);
  if (folder.earlier !== null) files.set(program.output, folder.earlier);
  return files;
}

// The size of the case a link carries: the input file's bytes (none for a
// folder without it) and the earlier output file's.
const case_size = (folder) => (folder.missing ? 0 : folder.bytes.length) + (folder.earlier?.length ?? 0);

// Whether a link carries the case whole.
export const link_fits = (folder) => case_size(folder) <= largest_link;

// The address's fragment for a case: program=NAME&length=N&input=BASE64URL,
// with missing=1 for a folder without its input file and earlier=BASE64URL
// for an earlier output file.  The length lets a cut link be told from a
// whole one.  A case too long for a link is program=NAME&too_long=SIZE, so
// that the page opened again by it says what it lacks rather than show an
// empty input.  A fragment is never sent to a server.
export function case_fragment(program, folder) {
  if (!link_fits(folder)) return new URLSearchParams({ program, too_long: String(case_size(folder)) }).toString();
  const fields = { program };
  if (folder.missing) fields.missing = "1";
  else {
    fields.length = String(folder.bytes.length);
    fields.input = to_base64url(folder.bytes);
  }
  if (folder.earlier !== null) fields.earlier = to_base64url(folder.earlier);
  return new URLSearchParams(fields).toString();
}

// A case read from a fragment: { program, bytes, missing, earlier }, or
// { error } saying what is wrong with it, with the program too when the
// link names one of `names`; null for no case at all.
export function read_fragment(fragment, names) {
  if (fragment === "") return null;
  const fields = new URLSearchParams(fragment);
  const program = fields.get("program");
  if (program === null) return { error: "The link names no program." };
  if (!names.includes(program)) {
    return { error: `The link names a program "${shown_name(program)}" that this page does not have.` };
  }
  const missing = fields.get("missing") === "1";
  if (fields.has("too_long")) {
    return {
      program,
      error:
        `The link names ${program} and a case of ${shown_name(fields.get("too_long"))} bytes, which it does not carry: ` +
        `a link carries at most ${largest_link}.`,
    };
  }
  if (!missing && !fields.has("input")) {
    return {
      program,
      error: `The link names ${program} but carries no input: it has neither input= nor missing=1.`,
    };
  }
  let bytes = new Uint8Array();
  let earlier = null;
  try {
    if (!missing) bytes = from_base64url(fields.get("input"));
    if (fields.has("earlier")) earlier = from_base64url(fields.get("earlier"));
  } catch {
    return { program, error: "The link's input is damaged: it is not Base64." };
  }
  const length = fields.get("length");
  if (!missing && length !== null && String(bytes.length) !== length) {
    return {
      program,
      error: `The link's input is damaged: it holds ${bytes.length} bytes of ${shown_name(length)}; the link was cut short.`,
    };
  }
  return { program, bytes, missing, earlier };
}
