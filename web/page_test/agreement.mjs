// The agreement runs in the page's batches: kept cases, kept
// explanations, the largest inputs, generated inputs and the cases, each
// against its native run.

import { readFileSync } from "node:fs";
import { bytes, cases, check, kept_cases, kept_explanations, latin1, native_located, open, page_url, programs, rows, run, run_native, same_bytes, span_lines, tools } from "./common.mjs";
import { check_explained } from "./results.mjs";
import { read_kept_cases } from "./jobs.mjs";

// Inputs made from a seeded generator, so that a failure repeats: dates
// near the edges, draws and ranges in and out of the table, costs that
// wrap and texts of letters and blanks, tables of records with repeated
// and missing parents, and sets with repeated, empty and long elements.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const pick = (items) => items[int(0, items.length - 1)];
  return { int, pick };
}
// gorlin's bars marked as wrapped are those whose true count, C(draws, j)
// times (outcomes - 1)^(draws - j), lies outside 32 bits; `bars` are the
// classes of the bars drawn.
function check_wrapped(label, input, bars) {
  const [draws, outcomes] = input.toString("latin1").trim().split(/\s+/).map(Number);
  if (draws < 0) return;
  const factor = BigInt(outcomes - 1);
  const choose = (n, k) => {
    let c = 1n;
    for (let i = 0n; i < k; i++) c = (c * (n - i)) / (i + 1n);
    return c;
  };
  const marks = bars.map((cls) => cls.split(" ").includes("x-wrapped"));
  const expected = [];
  for (let j = 0; j <= draws; j++) {
    const count = choose(BigInt(draws), BigInt(j)) * factor ** BigInt(draws - j);
    expected.push(count < -(2n ** 31n) || count >= 2n ** 31n);
  }
  check(
    marks.slice(0, draws + 1).join(" ") === expected.join(" "),
    `${label}: the bars marked wrapped, ${marks}, are those whose count passes 32 bits, ${expected}`,
  );
}

// --- the agreement runs, in the page's batches

// Every run to agree with the native programs, by tool: the kept cases
// (their native results kept with them), the inputs kept with their
// explanation files, each tool's largest input, inputs made by a seeded
// generator, and the cases above, whose native runs are made here once
// for both browsers; a run that fails with the located line of the native
// explain entry (or, for a planted fault, of the explain test).
function agreement_runs() {
  const generated_count = 25;
  const kept = kept_cases === undefined ? new Map() : read_kept_cases();
  const by_tool = new Map();
  for (const tool of programs) {
    const { input, output } = tools.get(tool);
    const runs = [];
    for (const k of kept.get(tool) ?? []) {
      runs.push({
        label: `${tool}: ${k.folder}`,
        files: k.before,
        native: { status: k.status, failure: k.failure, output: k.after.get(output) ?? null, located: k.located },
      });
    }
    for (const kept_file of kept_explanations(tool)) {
      runs.push({
        label: `${tool}: the kept explanation ${kept_file.name}`,
        files: new Map([[input, kept_file.input]]),
        golden: kept_file.explanation,
      });
    }
    runs.push({ label: `${tool}: largest input`, files: new Map([[input, readFileSync(tools.get(tool).largest)]]) });
    const random = generator(programs.indexOf(tool) + 1);
    for (let i = 0; i < generated_count; i++) {
      runs.push({ label: `${tool}: generated case ${i}`, files: new Map([[input, bytes(rows.get(tool).generate(random))]]), generated: true });
    }
    for (const kase of cases.filter((k) => k.tool === tool)) {
      runs.push({ label: `${tool}: ${kase.name}`, files: new Map([[input, kase.sent]]) });
    }
    for (const run of runs) {
      run.native ??= run_native(tool, run.files.get(input));
      if (run.native.status !== 0 && run.native.located === undefined) run.native.located = native_located(tool, run.files);
    }
    by_tool.set(tool, { runs, kept: kept.get(tool)?.length ?? 0 });
  }
  return by_tool;
}

// Runs `runs` of `tool` in the page in batches and checks each against its
// native run: the status, the failure line, the output file, and the
// Explain view (check_explain's rules).
async function agree_in_batches(page, tool, runs) {
  const batch = 100;
  let agree = 0;
  for (let first = 0; first < runs.length; first += batch) {
    const part = runs.slice(first, first + batch);
    const answers = await page.evaluate(
      (list) => globalThis.sisval_test.run_cases(list),
      part.map((run) => ({ program: tool, files: [...run.files].map(([name, data]) => [name, data.toString("base64")]) })),
    );
    for (const [i, answer] of answers.entries()) {
      const { label: name, native, files } = part[i];
      const label = `${page.kind}: in a batch: ${name}`;
      const output = answer.output === null ? null : Buffer.from(answer.output, "base64");
      const ok =
        answer.status === native.status && answer.failure === native.failure && same_bytes(output, native.output);
      check(answer.error === null, `${label}: the program ran: ${answer.error}`);
      check(
        ok,
        `${label}: status ${answer.status}, "${answer.failure}", ${latin1(output)}; native ${native.status}, "${native.failure}", ${latin1(native.output)}`,
      );
      const explained_ok = check_explained(label, tool, answer.explain, native);
      if (part[i].golden !== undefined) check_kept_explanation(label, tool, answer, part[i].golden);
      if (tool === "gorlin" && part[i].generated && native.status === 0) check_wrapped(label, files.get("gorlin.sis"), answer.explain.bars);
      if (ok && explained_ok) agree++;
    }
  }
  return agree;
}

// A kept explanation file through the page: the page's entry writes it
// byte for byte, and a computed run's pictures link every span it names
// to a drawn value (but kavomi's whole text, drawn word by word), each with
// a name.
function check_kept_explanation(label, tool, answer, golden) {
  const made = answer.explanation === null ? null : Buffer.from(answer.explanation, "base64");
  check(same_bytes(made, golden), `${label}: the page's explanation is the file kept, not ${latin1(made)}`);
  if (!golden.toString("latin1").endsWith("end computed\r\n")) return;
  const missing = span_lines(golden)
    .map((span) => span.key)
    .filter((key) => key !== "text:1" && !answer.explain.linked.includes(key));
  check(missing.length === 0, `${label}: every span drawn and linked, but ${missing.join(", ")}`);
  check(answer.explain.unnamed === 0, `${label}: ${answer.explain.unnamed} linked values without a name`);
}

async function agreement(browser, by_tool) {
  const page = await open(browser, page_url);
  for (const [tool, { runs, kept }] of by_tool) {
    const agree = await agree_in_batches(page, tool, runs);
    console.log(`${browser.kind}: ${tool}: ${agree} of ${runs.length} runs agree with the native run, their Explain views too (${kept} kept cases)`);
  }
  await page.close();
}


export { agreement, agreement_runs };
