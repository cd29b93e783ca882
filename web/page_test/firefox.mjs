// The part of the page's test that runs in Firefox.

import { cases, example, launch, open, page_url, section } from "./common.mjs";
import { axe_check, explain_looks, run_cases } from "./results.mjs";
import { jobs_on_kept_cases } from "./jobs.mjs";
import { agreement } from "./agreement.mjs";
import { places_in_editor, planted_faults } from "./places.mjs";
import { typing } from "./typing.mjs";
import { waking } from "./waking.mjs";

// --- Firefox: the batches, the examples and one failure per program typed,
// the typing, the jobs mode and a sample for axe

async function firefox_part(by_tool) {
  section("firefox");
  // Dark, the scheme it starts in, in a Firefox of its own beside the
  // light one.
  const dark = (async () => {
    const dark_firefox = await launch("firefox", "dark");
    await explain_looks(dark_firefox, ["brisel", "tulsen_letters", "tulsen_words"]);
    await dark_firefox.close();
  })();
  const firefox = await launch("firefox");
  await agreement(firefox, by_tool);
  section("firefox: the cases through the controls");
  // A sample: every case runs in the batches above; through the controls
  // one example, and every other failure, typed or by Ctrl+Enter.
  const failing = cases.filter((k) => k.firefox && k.status !== 0);
  await run_cases(firefox, [cases.find((k) => k.tool === "gorlin" && k.name === "example"), ...failing.filter((_, i) => i % 2 === 0)]);
  section("firefox: the places in the editor");
  await places_in_editor(firefox, {
    marked_tools: ["kavomi", "kintra", "tulsen_words"],
    planted: planted_faults().filter((_, i) => i % 5 === 0),
    looked: ["kavomi"],
  });
  section("firefox: typing");
  await typing(firefox);
  await jobs_on_kept_cases(firefox);
  await waking(firefox);
  section("firefox: the Explain view's looks");
  await explain_looks(firefox, ["gorlin", "kavomi", "kintra"]);
  const whole = await open(firefox, page_url);
  await whole.$$eval("details", (all) => {
    for (const el of all) el.open = true;
  });
  await axe_check(whole, "firefox: the whole page, 1280 px, light", "body");
  await whole.close();
  await firefox.close();
  await dark;
  section("firefox done");
}


export { firefox_part };
