// jobs.js under Node, without a browser: which folders of a tree are the
// jobs, and the joblog's lines.  The runs themselves, against the native
// programs, are the page test's.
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
// decimals; a folder's backslash, TAB, LF and CR escaped.
assert.equal(
  joblog([
    { folder: "jobs/a", status: 0, failure: "", seconds: 0.0001234 },
    { folder: "jobs/t\tb\\c\nd\re", status: 106, failure: "Runtime error 106 at 0000:001B.", seconds: 1.5 },
  ]),
  "jobs/a\t0\t\t0.000123\n" + "jobs/t\\tb\\\\c\\nd\\re\t106\tRuntime error 106 at 0000:001B.\t1.500000\n",
  "the joblog's lines",
);
console.log("ok: the joblog's lines and escapes");
