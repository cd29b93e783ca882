// Many jobs at once: a folder of job folders (chosen, dropped or a zip) is
// run as `sisval run TOOL FOLDER...` runs it, one program run in each job
// folder, and comes back as the folders after the run and a joblog of the
// runner's format.  Nothing here knows of the page; a zip is read and
// written by zip.js.

import { run_program } from "./run.js";
import { bytes_text, shown_name } from "./bytes.js";

// The status of a job whose program did not finish (a trap, or a call the
// system interface lacks): 1, which no program gives, as for a launcher's
// own failure.
export const no_finish = 1;

// A path's parts, without "." parts and leading or doubled "/".  Throws on
// "..": a job's files stay inside its folder.
function parts_of(path) {
  const parts = path.split("/").filter((part) => part !== "" && part !== ".");
  if (parts.includes("..")) throw new Error(`${shown_name(path)}: a path may not go up with ".."`);
  return parts;
}

// The jobs of a tree of entries ({ path, bytes }, bytes null for a
// folder): the folders directly under its top, where the top is the one
// folder that holds everything when there is such a folder with folders
// in it ("jobs" of jobs/a/brisel.sis), and otherwise the tree's root.
// Returns { entries, jobs }: entries with their paths made plain, and the
// jobs in the order of their paths, each { folder, files }, files a Map
// of name to bytes, or to a Map for a folder within.
export function find_jobs(given) {
  const entries = given.map((entry) => ({
    path: parts_of(entry.path).join("/"),
    bytes: entry.bytes,
  }));
  const folders = new Set();
  for (const { path, bytes } of entries) {
    const parts = path.split("/");
    const depth = bytes === null ? parts.length : parts.length - 1;
    for (let end = 1; end <= depth; end++) folders.add(parts.slice(0, end).join("/"));
  }
  folders.delete("");
  const firsts = new Set(entries.map(({ path }) => path.split("/")[0]));
  let top = "";
  if (firsts.size === 1) {
    const [only] = firsts;
    if ([...folders].some((folder) => folder.startsWith(`${only}/`))) top = only;
  }
  const inside = top === "" ? 1 : 2;
  const jobs = new Map();
  for (const folder of folders) {
    const parts = folder.split("/");
    if (parts.length === inside && (top === "" || parts[0] === top)) {
      jobs.set(folder, { folder, files: new Map() });
    }
  }
  for (const { path, bytes } of entries) {
    const parts = path.split("/");
    const job = jobs.get(parts.slice(0, inside).join("/"));
    if (job === undefined || parts.length === inside) continue;
    let files = job.files;
    for (const part of parts.slice(inside, -1)) {
      if (!(files.get(part) instanceof Map)) files.set(part, new Map());
      files = files.get(part);
    }
    const name = parts[parts.length - 1];
    if (bytes === null) {
      if (!files.has(name)) files.set(name, new Map());
    } else {
      files.set(name, bytes);
    }
  }
  const ordered = [...jobs.values()].sort((a, b) =>
    a.folder < b.folder ? -1 : a.folder > b.folder ? 1 : 0,
  );
  return { entries, jobs: ordered };
}

// One job: `module` run in the job's folder, on `memory` (run.js).
// Returns { status, failure,
// seconds, files }, files the folder's files afterwards and failure the
// failure line without its CR LF ("" for status 0), or the message of a
// run that did not finish.
export function run_job(module, files, memory) {
  const started = performance.now();
  const run = run_program(module, files, memory);
  const seconds = (performance.now() - started) / 1000;
  const finished = run.error === null;
  return {
    status: finished ? run.status : no_finish,
    failure: finished ? bytes_text(run.stdout).replace(/\r\n$/, "") : run.error,
    seconds,
    files: run.files,
  };
}

// Runs `program` ({ module, pages }: the compiled module and its memory's
// first size) in every job's folder, the jobs handed out in batches to
// `workers` (each a Worker running jobs_worker.js, or anything that
// answers its messages alike), and calls `progress(done, total)` as
// batches come back.  Returns the results in the jobs' order, each
// { folder, status, failure, seconds, before, files }, before the job's
// files as they went in.  A worker that fails ends the run with its
// message, and so does `signal` (an AbortSignal) when it aborts.
export function run_jobs(program, jobs, workers, progress, signal) {
  const results = new Array(jobs.length);
  // Batches small enough that the workers finish together and the bar
  // moves, large enough that a message costs little beside its jobs.
  const size = Math.max(8, Math.min(500, Math.ceil(jobs.length / (workers.length * 6))));
  let next = 0;
  let done = 0;
  return new Promise((resolve, reject) => {
    const hand_out = (worker) => {
      if (next >= jobs.length) return;
      const first = next;
      next = Math.min(jobs.length, next + size);
      worker.postMessage({ first, files: jobs.slice(first, next).map((job) => job.files) });
    };
    for (const worker of workers) {
      worker.onmessage = ({ data }) => {
        for (const [i, result] of data.results.entries()) {
          const job = jobs[data.first + i];
          results[data.first + i] = { folder: job.folder, ...result, before: job.files };
        }
        done += data.results.length;
        progress(done, jobs.length);
        if (done === jobs.length) resolve(results);
        else hand_out(worker);
      };
      worker.onerror = (event) => {
        event.preventDefault?.();
        reject(new Error(event.message || "a worker of the jobs failed"));
      };
      worker.postMessage({ program });
      hand_out(worker);
    }
    signal?.addEventListener("abort", () => reject(new Error("a later run took its place")));
    if (jobs.length === 0) resolve(results);
  });
}

// A folder's name as the joblog writes it, by the runner's rules
// (runner/report.h): backslash, TAB, LF, CR and NUL as \\ \t \n \r \0, so
// that a line is always one job's, and every other character as it is.
const escapes = { "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r", "\0": "\\0" };
export const joblog_folder = (folder) => folder.replace(/[\\\t\n\r\0]/g, (ch) => escapes[ch]);

// The joblog of `sisval run --joblog`: a line a job, FOLDER TAB STATUS TAB
// FAILURE-LINE TAB SECONDS (six decimals) LF, no header.
export function joblog(results) {
  return results
    .map(
      (r) =>
        `${joblog_folder(r.folder)}\t${r.status}\t${r.status === 0 ? "" : r.failure}\t` +
        `${r.seconds.toFixed(6)}\n`,
    )
    .join("");
}

// The files of the zip of the folders after the run, [path, bytes] each
// (a folder's path ends in "/", with no bytes): every entry as it came, a
// job folder's files as the run left them, and the joblog beside the top
// folder as `log_name`.
export function result_files(entries, results, log_name) {
  const files = [];
  const done = new Map(results.map((r) => [r.folder, r]));
  for (const { path, bytes } of entries) {
    // A file directly in a job folder is written as the run left it, below.
    const folder = path.split("/").slice(0, -1).join("/");
    if (bytes !== null && done.has(folder)) continue;
    if (bytes === null) files.push([`${path}/`, new Uint8Array()]);
    else files.push([path, bytes]);
  }
  for (const r of results) {
    files.push([`${r.folder}/`, new Uint8Array()]);
    for (const [name, bytes] of r.files) files.push([`${r.folder}/${name}`, bytes]);
  }
  files.push([log_name, new TextEncoder().encode(joblog(results))]);
  return files;
}
