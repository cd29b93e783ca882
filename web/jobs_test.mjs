// jobs.js and zip.js under Node, without a browser: which folders of a
// tree are the jobs, the joblog's lines, and how a zip's names, sizes and
// damage are read.  The runs themselves, against the native programs, are
// the page test's.
//   node web/jobs_test.mjs

import assert from "node:assert/strict";
import { find_jobs, joblog } from "./jobs.js";

const file = (path) => ({ path, bytes: new Uint8Array([0x31]) });
const folder = (path) => ({ path, bytes: null });

const cases = [
  {
    name: "one top folder with job folders in it: its folders are the jobs",
    tree: [folder("jobs"), file("jobs/a/x.sis"), folder("jobs/b"), file("jobs/notes.txt")],
    jobs: ["jobs/a", "jobs/b"],
  },
  {
    name: "job folders at the root, as a zip made inside the top folder",
    tree: [file("a/x.sis"), file("b/x.sis"), file("readme.txt")],
    jobs: ["a", "b"],
  },
  {
    name: "a single folder of files only is a job of its own",
    tree: [file("a/x.sis"), file("a/x.val")],
    jobs: ["a"],
  },
  {
    name: "paths with ./ and doubled slashes are the same folders",
    tree: [file("./jobs//a/x.sis"), file("jobs/b/x.sis")],
    jobs: ["jobs/a", "jobs/b"],
  },
  {
    name: "a folder inside a job is the job's, not a job",
    tree: [file("jobs/a/sub/x.sis"), file("jobs/b/x.sis")],
    jobs: ["jobs/a", "jobs/b"],
  },
];

for (const c of cases) {
  const { jobs } = find_jobs(c.tree);
  assert.deepEqual(
    jobs.map((job) => job.folder),
    c.jobs,
    c.name,
  );
  console.log(`ok: ${c.name}`);
}

// A job's files, its folders within as Maps.
{
  const { jobs } = find_jobs([file("jobs/a/x.sis"), file("jobs/a/sub/y"), folder("jobs/a/empty"), file("jobs/b/x.sis")]);
  const files = jobs[0].files;
  assert.deepEqual([...files.keys()].sort(), ["empty", "sub", "x.sis"], "job a's names");
  assert.ok(files.get("sub") instanceof Map && files.get("sub").has("y"), "a folder within holds its file");
  assert.ok(files.get("empty") instanceof Map && files.get("empty").size === 0, "an empty folder within");
  console.log("ok: a job's files and folders");
}

assert.throws(() => find_jobs([file("jobs/a/../../x.sis")]), /\.\./, "a path that goes up is refused");
console.log("ok: a path that goes up is refused");

// The joblog: folder, status, failure line (empty for 0), seconds with six
// decimals; a folder's backslash, TAB, LF, CR and NUL escaped.
assert.equal(
  joblog([
    { folder: "jobs/a", status: 0, failure: "", seconds: 0.0001234 },
    { folder: "jobs/t\tb\\c\nd\re\0f", status: 106, failure: "Runtime error 106 at 0000:001B.", seconds: 1.5 },
  ]),
  "jobs/a\t0\t\t0.000123\n" + "jobs/t\\tb\\\\c\\nd\\re\\0f\t106\tRuntime error 106 at 0000:001B.\t1.500000\n",
  "the joblog's lines",
);
console.log("ok: the joblog's lines and escapes");

// zip.js: a zip's names by their flag, its sizes checked before anything
// is unpacked, and a stream that gives another size than its directory
// says taken for damage.
{
  const { zipSync } = await import("fflate");
  const { zip_entries, ZipError, cp437_text } = await import("./zip.js");
  assert.equal(cp437_text(Uint8Array.from([0x41, 0x81, 0xe1, 0xff])), "Aüß\u00a0", "code page 437's bytes");
  const packed = (entries, level = 6) => Buffer.from(zipSync(entries, { level }));
  // Every directory entry's field at `offset` set to `value`, 4 bytes.
  const patched = (data, offset, value) => {
    for (let at = data.indexOf("PK\x01\x02"); at >= 0; at = data.indexOf("PK\x01\x02", at + 1)) data.writeUInt32LE(value, at + offset);
    return data;
  };
  const text = new TextEncoder().encode("2000 3 1\r\n".repeat(100));
  const cases = [
    { name: "a name flagged UTF-8 is read so", zip: packed({ "jobs/über/x": text }), paths: ["jobs/über/x"] },
    { name: "entries within the limit", zip: packed({ a: text, b: text }), largest: 2000, paths: ["a", "b"] },
    { name: "an entry over the limit", zip: packed({ a: text }), largest: 999, error: /unpacks to 1000 bytes, over the 999/ },
    { name: "entries over the limit together", zip: packed({ a: text, b: text }), largest: 1999, error: /2000 bytes in all/ },
    { name: "a deflated entry whose directory says it is shorter", zip: patched(packed({ a: text }), 24, 999), error: /another size/ },
    { name: "a deflated entry whose directory says it is longer", zip: patched(packed({ a: text }), 24, 1001), error: /another size/ },
    { name: "a stored entry whose sizes disagree", zip: patched(packed({ a: text }, 0), 24, 999), error: /sizes disagree/ },
    { name: "not a zip", zip: Buffer.from("not a zip at all, only text".repeat(3)), error: /not a zip/ },
  ];
  for (const c of cases) {
    if (c.error) {
      assert.throws(() => zip_entries(c.zip, c.largest ?? 1 << 20), (e) => e instanceof ZipError && c.error.test(e.message), c.name);
    } else {
      assert.deepEqual(zip_entries(c.zip, c.largest ?? 1 << 20).map((e) => e.path), c.paths, c.name);
    }
    console.log(`ok: zip: ${c.name}`);
  }
  // A name without the flag, its bytes in code page 437.
  const dos = packed({ "jobs/Xber/x": text });
  for (let at = dos.indexOf("jobs/Xber/"); at >= 0; at = dos.indexOf("jobs/Xber/", at + 1)) dos[at + 5] = 0x81;
  assert.deepEqual(zip_entries(dos, 1 << 20).map((e) => e.path), ["jobs/über/x"], "a name in code page 437");
  console.log("ok: zip: a name without the UTF-8 flag is read in code page 437");
}

// The result zip of more jobs than a plain zip's end record counts: 25,000
// jobs of two files each and their folders, 75,001 entries, all read back.
{
  const { unzipSync } = await import("fflate");
  const { result_files } = await import("./jobs.js");
  const { zip_entries, stored_zip } = await import("./zip.js");
  const one = new Uint8Array([0x31]);
  const results = Array.from({ length: 25000 }, (_, i) => ({
    folder: `jobs/${i}`,
    status: 0,
    failure: "",
    seconds: 0,
    files: new Map([
      ["x.sis", one],
      ["x.val", one],
    ]),
  }));
  const zip = stored_zip(result_files([], results, "joblog"));
  assert.equal(Object.keys(unzipSync(zip)).length, 75001, "fflate reads back every entry");
  assert.equal(zip_entries(zip, 1 << 26).length, 75001, "zip.js reads back every entry");
  console.log("ok: a result zip of 75,001 entries is read back whole");
}
