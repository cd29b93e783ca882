// Bytes and the text a person types or reads.  A task file is bytes, not
// text: bytes 0 to 255 show as the characters of the same number (so a file
// shown and taken back is the same file), and a typed character beyond 255
// goes in as its UTF-8 bytes.

const CR = 0x0d;
const LF = 0x0a;
const CTRL_Z = 0x1a;

// The bytes of typed text.  The text's line ends are LF, as a textarea
// gives them; with `crlf` each becomes CR LF.
export function text_bytes(text, crlf) {
  const bytes = [];
  const utf8 = new TextEncoder();
  for (const ch of text) {
    const code = ch.codePointAt(0);
    if (code === LF && crlf) bytes.push(CR, LF);
    else if (code <= 0xff) bytes.push(code);
    else bytes.push(...utf8.encode(ch));
  }
  return Uint8Array.from(bytes);
}

// The text of bytes, one character each, for a textarea or a pre.
export function bytes_text(bytes) {
  let text = "";
  for (let at = 0; at < bytes.length; at += 8192) {
    text += String.fromCharCode(...bytes.subarray(at, at + 8192));
  }
  return text;
}

const control_names = new Map([
  [0x00, "NUL"],
  [0x09, "TAB"],
  [LF, "LF"],
  [CR, "CR"],
  [CTRL_Z, "^Z"],
  [0x1b, "ESC"],
  [0x7f, "DEL"],
]);

const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, "0");

// The byte view: runs of printable bytes as text, and every other byte as a
// named mark of its own (CR, LF, ^Z, other control bytes as ^X, bytes above
// 127 as their hex value), a line break after each LF.  Returns a list of
// { text } and { mark, title, newline } parts for the page to draw.
export function byte_parts(bytes) {
  const parts = [];
  let run = "";
  for (const byte of bytes) {
    if (byte >= 0x20 && byte < 0x7f) {
      run += String.fromCharCode(byte);
      continue;
    }
    if (run !== "") parts.push({ text: run });
    run = "";
    let mark = control_names.get(byte);
    if (mark === undefined) {
      mark = byte < 0x20 ? `^${String.fromCharCode(byte + 0x40)}` : hex(byte);
    }
    parts.push({ mark, title: `byte ${hex(byte)}`, newline: byte === LF });
  }
  if (run !== "") parts.push({ text: run });
  return parts;
}

// Base64 as the module data is written, and its URL-safe form without
// padding, as the page's address carries an input.
export function from_base64(text) {
  const standard = text.replace(/-/g, "+").replace(/_/g, "/");
  const binary = atob(standard);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

export function to_base64url(bytes) {
  return btoa(bytes_text(bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}
