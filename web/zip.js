// The zips of the jobs mode, read and written.  The directory at a zip's
// end is read here, so that every entry's size is known, and checked
// against the page's limit, before anything is unpacked, and each name is
// decoded as its entry's flag says (UTF-8, or else the DOS code page 437
// that zips are written in without it); the entries' bytes are unpacked by
// fflate's inflate, and a zip is written by fflate.  Nothing here knows of
// the page.

import { inflateSync, zipSync } from "fflate";
import { shown_name } from "./bytes.js";

// Bytes 128 to 255 of code page 437, the DOS code page of a zip's names.
const cp437 =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

export function cp437_text(bytes) {
  let text = "";
  for (const byte of bytes) text += byte < 0x80 ? String.fromCharCode(byte) : cp437[byte - 0x80];
  return text;
}

const utf8 = new TextDecoder("utf-8", { fatal: true });
const utf8_flag = 0x0800;
const encrypted_flag = 0x0001;

// A zip that cannot be read, with a message for the user.
export class ZipError extends Error {}

function reader(data) {
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const need = (at, length) => {
    if (at < 0 || at + length > data.length) throw new ZipError("it ends inside its own directory");
  };
  return {
    u16: (at) => (need(at, 2), view.getUint16(at, true)),
    u32: (at) => (need(at, 4), view.getUint32(at, true)),
    // A 64-bit field, which a zip of this page's size holds below 2^53.
    u64: (at) => (need(at, 8), view.getUint32(at, true) + view.getUint32(at + 4, true) * 2 ** 32),
    bytes: (at, length) => (need(at, length), data.subarray(at, at + length)),
  };
}

// The end of the central directory: where it starts and how many entries
// it holds, from the zip64 record when the plain one is full.
function directory_end(data, r) {
  const lowest = Math.max(0, data.length - 22 - 0xffff);
  let end = data.length - 22;
  while (end >= lowest && r.u32(end) !== 0x06054b50) end--;
  if (end < lowest) throw new ZipError("it is not a zip: it has no directory at its end");
  let count = r.u16(end + 10);
  let start = r.u32(end + 16);
  if ((count === 0xffff || start === 0xffffffff) && end >= 20 && r.u32(end - 20) === 0x07064b50) {
    const record = r.u64(end - 12);
    if (r.u32(record) !== 0x06064b50) throw new ZipError("its zip64 directory is damaged");
    count = r.u64(record + 32);
    start = r.u64(record + 48);
  }
  return { start, count };
}

// The sizes of an entry that its zip64 extra field holds in place of the
// full 32-bit fields.
function zip64_sizes(r, extra, end, entry) {
  for (let at = extra; at + 4 <= end; at += 4 + r.u16(at + 2)) {
    if (r.u16(at) !== 0x0001) continue;
    let field = at + 4;
    for (const key of ["size", "compressed", "offset"]) {
      if (entry[key] === 0xffffffff) {
        entry[key] = r.u64(field);
        field += 8;
      }
    }
  }
}

// The entries of a zip's directory, in its order: { name, folder, method,
// compressed, size, offset }, name decoded by the entry's flag.
export function zip_directory(data) {
  const r = reader(data);
  const { start, count } = directory_end(data, r);
  const entries = [];
  let at = start;
  for (let i = 0; i < count; i++) {
    if (r.u32(at) !== 0x02014b50) throw new ZipError("its directory is damaged");
    const flags = r.u16(at + 8);
    const name_length = r.u16(at + 28);
    const extra_length = r.u16(at + 30);
    const comment_length = r.u16(at + 32);
    const name_bytes = r.bytes(at + 46, name_length);
    let name;
    if (flags & utf8_flag) {
      try {
        name = utf8.decode(name_bytes);
      } catch {
        throw new ZipError(`an entry's name is marked UTF-8 and is not: ${shown_name(cp437_text(name_bytes))}`);
      }
    } else {
      name = cp437_text(name_bytes);
    }
    if (flags & encrypted_flag) throw new ZipError(`${shown_name(name)} is encrypted`);
    const entry = {
      name,
      method: r.u16(at + 10),
      compressed: r.u32(at + 20),
      size: r.u32(at + 24),
      offset: r.u32(at + 42),
    };
    const extra = at + 46 + name_length;
    zip64_sizes(r, extra, extra + extra_length, entry);
    entry.folder = name.endsWith("/");
    entries.push(entry);
    at = extra + extra_length + comment_length;
  }
  return entries;
}

// The bytes of one entry, unpacked into exactly its size: a stream that
// gives more or less than the directory says is damaged.
function entry_bytes(data, r, entry) {
  if (r.u32(entry.offset) !== 0x04034b50) throw new ZipError(`${shown_name(entry.name)}: its header is damaged`);
  const at = entry.offset + 30 + r.u16(entry.offset + 26) + r.u16(entry.offset + 28);
  const packed = r.bytes(at, entry.compressed);
  if (entry.method === 0) {
    if (entry.compressed !== entry.size) throw new ZipError(`${shown_name(entry.name)}: its sizes disagree`);
    return packed.slice();
  }
  if (entry.method !== 8) throw new ZipError(`${shown_name(entry.name)} is packed by method ${entry.method}, not deflate`);
  // Written into an array of the size the directory gives, which the
  // stream cannot grow; one of that size exactly has the whole stream.
  const out = new Uint8Array(entry.size + 1);
  let bytes;
  try {
    bytes = inflateSync(packed, { out });
  } catch (error) {
    throw new ZipError(`${shown_name(entry.name)} cannot be unpacked: ${error.message}`);
  }
  if (bytes.length !== entry.size) throw new ZipError(`${shown_name(entry.name)}: it unpacks to another size than its directory says`);
  return bytes;
}

// The entries of a zip as { path, bytes }, bytes null for a folder, after
// its directory is checked: each entry and all of them together at most
// `largest` bytes unpacked, or a ZipError saying by how much, before
// anything is unpacked.
export function zip_entries(data, largest) {
  const directory = zip_directory(data);
  let total = 0;
  for (const entry of directory) {
    if (entry.size > largest) {
      throw new ZipError(`${shown_name(entry.name)} unpacks to ${entry.size} bytes, over the ${largest} that the page takes`);
    }
    total += entry.size;
  }
  if (total > largest) {
    throw new ZipError(`its entries unpack to ${total} bytes in all, over the ${largest} that the page takes`);
  }
  const r = reader(data);
  return directory.map((entry) => ({
    path: entry.folder ? entry.name.slice(0, -1) : entry.name,
    bytes: entry.folder ? null : entry_bytes(data, r, entry),
  }));
}

// A zip of `files`, [path, bytes] each, stored, not compressed: the files
// of a jobs run are small and many, and a zip of them is quick to make.
export function stored_zip(files) {
  const tree = {};
  const mtime = new Date();
  for (const [path, bytes] of files) tree[path] = [bytes, { level: 0, mtime }];
  return with_zip64_end(zipSync(tree), Object.keys(tree).length);
}

// fflate writes a zip's count of entries in the two bytes of the plain end
// record alone, so that a zip of more than 65,535 entries (some 22,000
// jobs) read back lost most of them.  Past that count the end becomes a
// zip64 end record and its locator, then a plain end record that sends a
// reader to them; the directory's size and place, in the plain record's
// later fields, fflate writes whole.
function with_zip64_end(zip, count) {
  if (count <= 0xffff) return zip;
  const end = zip.length - 22;
  const plain = new DataView(zip.buffer, zip.byteOffset + end, 22);
  const directory_size = plain.getUint32(12, true);
  const directory_at = plain.getUint32(16, true);
  const out = new Uint8Array(end + 56 + 20 + 22);
  out.set(zip.subarray(0, end));
  const view = new DataView(out.buffer);
  const u64 = (at, value) => {
    view.setUint32(at, value % 2 ** 32, true);
    view.setUint32(at + 4, Math.floor(value / 2 ** 32), true);
  };
  view.setUint32(end, 0x06064b50, true);
  u64(end + 4, 44);
  view.setUint16(end + 12, 45, true);
  view.setUint16(end + 14, 45, true);
  u64(end + 24, count);
  u64(end + 32, count);
  u64(end + 40, directory_size);
  u64(end + 48, directory_at);
  const locator = end + 56;
  view.setUint32(locator, 0x07064b50, true);
  u64(locator + 8, end);
  view.setUint32(locator + 16, 1, true);
  const last = locator + 20;
  view.setUint32(last, 0x06054b50, true);
  view.setUint16(last + 8, 0xffff, true);
  view.setUint16(last + 10, 0xffff, true);
  view.setUint32(last + 12, directory_size, true);
  view.setUint32(last + 16, directory_at, true);
  return out;
}
