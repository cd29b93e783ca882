// The part of the page's test that runs in Chromium: every case, then
// each behaviour of the page by name.

import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { unzipSync, zipSync } from "fflate";
import { by_label, bytes, cases, check, check_view, chooser_by, entries, errors, example, kept_save, launch, load_file, open, page_path, page_url, programs, run, run_native, run_native_folder, runs_of, same_bytes, saved, scratch, seconds, section, select, set_viewport, settled, status_line, tools, type_input, unfold, value_of, wait_for } from "./common.mjs";
import { axe_check, compare, explain_looks, open_case, run_cases } from "./results.mjs";
import { jobs_on_kept_cases } from "./jobs.mjs";
import { agreement } from "./agreement.mjs";
import { place_screenshots, places_in_editor, planted_faults } from "./places.mjs";
import { typing } from "./typing.mjs";

// --- Chromium: every case, then each behaviour

async function chromium_part(by_tool) {
  section("chromium: the cases");
  // The typing and the Explain view's looks in a second Chromium beside
  // the rest, one page at a time: a page behind another draws no frames.
  const looks = (async () => {
    const second = await launch("chromium");
    section("chromium: typing");
    await typing(second);
    await explain_looks(second);
    await second.close();
  })();
  // The places in the editor in a third, as they wait for frames too.
  const places = (async () => {
    const third = await launch("chromium");
    section("chromium: the places in the editor, the links both ways and the walks");
    await places_in_editor(third, { planted: planted_faults(), looked: programs });
    await place_screenshots(third);
    await third.close();
  })();
  const browser = await launch("chromium");
  await agreement(browser, by_tool);
  section("chromium: the cases through the controls");
  // Each case of a kind of its own; the examples are run through the
  // controls by the sections below too.
  await run_cases(browser, cases.filter((k) => k.name !== "example"));
  await jobs_on_kept_cases(browser);

  const page = await open(browser, page_url);
  // The editor's text, a line a line element (it draws every line of a short
  // text).
  const input_text = async (p) =>
    (await by_label(p, "Text of the input")).evaluate((el) =>
      [...el.querySelectorAll(".cm-line")].map((line) => line.textContent).join("\n"),
    );

  section("each program keeps its input; the tulsen pair share theirs");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "1999 12 31\n" });
    await select(page, "Program", "gorlin");
    await type_input(page, { typed: "4 6\n1 2\n" });
    await select(page, "Program", "tulsen_letters");
    await load_file(page, "shared.sis", bytes("{c,a,t}*{a,c,e}\r\n"));
    await select(page, "Program", "brisel");
    check((await input_text(page)) === "1999 12 31\n", "brisel's typed input is kept across a switch");
    await select(page, "Program", "gorlin");
    check((await input_text(page)) === "4 6\n1 2\n", "gorlin's typed input is kept across a switch");
    await select(page, "Program", "tulsen_words");
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).startsWith("shared.sis"),
      "tulsen_words has the file loaded for tulsen_letters",
    );
    await compare(page, "tulsen_words on tulsen_letters' file", "tulsen_words", run_native("tulsen_words", bytes("{c,a,t}*{a,c,e}\r\n")));
  }

  section("the same file picked again is read again");
  {
    await select(page, "Program", "brisel");
    await load_file(page, "again.sis", bytes("2000 3 1\r\n"));
    await load_file(page, "again.sis", bytes("2024 3 1\r\n"));
    check((await input_text(page)) === "2024 3 1\n", "the file's new bytes are taken");
    await compare(page, "the same file again", "brisel", run_native("brisel", bytes("2024 3 1\r\n")));
  }

  section("an edit of a loaded file keeps its line ends");
  {
    await select(page, "Program", "gorlin");
    await load_file(page, "lf.sis", bytes("3 6\n0 1\n"));
    const text = await by_label(page, "Text of the input");
    await text.focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    await page.keyboard.press("End");
    await text.type(" ");
    await settled(page);
    const sent = bytes("3 6 \n0 1\n");
    await check_view(page, "input-bytes", sent, "an edited LF file");
    const native = run_native("gorlin", sent);
    check(native.output?.toString() === "125/216\r\n", "the native gorlin gives 125/216 on the LF file");
    await compare(page, "an edited LF file", "gorlin", native);
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).includes("LF"),
      "the note names the line ends an edit keeps",
    );
  }

  section("the result follows the input; a long input is marked stale");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2000 3 1" });
    const runs = await runs_of(page);
    await (await by_label(page, "Text of the input")).type("5");
    await settled(page);
    check((await runs_of(page)) > runs, "an edit runs the program by itself");
    await compare(page, "the result after an edit", "brisel", run_native("brisel", bytes("2000 3 15")));
    const long = bytes(`2000 3 1\r\n${" ".repeat(70000)}\r\n`);
    await load_file(page, "long.sis", long);
    const text = await by_label(page, "Text of the input");
    await text.focus();
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    await page.keyboard.press("Delete");
    await settled(page);
    check(
      await page.$eval("#stale", (el) => !el.hidden),
      "after an edit of a long input the result is marked stale",
    );
    await run(page);
    await compare(page, "a long input after Run", "brisel", run_native("brisel", long.subarray(1)));
  }

  section("one rule for bytes 128 to 255");
  {
    await select(page, "Program", "kavomi");
    await type_input(page, { typed: "1 2 3 4 5 6\nf\u20acé\n" });
    check(
      (await page.$eval("#input-note", (el) => el.textContent)).includes("\u20ac"),
      "a character beyond U+00FF is named as not taken",
    );
    await check_view(page, "input-bytes", bytes("1 2 3 4 5 6\r\nf\xe9\r\n"), "a typed \u20ac and \u00e9");
    await load_file(page, "utf8.sis", Buffer.from("1 2 3 4 5 6\r\né\r\n", "utf8"));
    check((await input_text(page)).endsWith("\u00c3\u00a9\n"), "a UTF-8 é loaded shows as its two bytes' characters");
  }

  section("the folder: no input file, an earlier output file");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2000 3 1x\n" });
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    const earlier = bytes("previous run\r\n");
    await compare(page, "a failure beside an earlier output", "brisel", run_native("brisel", bytes("2000 3 1x\r\n"), earlier));
    check(await page.$eval("#result", (el) => el.dataset.kept === "true"), "the earlier output is said to be left as it was");
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await settled(page);
    await compare(page, "no input beside an earlier output", "brisel", run_native("brisel", null, earlier));
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    await compare(page, "no input file", "brisel", run_native("brisel", null));
    await (await by_label(page, "No brisel.sis in the folder")).click();
    await settled(page);
  }

  section("the address follows the case, and a link restores it");
  // A shared input over 8,192 bytes whose Base64 has "+" and "/", and one of
  // exactly the longest a link carries.
  const link_cases = [
    ["kavomi", Buffer.concat([bytes("1 2 3 4 5 6\r\n"), Buffer.from(Array.from({ length: 9000 }, (_, i) => (i * 7) % 256)), bytes("\r\n")])],
    ["brisel", Buffer.concat([bytes("2000 3 1\r\n"), Buffer.alloc(65536 - 10, 0x20)])],
  ];
  const standard = link_cases[0][1].toString("base64");
  check(standard.includes("+") && standard.includes("/"), "the long link's Base64 has + and /");
  for (const [tool, data] of link_cases) {
    await select(page, "Program", tool);
    await load_file(page, `link-${data.length}.sis`, data);
    const link = await value_of(page, "Link to this case");
    check(link === (await page.evaluate(() => location.href)), `${data.length} bytes: the address is the link shown`);
    check(link.includes(`length=${data.length}&`), `${data.length} bytes: the link carries the input`);
    const fragment = new URLSearchParams(new URL(link).hash.slice(1));
    check(fragment.get("input") === data.toString("base64url"), `${data.length} bytes: the link's Base64 is the input's`);
    const reopened = await open(browser, link);
    check((await value_of(reopened, "Program")) === tool, `${data.length} bytes: the link restores the program`);
    await unfold(reopened, "Bytes of the input");
    await check_view(reopened, "input-bytes", data, `${data.length} bytes from the link`);
    await compare(reopened, `${data.length} bytes from the link`, tool, run_native(tool, data));
    await (await by_label(reopened, "Copy the link")).click();
    await wait_for(reopened, () => document.getElementById("link-note").textContent !== "");
    await reopened.close();
  }

  section("a damaged or unknown link says so and keeps what the page had");
  {
    await select(page, "Program", "brisel");
    await type_input(page, { typed: "2001 1 1\n" });
    const good = await page.evaluate(() => location.href);
    const cut = good.slice(0, good.indexOf("input=") + 6) + "MjAw"; // a multiple of four
    for (const [what, link] of [
      ["cut short", cut],
      ["not Base64", good.replace(/input=.*/, "input=%%%")],
      ["naming no program of the page", good.replace("program=brisel", "program=nosuch")],
    ]) {
      await page.evaluate((url) => {
        location.href = url;
      }, link);
      await wait_for(page, () => !document.getElementById("message").hidden);
      check((await input_text(page)) === "2001 1 1\n", `a link ${what} keeps the input`);
      const said = await page.$eval("#message", (el) => el.textContent);
      check(/damaged|does not have/.test(said), `a link ${what} says so: "${said}"`);
    }
    const fresh = await open(browser, cut);
    check(!(await fresh.$eval("#message", (el) => el.hidden)), "a page opened by a cut link says so");
    await fresh.close();
  }

  section("a paste over the size limit is refused");
  {
    const before = await input_text(page);
    await (await by_label(page, "Text of the input")).evaluate((el) => {
      const data = new DataTransfer();
      data.setData("text/plain", "1".repeat(64 * 1024 * 1024 + 1));
      el.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    check((await page.$eval("#input-note", (el) => el.textContent)).includes("at most 64 MB"), "the refused paste is named");
    check((await input_text(page)) === before, "a refused paste leaves the input as it was");
  }

  section("a file over 64 MB is refused");
  {
    const before = await input_text(page);
    const big = join(scratch, "big.sis");
    writeFileSync(big, Buffer.alloc(64 * 1024 * 1024 + 1, 0x31));
    await (await chooser_by(page, "Load a file")).uploadFile(big);
    await wait_for(page, () => document.getElementById("input-note").textContent.includes("at most 64 MB"), { polling: 50 });
    check((await input_text(page)) === before, "a refused file leaves the input as it was");
    rmSync(big);
  }

  section("links: too long, without their input, one byte short, an earlier output, a long name");
  {
    // A case too long for a link says so where the link would be, and the
    // page opened again by its address says what it lacks, showing the
    // example rather than an empty input.
    await select(page, "Program", "brisel");
    await load_file(page, "long-for-a-link.sis", Buffer.concat([bytes("2000 3 1\r\n"), Buffer.alloc(70000, 0x20)]));
    const shown = await page.evaluate(() => ({
      link: !document.getElementById("link").hidden,
      none: document.getElementById("no-link").hidden ? "" : document.getElementById("no-link").textContent,
    }));
    check(!shown.link && shown.none.includes("70010 bytes"), `a case too long for a link says so in its place: "${shown.none}"`);
    const reopened = await open(browser, await page.evaluate(() => location.href));
    const said = await reopened.$eval("#message", (el) => (el.hidden ? "" : el.textContent));
    check(said.includes("70010 bytes") && said.includes("does not carry"), `the page opened by it says what it lacks: "${said}"`);
    check((await input_text(reopened)) === "2000 3 1\n", "and shows brisel's example, not an empty input");
    await reopened.close();
    for (const [what, fragment, words] of [
      ["names its program alone", "program=brisel", "carries no input"],
      ["is one byte short", `program=brisel&length=9&input=${bytes("2000 3 1").toString("base64url")}`, "holds 8 bytes of 9"],
      ["names a program of 200,000 letters", `program=${"x".repeat(200000)}`, "(200000 characters)"],
    ]) {
      const opened = await open(browser, `${page_url}#${fragment}`);
      const message = await opened.$eval("#message", (el) => (el.hidden ? "" : el.textContent));
      check(message.includes(words), `a link that ${what} says so: "${message.slice(0, 200)}"`);
      check((await input_text(opened)) === "2000 3 1\n", `a link that ${what} keeps the example`);
      const wide = await opened.evaluate(() => document.documentElement.scrollWidth);
      check(wide <= 1280, `a link that ${what} leaves the page ${wide} wide`);
      await opened.close();
    }
    // A link carries the earlier output file, which the page opened by it
    // keeps, and a failure leaves as it was.
    await type_input(page, { typed: "2000 3 1x\n" });
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
    const with_earlier = await open(browser, await page.evaluate(() => location.href));
    check(await with_earlier.$eval("#earlier", (el) => el.checked), "a link with an earlier output opens with it");
    check((await with_earlier.$eval("#earlier-text", (el) => el.value)) === "previous run", "and with its line");
    await compare(with_earlier, "a link with an earlier output", "brisel", run_native("brisel", bytes("2000 3 1x\r\n"), bytes("previous run\r\n")));
    await with_earlier.close();
    await (await by_label(page, "An earlier brisel.val in the folder")).click();
    await settled(page);
  }

  section("markup in a file's name and in a text drawn as pictures is text");
  {
    await select(page, "Program", "kavomi");
    const name = "<img src=x onerror=\"window.injected=1\">&amp;.sis";
    await load_file(page, name.replace(/[/]/g, "_"), bytes("1 2 3 4 5 6\r\n<b>bee</b> &amp; <i>\r\n"));
    const seen = await page.evaluate(() => ({
      note: document.getElementById("input-note").textContent,
      elements: document.querySelectorAll("#input-note *, #explain b, #explain i, #explain img").length,
      texts: [...document.querySelectorAll("#explain svg text")].map((t) => t.textContent).join(" "),
      injected: window.injected === 1,
    }));
    check(seen.note.startsWith(name.replace(/[/]/g, "_")), `the file's name is the note's text: "${seen.note}"`);
    check(seen.elements === 0 && !seen.injected, "no element of the name's or the text's markup is made");
    check(seen.texts.includes("<") && seen.texts.includes("&"), `the pictures' labels hold the text's < and &: ${seen.texts.slice(0, 120)}`);
  }

  section("a policy without a nonce: a <style> brought in does not apply");
  {
    const { applied, violated } = await page.evaluate(async () => {
      const style = document.createElement("style");
      style.textContent = "body { color: rgb(1, 2, 3) !important }";
      const violation = new Promise((resolve) => {
        document.addEventListener("securitypolicyviolation", (event) => resolve(event.violatedDirective), { once: true });
      });
      document.head.append(style);
      const color = getComputedStyle(document.body).color;
      const directive = await violation;
      style.remove();
      return { applied: color, violated: directive };
    });
    check(applied !== "rgb(1, 2, 3)", `a <style> of markup brought in does not apply: ${applied}`);
    check(/^style-src/.test(violated), `the policy's style-src refuses it: ${violated}`);
    // Chromium says so on its console too: an error expected here alone,
    // waited for and taken off the list.
    const refusal = (e) => e.startsWith("chromium") && e.includes("Applying inline style violates");
    while (!errors.some(refusal)) await new Promise((done) => setTimeout(done, 20));
    errors.splice(errors.findIndex(refusal), 1);
  }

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

  section("layout: the result in view on a desktop, Run on a phone");
  for (const [width, height] of [
    [1280, 800],
    [1366, 768],
  ]) {
    const view = await open(browser, page_url);
    await set_viewport(view, width, height);
    await select(view, "Program", "kintra");
    await run(view);
    const bottom = await view.$eval("#output-text", (el) => el.getBoundingClientRect().bottom);
    check(bottom <= height, `at ${width}x${height} the output is in view without scrolling (bottom ${bottom})`);
    await view.close();
  }
  {
    const phone = await open(browser, page_url);
    await set_viewport(phone, 360, 740);
    const run_box = await phone.$eval("#run", (el) => el.getBoundingClientRect().bottom);
    check(run_box <= 740, `at 360x740 Run is in view (bottom ${run_box})`);
    await run(phone);
    const top = await phone.$eval("#result", (el) => el.getBoundingClientRect().top);
    check(top > -1 && top < 740, `at 360x740 the result is brought into view after Run (top ${top})`);
    await phone.close();
  }

  section("without JavaScript");
  {
    const bare = await open(browser, page_url, { javascript: false });
    const seen = await bare.evaluate(() => document.body.innerText);
    check(seen.includes("JavaScript, which is off"), "without JavaScript the page says it needs it");
    check(!seen.includes("reads , writes"), "without JavaScript no empty form is shown");
    await bare.close();
  }

  section("screenshots");
  const shots = dirname(resolve(page_path));
  {
    const shot = await open(browser, page_url);
    await select(shot, "Program", "gorlin");
    await unfold(shot, "Bytes of the input");
    await run(shot);
    await shot.screenshot({ path: join(shots, "sisval-page.png") });
    await select(shot, "Program", "brisel");
    await type_input(shot, { typed: "2024 3 1x\n" });
    await shot.screenshot({ path: join(shots, "sisval-page-failure.png") });
    await set_viewport(shot, 360, 740);
    await run(shot);
    await shot.screenshot({ path: join(shots, "sisval-page-phone.png") });
    await shot.close();
    await set_viewport(page, 1280, 800);
    await page.$eval("#jobs", (el) => el.scrollIntoView());
    await page.screenshot({ path: join(shots, "sisval-page-jobs.png") });
  }
  // The Explain view of each program on its example; kintra's largest input,
  // gorlin's wrapped counts and a run that stops; and one at a phone's width.
  {
    const shot = await open(browser, page_url);
    for (const tool of programs) {
      await select(shot, "Program", tool);
      await (await shot.$("#explain-box")).screenshot({ path: join(shots, `sisval-explain-${tool}.png`) });
    }
    for (const [name, tool, input] of [
      ["kintra-largest", "kintra", readFileSync(tools.get("kintra").largest)],
      ["gorlin-wrapped", "gorlin", bytes("9 32767\r\n0 4\r\n")],
      ["failure", "kintra", bytes("3\r\n1 0 5\r\n2 1 6\r\n3 9 5\r\n")],
    ]) {
      await open_case(shot, tool, new Map([[tools.get(tool).input, input]]));
      await (await shot.$("#explain-box")).screenshot({ path: join(shots, `sisval-explain-${name}.png`) });
    }
    await set_viewport(shot, 360, 740);
    await select(shot, "Program", "kavomi");
    await (await shot.$("#explain-box")).screenshot({ path: join(shots, "sisval-explain-phone.png") });
    await shot.close();
  }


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

  section("the Explain view: its width, its labels, accessibility, and Save as SVG");
  await looks;
  await places;

  section("accessibility and a phone's width");
  // Every fold open, after a run, the jobs table shown, with a byte view long
  // enough to scroll.
  const high = Array.from({ length: 1024 }, (_, i) => 0x80 + (i % 128));
  await select(page, "Program", "tulsen_letters");
  await load_file(page, "high.sis", Buffer.concat([bytes("abc"), Buffer.from(high)]));
  await unfold(page, "Bytes of the input");
  await page.$$eval("details", (all) => {
    for (const el of all) el.open = true;
  });
  // The whole page at a phone's width, dark, as Firefox took it wide and
  // light; the Explain view's looks were taken above, in both browsers.
  await set_viewport(page, 360, 800);
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  await axe_check(page, "chromium: the whole page, 360 px, dark", "body");
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);

  // At a phone's width: the byte view wraps between its marks, never inside
  // one, and scrolls in a box of less than a screen; each program's manual
  // page is shown; nothing is wider than the screen.
  await set_viewport(page, 360, 740);
  const split = await page.$$eval("#input-bytes .mark", (marks) =>
    marks.filter((mark) => mark.getClientRects().length > 1).map((mark) => mark.textContent),
  );
  check(split.length === 0, `at 360 pixels wide no byte's mark is split: ${split.join(" ")}`);
  const view_height = await page.$eval("#input-bytes", (el) => el.getBoundingClientRect().height);
  check(view_height < 740, `at 360 pixels wide the byte view of 1027 bytes is ${view_height} high`);
  for (const tool of programs) {
    await select(page, "Program", tool);
    const manual = await page.$eval("#manual", (el) => el.innerText);
    check(manual.includes(`${tool} \u2014 `), `the manual page of ${tool} is shown`);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    check(width <= 360, `at 360 pixels wide the page with ${tool} is ${width} wide`);
  }
  const about = await page.$eval("#about", (el) => el.innerText);
  for (const library of ["@bjorn3/browser_wasi_shim", "fflate"]) {
    check(about.includes(library) && about.includes("Permission is hereby granted"), `the About fold holds ${library}'s notice`);
  }

  await browser.close();
  section("chromium done");
}


export { chromium_part };
