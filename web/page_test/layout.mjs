// The page's layout and its screenshots, in Chromium.

import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { bytes, check, open, page_path, page_url, programs, run, section, select, set_viewport, tools, type_input, unfold } from "./common.mjs";
import { open_case } from "./results.mjs";

// The layout at a desktop's and a phone's width, the page without
// JavaScript, and the screenshots left in the page's folder.
async function layout_and_screenshots(browser, page) {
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

}

export { layout_and_screenshots };
