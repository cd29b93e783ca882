// Runs one of the programs, compiled to WebAssembly, over an in-memory
// folder: the files go in as bytes, and the folder's files, the exit status
// and the standard output come back as bytes.  Nothing here knows of the
// page.  The system interface is @bjorn3/browser_wasi_shim's.

import {
  WASI,
  File,
  Directory,
  OpenFile,
  ConsoleStdout,
  PreopenDirectory,
  wasi as wasi_defs,
} from "@bjorn3/browser_wasi_shim";

const { ERRNO_BADF } = wasi_defs;

// `bytes` made `length` long: a view of its own buffer when that has room,
// or of a new one twice as long.
function lengthened(bytes, length) {
  if (bytes.byteOffset === 0 && length <= bytes.buffer.byteLength) {
    return new Uint8Array(bytes.buffer, 0, length);
  }
  const room = new Uint8Array(Math.max(length, 2 * bytes.byteLength, 4096));
  room.set(bytes);
  return room.subarray(0, length);
}

// The shim's OpenFile copies the whole file into a new array at every write
// that makes it longer, so that the 128-byte blocks of a 78 KB explanation
// copied some 24 MB.  Here a file grows into room kept behind its bytes:
// its data stays a view of exactly its length, as the shim reads it.
OpenFile.prototype.fd_write = function fd_write(data) {
  if (this.file.readonly) return { ret: ERRNO_BADF, nwritten: 0 };
  const at = Number(this.file_pos);
  this.file.data = lengthened(this.file.data, Math.max(at + data.byteLength, this.file.data.byteLength));
  this.file.data.set(data, at);
  this.file_pos += BigInt(data.byteLength);
  return { ret: 0, nwritten: data.byteLength };
};

// Joins the pieces a stream received into one array.
function joined(pieces) {
  let length = 0;
  for (const piece of pieces) length += piece.length;
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

// The shim's inodes of a folder: a Uint8Array is a file, a Map a folder.
function inodes(files) {
  const contents = new Map();
  for (const [name, value] of files) {
    contents.set(name, value instanceof Map ? new Directory(inodes(value)) : new File(value));
  }
  return contents;
}

// Runs `module` (a compiled WebAssembly.Module) as a program with no
// arguments, in a folder that holds `files` (a Map of name to Uint8Array,
// or to a Map for a folder within) and is its current directory, ".".
// The module's memory is `memory`, which it imports as "env" "memory": a
// new one, or one an earlier run had, cleared here to the zeros a new one
// holds.
// Returns
//   { status, stdout, stderr, files, error }
// where files is the folder's files afterwards (name to Uint8Array; its
// folders are left out) and error is null, or a message when the module
// trapped or the system interface failed; status is then null.
export function run_program(module, files, memory) {
  new Uint8Array(memory.buffer).fill(0);
  const folder = new PreopenDirectory(".", inodes(files));
  const stdout = [];
  const stderr = [];
  const fds = [
    new OpenFile(new File([])),
    new ConsoleStdout((bytes) => stdout.push(bytes.slice())),
    new ConsoleStdout((bytes) => stderr.push(bytes.slice())),
    folder,
  ];
  const wasi = new WASI([], [], fds, { debug: false });
  let status = null;
  let error = null;
  try {
    const instance = new WebAssembly.Instance(module, {
      wasi_snapshot_preview1: wasi.wasiImport,
      env: { memory },
    });
    status = wasi.start(instance);
  } catch (caught) {
    // A trap is a WebAssembly.RuntimeError, whose text is "RuntimeError:
    // unreachable" and the like; the shim throws plain strings for calls it
    // does not have.
    error = String(caught);
  }
  const after = new Map();
  for (const [name, inode] of folder.dir.contents) {
    if (inode instanceof File) after.set(name, inode.data.slice());
  }
  return {
    status,
    stdout: joined(stdout),
    stderr: joined(stderr),
    files: after,
    error,
  };
}
