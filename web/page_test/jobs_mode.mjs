// The jobs mode driven by its controls, in Chromium: job folders from a
// zip and from a chosen folder, and what the table and its limits show.

import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { unzipSync, zipSync } from "fflate";
import { by_label, bytes, check, chooser_by, entries, kept_save, run, run_native_folder, same_bytes, saved, scratch, seconds, section, select, settled, status_line, wait_for } from "./common.mjs";
import { compare } from "./results.mjs";

// Many jobs from a zip and from a chosen folder, against the native runs.
async function jobs_from_zip_and_folder(page) {
  section("many jobs from a zip");
  // Job folders as the runner meets them: input present or missing, an
  // earlier output or none, a name with a TAB and a backslash.
  const job_folders = [
    ["a", { "brisel.sis": "2000 3 1\r\n" }],
    ["b", { "brisel.sis": "2000 3 1x\r\n", "brisel.val": "previous run\r\n" }],
    ["c", {}],
    ["d", { "brisel.val": "previous run\r\n", "notes.txt": "kept\n" }],
    ["e\tf\\g", { "brisel.sis": "2024 14 1\r\n" }],
    ["h", { "brisel.sis": "1999 12 31\r\n", "brisel.val": "previous run\r\n" }],
  ];
  {
    const tree = { "jobs/": new Uint8Array() };
    for (const [name, files] of job_folders) {
      tree[`jobs/${name}/`] = new Uint8Array();
      for (const [file, text] of Object.entries(files)) tree[`jobs/${name}/${file}`] = bytes(text);
    }
    const zip_path = join(scratch, "jobs.zip");
    writeFileSync(zip_path, zipSync(tree));
    await select(page, "Program", "brisel");
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const natives = new Map(
      job_folders.map(([name, files]) => [
        `jobs/${name}`,
        run_native_folder("brisel", new Map(Object.entries(files).map(([f, t]) => [f, bytes(t)]))),
      ]),
    );
    const rows = async () =>
      page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    const table = await rows();
    check(table.length === job_folders.length, `the jobs table has a row a job: ${table.length}`);
    for (const [folder, status, failure] of table) {
      const native = natives.get(folder);
      check(native !== undefined, `the jobs table names ${folder}`);
      if (native === undefined) continue;
      check(status.startsWith(`${native.status}: `), `job ${folder}: status "${status}", native ${native.status}`);
      check(status === status_line(native.status), `job ${folder}: "${status}" is the README's meaning in short`);
      check(failure === native.failure, `job ${folder}: failure "${failure}", native "${native.failure}"`);
    }
    // Sorted by status, then filtered to one status.
    await (await by_label(page, "Status")).click();
    const by_status = (await rows()).map((row) => Number.parseInt(row[1], 10));
    check(by_status.every((s, i) => i === 0 || by_status[i - 1] <= s), `sorted by status: ${by_status}`);
    await (await by_label(page, "Status")).click();
    const down = (await rows()).map((row) => Number.parseInt(row[1], 10));
    check(down.every((s, i) => i === 0 || down[i - 1] >= s), `sorted by status, down: ${down}`);
    await page.select("#jobs-filter", "2");
    const twos = await rows();
    check(twos.length === 2 && twos.every((row) => row[1].startsWith("2: ")), "filtered to status 2: the two folders without input");
    await page.select("#jobs-filter", "all");
    // The zip of the folders after the run, with the joblog.
    const { file, data } = await saved(page, "Save the folders and joblog as a zip");
    check(file.endsWith(".zip"), `the jobs are saved as a zip: ${file}`);
    const after = unzipSync(data);
    const log = Buffer.from(after.joblog ?? []).toString("utf8");
    const lines = log.split("\n");
    check(lines.pop() === "" && lines.length === job_folders.length, `the joblog has a line a job: ${JSON.stringify(log)}`);
    for (const line of lines) {
      const fields = line.split("\t");
      check(fields.length === 4, `a joblog line has four fields: ${JSON.stringify(line)}`);
      const folder = fields[0].replace(/\\(.)/g, (_, ch) => ({ t: "\t", n: "\n", r: "\r", "\\": "\\" })[ch]);
      const native = natives.get(folder);
      check(native !== undefined, `the joblog names ${JSON.stringify(fields[0])}, escaped`);
      if (native === undefined) continue;
      check(fields[1] === String(native.status), `joblog ${folder}: status ${fields[1]}, native ${native.status}`);
      check(fields[2] === (native.status === 0 ? "" : native.failure), `joblog ${folder}: failure line "${fields[2]}"`);
      check(/^\d+\.\d{6}$/.test(fields[3]), `joblog ${folder}: seconds "${fields[3]}"`);
      const names = Object.keys(after).filter((p) => p.startsWith(`${folder}/`) && !p.endsWith("/")).map((p) => p.slice(folder.length + 1));
      check(
        names.sort().join(" ") === [...native.files.keys()].sort().join(" "),
        `the zip's ${folder} holds ${names}, native ${[...native.files.keys()]}`,
      );
      for (const [name, content] of native.files) {
        check(same_bytes(Buffer.from(after[`${folder}/${name}`] ?? []), content), `the zip's ${folder}/${name} is native's`);
      }
    }
    // A row opens its job in the single-job view, which gives the same.
    await (await by_label(page, "jobs/b")).click();
    await settled(page);
    await compare(page, "job jobs/b opened from the table", "brisel", {
      ...natives.get("jobs/b"),
      output: natives.get("jobs/b").files.get("brisel.val"),
    });
    await (await by_label(page, "jobs/d")).click();
    await settled(page);
    check(await page.$eval("#missing", (el) => el.checked), "job jobs/d, without its input, opens with no input file");
    await compare(page, "job jobs/d opened from the table", "brisel", {
      ...natives.get("jobs/d"),
      output: natives.get("jobs/d").files.get("brisel.val"),
    });
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
  }

  section("many jobs from a chosen folder");
  {
    // A chooser lists files only, so each job folder here holds one.
    const top = join(scratch, "chosen", "jobs");
    for (const [name, files] of job_folders.filter(([, files]) => Object.keys(files).length > 0)) {
      mkdirSync(join(top, name), { recursive: true });
      for (const [file, text] of Object.entries(files)) writeFileSync(join(top, name, file), bytes(text));
    }
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Choose a folder of job folders")).uploadFile(top);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const table = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    check(table.length === job_folders.length - 1, `the chosen folder's jobs are in the table: ${table.length}`);
    for (const [folder, status, failure] of table) {
      const name = folder.slice("jobs/".length);
      const files = new Map(Object.entries(job_folders.find(([n]) => n === name)?.[1] ?? {}).map(([f, t]) => [f, bytes(t)]));
      const native = run_native_folder("brisel", files);
      check(status.startsWith(`${native.status}: `) && failure === native.failure, `chosen job ${folder}: "${status}", native ${native.status}`);
    }
  }
}

// Many jobs: the table's order, two top folders, folders within, markup
// and DOS names, and the limits.
async function jobs_table_and_limits(page) {
  section("many jobs: order, two top folders, folders within, markup and DOS names, limits");
  {
    // The zip's entries in reverse order, so that the table's order is the
    // page's own: a job folder whose name holds markup, one with a folder
    // and an empty folder within, and one named in code page 437 (0x81 is
    // ü) without the UTF-8 flag.
    const marked = "<img src=x onerror=\"window.injected=1\">&amp;";
    const names = ["a", "b", marked, "Xber", "z"];
    const tree = {};
    for (const name of [...names].reverse()) tree[`jobs/${name}/brisel.sis`] = bytes(name === "b" ? "2000 3 1x\r\n" : "2000 3 1\r\n");
    tree["jobs/a/sub/inner.txt"] = bytes("kept\n");
    tree["jobs/a/empty/"] = new Uint8Array();
    const packed = Buffer.from(zipSync(tree));
    // The name's X, in the local header and in the directory, becomes 0x81.
    for (let at = packed.indexOf("jobs/Xber/"); at >= 0; at = packed.indexOf("jobs/Xber/", at + 1)) packed[at + 5] = 0x81;
    const zip_path = join(scratch, "order.zip");
    writeFileSync(zip_path, packed);
    await select(page, "Program", "brisel");
    const ran = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(zip_path);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran);
    const table = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => tr.cells[0].textContent));
    const expected = names.map((name) => `jobs/${name === "Xber" ? "\u00fcber" : name}`).sort((x, y) => (x < y ? -1 : 1));
    check(table.join(" | ") === expected.join(" | "), `the jobs sorted by folder: ${table.join(" | ")}`);
    check(
      (await page.evaluate(() => document.querySelectorAll("#jobs-table img").length === 0 && window.injected !== 1)),
      "a folder's name of markup is text in the table",
    );
    const { data } = await kept_save(page, "Save the folders and joblog as a zip");
    const after = unzipSync(data);
    check("jobs/a/sub/inner.txt" in after && "jobs/a/empty/" in after, `the folders within a job are in the zip: ${Object.keys(after).filter((k) => k.startsWith("jobs/a/"))}`);
    check("jobs/\u00fcber/brisel.val" in after, "a name in code page 437 comes back as UTF-8, flagged so");
    check(`jobs/${marked}/brisel.val` in after, "the name of markup comes back as it went");
    // Two top folders: both are jobs, as sisval run takes two folders.
    const two = join(scratch, "two.zip");
    writeFileSync(
      two,
      zipSync({ "x/brisel.sis": bytes("2000 3 1\r\n"), "x/notes/a.txt": bytes("kept\n"), "y/inner/brisel.sis": bytes("2000 3 1\r\n") }),
    );
    const ran_two = await page.evaluate(() => Number(document.body.dataset.jobsRuns ?? "0"));
    await (await chooser_by(page, "Open a zip of job folders")).uploadFile(two);
    await wait_for(page, (n) => Number(document.body.dataset.jobsRuns ?? "0") > n, {}, ran_two);
    const tops = await page.$$eval("#jobs-table tbody tr", (trs) => trs.map((tr) => `${tr.cells[0].textContent} ${tr.cells[1].textContent.split(":")[0]}`));
    check(tops.join(" | ") === "x 0 | y 2", `two top folders are two jobs: ${tops.join(" | ")}`);
    // Over the limit, an entry or all of them together, said before
    // anything is unpacked (the zips are small: zeros deflate well).
    const big = 64 * 1024 * 1024;
    for (const [what, entries, words] of [
      ["an entry over 64 MB", { "jobs/a/brisel.sis": new Uint8Array(big + 1) }, `unpacks to ${big + 1} bytes`],
      ["entries over 64 MB in all", { "jobs/a/brisel.sis": new Uint8Array(big / 2 + 1), "jobs/b/brisel.sis": new Uint8Array(big / 2) }, "in all"],
    ]) {
      const path = join(scratch, "over.zip");
      writeFileSync(path, zipSync(entries, { level: 1 }));
      await (await chooser_by(page, "Open a zip of job folders")).uploadFile(path);
      await wait_for(page, (w) => document.getElementById("jobs-note").textContent.includes(w), {}, words);
      const note = await page.$eval("#jobs-note", (el) => el.textContent);
      check(note.includes("64 MB") || note.includes(String(big)), `${what}: refused before unpacking: "${note}"`);
      rmSync(path);
    }
  }
}

export { jobs_from_zip_and_folder, jobs_table_and_limits };
