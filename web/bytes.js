// Bytes and the text a person types or reads.  A task file is bytes, not
// text, and the page keeps one rule for them everywhere, typed, pasted,
// shown or carried in a link: byte N is the character U+00NN (Latin-1), so
// a file shown and taken back is the same file.  A character beyond U+00FF
// has no byte of its own and is not taken.

const CR = 0x0d;
const LF = 0x0a;
const CTRL_Z = 0x1a;
const DEL = 0x7f;

// The bytes of typed text, whose line ends are LF, as a text area gives
// them; with `line_end` "crlf" each becomes CR LF.  Returns { bytes,
// refused }: refused is the text's characters beyond U+00FF, which are left
// out, "" when there are none.
export function text_bytes(text, line_end) {
  const crlf = line_end === "crlf";
  let length = text.length;
  if (crlf) {
    for (let at = 0; at < text.length; at++) {
      if (text.charCodeAt(at) === LF) length++;
    }
  }
  const bytes = new Uint8Array(length);
  let refused = "";
  let to = 0;
  for (let at = 0; at < text.length; at++) {
    const code = text.charCodeAt(at);
    if (code === LF && crlf) {
      bytes[to++] = CR;
      bytes[to++] = LF;
    } else if (code <= 0xff) {
      bytes[to++] = code;
    } else {
      refused += text[at];
    }
  }
  return { bytes: refused === "" ? bytes : bytes.slice(0, to), refused };
}

// The text of bytes, one character each, by the same rule.
export function bytes_text(bytes) {
  const piece = 8192; // fromCharCode takes its arguments on the stack
  let text = "";
  for (let at = 0; at < bytes.length; at += piece) {
    text += String.fromCharCode(...bytes.subarray(at, at + piece));
  }
  return text;
}

// How a file's lines end: "crlf" when every LF follows a CR and every CR
// comes before an LF, "lf" when there is an LF and no CR, "none" without
// either, and otherwise "mixed".
export function line_ends(bytes) {
  let pairs = 0;
  let lone_lf = 0;
  let lone_cr = 0;
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] === CR) {
      if (bytes[at + 1] === LF) {
        pairs++;
        at++;
      } else {
        lone_cr++;
      }
    } else if (bytes[at] === LF) {
      lone_lf++;
    }
  }
  if (pairs === 0 && lone_lf === 0 && lone_cr === 0) return "none";
  if (lone_cr === 0 && lone_lf === 0) return "crlf";
  if (pairs === 0 && lone_cr === 0) return "lf";
  return "mixed";
}

// The text a text area shows of a file's bytes: with "crlf" line ends each
// CR LF is one line end, as typing gives it back.
export function editable_text(bytes, line_end) {
  const text = bytes_text(bytes);
  return line_end === "crlf" ? text.replace(/\r\n/g, "\n") : text;
}

const control_names = new Map([
  [0x00, "NUL"],
  [0x09, "TAB"],
  [LF, "LF"],
  [CR, "CR"],
  [CTRL_Z, "^Z"],
  [0x1b, "ESC"],
  [DEL, "DEL"],
]);

export const hex = (value, digits = 2) =>
  value.toString(16).toUpperCase().padStart(digits, "0");

// The byte view: lines that each begin at an offset (hexadecimal, as a
// dump shows it) and end after an LF.  In a line, runs of printable ASCII
// are text, and every other byte a named mark of its own (CR, LF, ^Z, DEL,
// other control bytes as ^X, bytes above 127 as their hex value).  Returns
// a list of lines { offset, parts }, each part { text } or { mark, title }.
export function byte_lines(bytes) {
  const lines = [];
  let line = { offset: 0, parts: [] };
  let run = "";
  for (let at = 0; at < bytes.length; at++) {
    const byte = bytes[at];
    if (byte >= 0x20 && byte < DEL) {
      run += String.fromCharCode(byte);
      continue;
    }
    if (run !== "") line.parts.push({ text: run });
    run = "";
    let mark = control_names.get(byte);
    if (mark === undefined) {
      mark = byte < 0x20 ? `^${String.fromCharCode(byte + 0x40)}` : hex(byte);
    }
    line.parts.push({ mark, title: `byte ${hex(byte)} at offset ${hex(at, 4)}` });
    if (byte === LF) {
      lines.push(line);
      line = { offset: at + 1, parts: [] };
    }
  }
  if (run !== "") line.parts.push({ text: run });
  if (line.parts.length > 0 || lines.length === 0) lines.push(line);
  return lines;
}

// Base64 in its URL-safe form without padding, as the page's address
// carries an input.  from_base64url throws on a character outside the
// alphabet or a length no Base64 text has.
export function from_base64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
    throw new Error("not Base64");
  }
  return from_base64(text.replace(/-/g, "+").replace(/_/g, "/"));
}

export function to_base64url(bytes) {
  return btoa(bytes_text(bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

// Base64 as the module data is written: by the browser's own decoder
// where it has one.
export function from_base64(text) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

// A name as a message shows it: one longer than `most` characters cut
// there, with its whole length given, so that a message stays a line or
// two however long the name of a file, a folder or a program it quotes.
export function shown_name(name, most = 60) {
  const chars = [...name];
  return chars.length <= most ? name : `${chars.slice(0, most).join("")}… (${chars.length} characters)`;
}

// Where the bytes of an input stand in the editor that shows them.  The
// editor holds editable_text(bytes, "crlf") when `crlf`, and otherwise the
// bytes as they are, one character each; CodeMirror counts each line break
// in it, CR LF, CR or LF, as one position.  So a CR LF of the bytes is one
// position, and with `crlf` a CR before a CR LF shares it too (the text
// holds CR and LF there, one break).  Returns the position of the byte at
// an offset (or of the end, at bytes.length) and the first byte at a
// position, each by a binary search over the bytes that share the
// position of the byte before them, of which there is one a line or so.
export function editor_places(bytes, crlf) {
  const joined = [];
  for (let at = 0; at < bytes.length; at++) {
    if (bytes[at] !== CR) continue;
    if (bytes[at + 1] === LF) {
      joined.push(at + 1);
      at++;
    } else if (crlf && bytes[at + 1] === CR && bytes[at + 2] === LF) {
      joined.push(at + 1, at + 2);
      at += 2;
    }
  }
  // How many joined bytes stand at or before `offset`.
  const joined_to = (offset) => {
    let low = 0;
    let high = joined.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (joined[mid] <= offset) low = mid + 1;
      else high = mid;
    }
    return low;
  };
  const position = (offset) => offset - joined_to(offset);
  const offset = (wanted) => {
    let low = 0;
    let high = bytes.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (position(mid) < wanted) low = mid + 1;
      else high = mid;
    }
    return low;
  };
  return { position, offset, length: bytes.length };
}
