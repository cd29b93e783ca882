// A worker of the jobs mode: it takes the program's compiled module once,
// then batches of job folders, runs the program in each (jobs.js's
// run_job) on the one memory it keeps, and sends the results back, the
// folders' files moved rather than copied.  The page runs as many as the machine has processors, so
// that many jobs take the time of their share, and stays responsive.

import { run_job } from "./jobs.js";

let module = null;
let memory = null;

self.onmessage = ({ data }) => {
  if (data.program !== undefined) {
    module = data.program.module;
    memory = new WebAssembly.Memory({ initial: data.program.pages });
    return;
  }
  const results = data.files.map((files) => run_job(module, files, memory));
  const moved = [];
  for (const result of results) {
    for (const bytes of result.files.values()) moved.push(bytes.buffer);
  }
  self.postMessage({ first: data.first, results }, moved);
};
