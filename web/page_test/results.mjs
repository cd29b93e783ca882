// The page's result and its Explain view against the native run, the
// cases through the controls, and the Explain view's looks (widths,
// schemes, labels in their pictures, axe, the saved SVG).

import { readFileSync } from "node:fs";
import { AxePuppeteer } from "@axe-core/puppeteer";
import { by_label, bytes, check, check_view, crlf, example, kept_save, latin1, load_file, native_located, open, page_url, programs, readme_statuses, rows, run, run_native, same_bytes, saved, select, set_viewport, settled, status_line, text_of, tools, type_input, unfold, wait_for } from "./common.mjs";

// What the Explain view's pictures say the output file holds (each tool's
// rows).
const explained_output = (tool, totals) => rows.get(tool).explained_output(totals);

async function explained(page) {
  // Every fold open, and drawn, as its toggle event draws it.
  await page.$$eval("#explain details", (all) => {
    for (const el of all) el.open = true;
  });
  await wait_for(page, () => [...document.querySelectorAll("#explain details")].every((d) => d.childElementCount > 1));
  return page.$eval("#explain", (el) => {
    const totals = {};
    for (const t of el.querySelectorAll("[data-total]")) (totals[t.dataset.total] ??= []).push(t.dataset.value);
    const pictures = [...el.querySelectorAll("figure svg")];
    const located = document.getElementById("located-box").hidden ? null : document.getElementById("located").textContent;
    return {
      drawn: Number(el.dataset.explains),
      status: el.dataset.status,
      located,
      stop: [...el.querySelectorAll(".explain-stop")].map((para) => para.textContent).join(" "),
      totals,
      pictures: pictures.length,
      // Each picture an image named by its sentence.
      named: pictures.every((svg) => {
        const caption = document.getElementById(svg.getAttribute("aria-labelledby") ?? "");
        return svg.getAttribute("role") === "group" && caption !== null && caption.textContent.length > 40;
      }),
    };
  });
}

// The Explain view against the native run: on a success its pictures give
// the output file byte for byte; on a failure it says where the program
// stopped, with the same failure line and code, and marks no result.
async function check_explain(page, label, tool, native) {
  return check_explained(label, tool, await explained(page), native);
}

// The same for `seen`, as explained() or the page's batches read it.
function check_explained(label, tool, seen, native) {
  check(seen.status === String(native.status), `${label}: the explanation ends with status ${seen.status}, native ${native.status}`);
  if (native.status === 0) {
    let said = null;
    try {
      said = explained_output(tool, seen.totals);
    } catch {
      said = null;
    }
    const output = native.output?.toString("latin1") ?? null;
    check(said === output, `${label}: the Explain view says ${JSON.stringify(said)}, native ${latin1(native.output)}`);
    check(seen.pictures > 0 && seen.named, `${label}: the Explain view draws pictures, each named by its sentence`);
  } else {
    check(
      seen.stop.includes(native.failure) && seen.stop.includes(`Code ${native.status}: `),
      `${label}: the Explain view says where it stopped: "${seen.stop}"`,
    );
    check(Object.keys(seen.totals).length === 0, `${label}: the Explain view of a failed run marks no result`);
    if (native.located !== undefined) {
      check(seen.located === native.located, `${label}: the located line "${seen.located}", native "${native.located}"`);
    }
  }
  return said_ok(seen, native, tool);
}

// Each case opened by a link, which carries the input (or its absence) and
// an earlier output file; `case` makes each link differ from the last.
let links_opened = 0;
async function open_case(p, tool, files) {
  const { input, output } = tools.get(tool);
  const fields = { program: tool, case: String(++links_opened) };
  if (files.has(input)) {
    fields.length = String(files.get(input).length);
    fields.input = files.get(input).toString("base64url");
  } else {
    fields.missing = "1";
  }
  if (files.has(output)) fields.earlier = files.get(output).toString("base64url");
  const before = await p.$eval("#explain", (el) => Number(el.dataset.explains));
  await p.evaluate((fragment) => {
    location.hash = fragment;
  }, new URLSearchParams(fields).toString());
  await wait_for(p, (n) => Number(document.getElementById("explain").dataset.explains) > n, { polling: 10 }, before);
  await settled(p);
}

// True when the view agrees, for the counts of the sections' summaries.
function said_ok(seen, native, tool) {
  if (seen.status !== String(native.status)) return false;
  if (native.status !== 0) {
    return Object.keys(seen.totals).length === 0 && (native.located === undefined || seen.located === native.located);
  }
  try {
    return explained_output(tool, seen.totals) === native.output?.toString("latin1");
  } catch {
    return false;
  }
}

// What the page shows after a run, checked against the native run: the
// status and its meaning (the README's), the failure line, the output (in
// Chromium as saved by the button too), and that a failure looks like one.
async function compare(page, label, tool, native) {
  const status_text = await text_of(page, "Exit status");
  const status = Number.parseInt(status_text, 10);
  check(status === native.status, `${label}: status ${status}, native ${native.status}`);
  check(status_text === status_line(status), `${label}: the status shown, "${status_text}", is the README's in short`);
  const failure_shown = await page.$eval("#failure-box", (el) => !el.hidden);
  const failure = failure_shown ? await text_of(page, "Failure line") : "";
  check(failure === native.failure, `${label}: failure line "${failure}", native "${native.failure}"`);
  const look = await page.$eval("#result", (el) => ({
    failed: el.classList.contains("failed"),
    heading: el.querySelector("h2").textContent,
    meaning: document.getElementById("failure-meaning").textContent,
    stale: !document.getElementById("stale").hidden,
  }));
  check(!look.stale, `${label}: the result is not marked stale after the run`);
  check(look.failed === (native.status !== 0), `${label}: the result is styled as a ${native.status === 0 ? "success" : "failure"}`);
  check(look.heading.includes(native.status === 0 ? "succeeded" : "failed"), `${label}: the heading "${look.heading}"`);
  if (native.status !== 0) {
    check(
      look.meaning.includes("place in the program") &&
        look.meaning.includes(readme_statuses.get(String(status))?.meaning ?? readme_statuses.get("other").meaning),
      `${label}: the failure line is explained: "${look.meaning}"`,
    );
  }
  const output_name = tools.get(tool).output;
  const has_view = await page.$eval("#output-bytes-box", (el) => !el.hidden);
  check(has_view === (native.output !== null), `${label}: a byte view of the output only when there is one`);
  if (native.output !== null) await check_view(page, "output-bytes", native.output, `${label}: output`);
  const save = await by_label(page, `Save ${output_name}`);
  const can_save = !(await save.evaluate((el) => el.disabled));
  check(can_save === (native.output !== null), `${label}: Save ${output_name} only when there is a file`);
  if (can_save) {
    const { data } = await kept_save(page, `Save ${output_name}`);
    check(same_bytes(data, native.output), `${label}: saved ${latin1(data)}, native ${latin1(native.output)}`);
  }
  await check_explain(page, label, tool, native);
}

async function set_case(page, kase, number) {
  await select(page, "Program", kase.tool);
  await select(page, "Line ends", kase.lf ? "lf" : "crlf");
  if (kase.file) await load_file(page, `case-${number}.sis`, kase.file);
  else await type_input(page, kase);
}

async function run_cases(browser, which) {
  const page = await open(browser, page_url);
  for (const [number, kase] of which.entries()) {
    const label = `${browser.kind}: ${kase.tool}: ${kase.name}`;
    const native = run_native(kase.tool, kase.sent);
    if (native.status !== 0) native.located = native_located(kase.tool, new Map([[tools.get(kase.tool).input, kase.sent]]));
    check(native.status === kase.status, `${label}: native status ${native.status}, made for ${kase.status}`);
    await set_case(page, kase, number);
    await unfold(page, "Bytes of the input");
    await check_view(page, "input-bytes", kase.sent, `${label}: input`);
    await run(page, { keys: kase.keys === true });
    await compare(page, label, kase.tool, native);
  }
  await page.close();
}

// The Explain view of each program on its example, every fold open: no
// page wider than the screen at 360 and 1280 pixels, and no label of a
// picture past its picture's edge or cut short at 360; and nothing serious
// or critical to axe, in one look a program, the looks taken in turn
// (Chromium's scheme emulated, Firefox in the one it was started with),
// and in Chromium on the largest inputs of kintra and gorlin too, whose
// pictures scroll in their boxes.  In Chromium the first picture of each is
// saved as SVG too.  It takes a page of its own, beside the others.
async function axe_check(p, label, part = "#explain-box") {
  // axe gives up on a page that does not answer within a second, as a
  // browser on a loaded machine may not: asked again, it answers.
  let report = null;
  for (let tries = 1; report === null; tries++) {
    try {
      report = await new AxePuppeteer(p).include(part).analyze();
    } catch (error) {
      if (!/not ready/.test(error.message) || tries === 10) throw error;
    }
  }
  check(report.passes.length > 0, `axe, ${label}: the rules ran`);
  for (const fault of report.violations) {
    const serious = fault.impact === "serious" || fault.impact === "critical";
    check(
      !serious,
      `axe, ${label}: ${fault.impact} ${fault.id}: ${fault.help}: ` +
        fault.nodes.map((node) => node.target.join(" ")).join(", "),
    );
  }
}

// The labels of the Explain view's pictures that pass their picture's
// edges or are cut short with an ellipsis.
const clipped_labels = (p) =>
  p.$$eval("#explain svg", (svgs) =>
    svgs.flatMap((svg) => {
      const edge = svg.getBoundingClientRect();
      return [...svg.querySelectorAll("text")]
        .filter((text) => {
          const box = text.getBoundingClientRect();
          return box.left < edge.left - 1 || box.right > edge.right + 1 || text.textContent.endsWith("\u2026");
        })
        .map((text) => text.textContent);
    }),
  );

async function explain_looks(browser, tools_looked = programs) {
  const look = await open(browser, page_url);
  const emulated = browser.kind === "chromium";
  const looks = [
    [360, "light"],
    [1280, "dark"],
    [360, "dark"],
    [1280, "light"],
  ].filter(([, scheme]) => emulated || scheme === browser.scheme);
  const scheme_of = (scheme) => (emulated ? look.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]) : null);
  const inputs = tools_looked.map((tool) => [tool, "example", example(tool)]);
  if (emulated) for (const tool of ["kintra", "gorlin"]) inputs.push([tool, "largest input", readFileSync(tools.get(tool).largest)]);
  for (const [number, [tool, what, input]] of inputs.entries()) {
    await open_case(look, tool, new Map([[tools.get(tool).input, input]]));
    await look.$$eval("#explain details", (folds) => {
      for (const el of folds) el.open = true;
    });
    const [axe_width, axe_scheme] = looks[number % looks.length];
    for (const width of [360, 1280]) {
      await set_viewport(look, width, 800);
      // The pictures are laid out again for the new width.
      await wait_for(look, () => {
        const el = document.getElementById("explain");
        return Math.abs(el.clientWidth - Number(el.dataset.width)) <= 24;
      });
      const wide = await look.evaluate(() => document.documentElement.scrollWidth);
      const label = `${browser.kind}: the Explain view of ${tool} on its ${what}, ${width} px`;
      check(wide <= width, `${label}: the page is ${wide} wide`);
      if (width === 360 && what === "example") {
        const clipped = await clipped_labels(look);
        check(clipped.length === 0, `${label}: no label is clipped: ${clipped.join(" | ")}`);
      }
      if (width !== axe_width) continue;
      await scheme_of(axe_scheme);
      const dark = await look.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches);
      check(dark === (axe_scheme === "dark"), `${label}: the page is drawn ${axe_scheme}`);
      await axe_check(look, `${label}, ${axe_scheme}`);
      await scheme_of("light");
    }
    if (browser.kind !== "chromium" || what !== "example") continue;
    // The first picture, saved: an SVG file with its sentence inside.
    const buttons = await look.$$eval("#explain figure button", (found) => found.map((b) => b.textContent).filter((b) => b.startsWith("Save ")));
    const figures = await look.$$eval("#explain figure", (found) => found.length);
    check(
      buttons.length === figures && buttons.every((b) => /^Save .* as SVG$/.test(b)),
      `${tool}: each of the ${figures} pictures has its Save as SVG: ${buttons}`,
    );
    const { name: file, data } = await kept_save(look, buttons[0]);
    const svg = data.toString("utf8");
    const sentence = await look.$eval("#explain figcaption", (el) => el.textContent);
    const escaped = sentence.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    check(file.endsWith(".svg") && svg.startsWith("<?xml") && svg.includes("<svg"), `${tool}: the saved picture is an SVG file: ${file}`);
    check(svg.includes(`<desc>${escaped}</desc>`), `${tool}: the saved picture holds its sentence`);
  }
  await look.close();
}


export { axe_check, check_explained, compare, explain_looks, open_case, run_cases };
