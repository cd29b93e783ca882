// The jobs mode on the whole-program tables' kept cases: each tool's
// folders in a zip come back as the native runs leave them.

import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { unzipSync, zipSync } from "fflate";
import { bytes, cases, check, chooser_by, kept_cases, latin1, open, page_url, programs, run, same_bytes, saved, scratch, section, select, wait_for } from "./common.mjs";

// --- the kept cases and the generated ones

// A kept case: KEPT/SUITE.TEST/NNN-NAME/ with case.txt ("FIELD: VALUE"
// lines), before/ and after/ (the folder), status ("exit N") and stdout.
function kept_folder_files(folder) {
  const files = new Map();
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.isFile()) files.set(entry.name, readFileSync(join(folder, entry.name)));
  }
  return files;
}
// The plain cases that ran to an exit, by tool.
function read_kept_cases() {
  const by_tool = new Map();
  for (const test of readdirSync(kept_cases).sort()) {
    for (const name of readdirSync(join(kept_cases, test)).sort()) {
      const dir = join(kept_cases, test, name);
      const fields = new Map(
        readFileSync(join(dir, "case.txt"), "utf8")
          .split("\n")
          .filter((line) => line.includes(": "))
          .map((line) => [line.slice(0, line.indexOf(": ")), line.slice(line.indexOf(": ") + 2)]),
      );
      if (fields.get("setup") !== "plain" || fields.has("launcher")) continue;
      const status = /^exit (\d+)/.exec(readFileSync(join(dir, "status"), "utf8"));
      if (status === null) continue;
      const tool = fields.get("tool");
      if (!by_tool.has(tool)) by_tool.set(tool, []);
      by_tool.get(tool).push({
        folder: `cases/${test}.${name}`,
        before: kept_folder_files(join(dir, "before")),
        after: kept_folder_files(join(dir, "after")),
        status: Number(status[1]),
        failure: readFileSync(join(dir, "stdout")).toString("latin1").replace(/\r\n$/, ""),
        // A planted fault of the explain test carries the line that
        // locates its field.
        located: existsSync(join(dir, "located")) ? readFileSync(join(dir, "located"), "utf8").trimEnd() : undefined,
      });
    }
  }
  return by_tool;
}
async function jobs_on_kept_cases(browser) {
  if (kept_cases === undefined) return;
  section(`${browser.kind}: the jobs mode on the whole-program tables' cases`);
  const page = await open(browser, page_url);
  const by_tool = read_kept_cases();
  check(by_tool.size === programs.length, `kept cases of every tool: ${[...by_tool.keys()]}`);
  for (const [tool, kept] of by_tool) {
    const tree = { "cases/": new Uint8Array() };
    for (const k of kept) {
      tree[`${k.folder}/`] = new Uint8Array();
      for (const [name, data] of k.before) tree[`${k.folder}/${name}`] = data;
    }
    const zip_path = join(scratch, `${browser.kind}-${tool}-cases.zip`);
    writeFileSync(zip_path, zipSync(tree));
    await select(page, "Program", tool);
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const { data } = await saved(page, "Save the folders and joblog as a zip");
    const after = unzipSync(data);
    const log = new Map(
      Buffer.from(after.joblog ?? [])
        .toString("utf8")
        .split("\n")
        .filter((line) => line !== "")
        .map((line) => line.split("\t"))
        .map((fields) => [fields[0], fields]),
    );
    let same = 0;
    for (const k of kept) {
      const label = `${browser.kind}: ${tool}: jobs mode: ${k.folder}`;
      const line = log.get(k.folder);
      check(line !== undefined, `${label}: a joblog line`);
      if (line === undefined) continue;
      const ok_status = line[1] === String(k.status);
      const ok_failure = line[2] === (k.status === 0 ? "" : k.failure);
      check(ok_status, `${label}: status ${line[1]}, native ${k.status}`);
      check(ok_failure, `${label}: failure line "${line[2]}", native "${k.failure}"`);
      const names = Object.keys(after)
        .filter((p) => p.startsWith(`${k.folder}/`) && !p.endsWith("/"))
        .map((p) => p.slice(k.folder.length + 1))
        .sort();
      const ok_names = names.join("/") === [...k.after.keys()].sort().join("/");
      check(ok_names, `${label}: files ${names}, native ${[...k.after.keys()]}`);
      let ok_files = true;
      for (const [name, content] of k.after) {
        const got = after[`${k.folder}/${name}`];
        if (got === undefined || !same_bytes(Buffer.from(got), content)) ok_files = false;
      }
      check(ok_files, `${label}: every file's bytes are the native run's`);
      if (ok_status && ok_failure && ok_names && ok_files) same++;
    }
    console.log(`${browser.kind}: jobs mode: ${tool}: ${same} of ${kept.length} kept cases give the native folder`);
  }
  await page.close();
}



export { jobs_on_kept_cases, read_kept_cases };
