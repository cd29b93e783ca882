// The part of the page's test that runs in Chromium: every case, then
// each behaviour of the page by name (waking.mjs, editor.mjs, links.mjs,
// jobs_mode.mjs, layout.mjs), and accessibility with every fold open.

import { bytes, cases, check, example, launch, load_file, open, page_url, programs, section, select, set_viewport, unfold } from "./common.mjs";
import { axe_check, explain_looks, run_cases } from "./results.mjs";
import { jobs_on_kept_cases } from "./jobs.mjs";
import { agreement } from "./agreement.mjs";
import { place_screenshots, places_in_editor, planted_faults } from "./places.mjs";
import { typing } from "./typing.mjs";
import { editor_behaviours } from "./editor.mjs";
import { links_and_limits } from "./links.mjs";
import { jobs_from_zip_and_folder, jobs_table_and_limits } from "./jobs_mode.mjs";
import { layout_and_screenshots } from "./layout.mjs";
import { waking } from "./waking.mjs";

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
  await waking(browser);

  const page = await open(browser, page_url);
  await editor_behaviours(page);
  await links_and_limits(browser, page);
  await jobs_from_zip_and_folder(page);
  await layout_and_screenshots(browser, page);
  await jobs_table_and_limits(page);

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
