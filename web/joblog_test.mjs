// The joblog's rules on both sides: the runner (runner/report.cc) and the
// page's jobs mode (jobs.js) write the same bytes for the same folder names.
// Each name goes to `sisval run --joblog` of NATIVE_BUILD as its list of
// folders, none of which is there, and the runner's line is then written
// again by jobs.js from the name and the line's other fields: the two must
// be the same bytes, the escapes of backslash, TAB, LF, CR and NUL and the
// UTF-8 of every character from U+0080 to U+00FF included.
//   node web/joblog_test.mjs NATIVE_BUILD

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { joblog } from "./jobs.js";

const [build] = process.argv.slice(2);
if (!build) {
  console.error("usage: node web/joblog_test.mjs NATIVE_BUILD");
  process.exit(2);
}
const runner = resolve(build, "runner", "sisval");

let high = "";
for (let c = 0x80; c <= 0xff; c++) high += String.fromCharCode(c);
const names = [
  "jobs/a",
  "jobs/tab\there",
  "jobs/line\nend",
  "jobs/cr\rlf\r\n",
  "jobs/back\\slash\\t",
  "jobs/nul\0here",
  `jobs/${high}`,
  "jobs/<b>&amp;</b>",
  "jobs/all \\\t\n\r<&\u00e9",
  // A list by lines gives a name with a NUL, and so none with an LF.
  "jobs/all but LF \\\t\r\0<&\u00e9",
];

const scratch = resolve(build, "tests", "scratch");
mkdirSync(scratch, { recursive: true });
const dir = mkdtempSync(join(scratch, "joblog_both-"));
try {
  for (const name of names) {
    // A list of one folder: NUL-separated, or by lines for a name that
    // holds a NUL, which has no LF.
    const nul = name.includes("\0");
    const list = Buffer.from(nul ? `${name}\n` : `${name}\0`, "utf8");
    const log = join(dir, "joblog");
    rmSync(log, { force: true });
    const args = ["run", ...(nul ? [] : ["-0"]), "--joblog", log, "brisel"];
    const run = spawnSync(runner, args, { cwd: dir, input: list });
    assert.equal(run.status, 1, `${JSON.stringify(name)}: the runner's status, ${run.stderr}`);
    const written = readFileSync(log);
    const fields = written.toString("latin1").replace(/\n$/, "").split("\t");
    assert.equal(fields.length, 4, `${JSON.stringify(name)}: the runner's line ${JSON.stringify(fields)}`);
    const [, status, failure, seconds] = fields;
    const page = Buffer.from(
      joblog([{ folder: name, status: Number(status), failure: Buffer.from(failure, "latin1").toString("utf8"), seconds: Number(seconds) }]),
      "utf8",
    );
    assert.deepEqual(page, written, `${JSON.stringify(name)}: the page's joblog line against the runner's`);
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log(`ok: ${names.length} folder names, the same joblog bytes from the runner and the page`);
