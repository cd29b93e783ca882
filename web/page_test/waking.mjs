// What the page leaves out of its load, in both browsers: the editor, asleep
// until the first result is drawn, and the folds' contents, built later.
// The page does both when it is idle; here its idle callbacks are held
// back, so that nothing wakes by itself and the test reaches the box and
// the folds as a user does first.  And the scripts the page runs when
// they are first needed are those its policy names.

import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { bytes, check, example, open, page_path, page_url, section } from "./common.mjs";
import { open_case } from "./results.mjs";

// Run in the page before its script: no idle callback is ever called, and
// each script the page puts in is kept, for its text.
function held() {
  window.requestIdleCallback = () => 0;
  window.sisval_scripts = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) if (node.nodeName === "SCRIPT") window.sisval_scripts.push(node.textContent);
    }
  }).observe(document, { childList: true, subtree: true });
}

// The editor's box as the page shows it: asleep or not, its lines, its
// height, and whether the editor's text has the focus.
const box_of = (page) =>
  page.evaluate(() => {
    const root = document.getElementById("input").shadowRoot;
    return {
      sleeping: root.querySelector(".sleeping") !== null,
      lines: [...root.querySelectorAll(".cm-line")].map((line) => line.textContent),
      height: root.querySelector(".cm-editor").getBoundingClientRect().height,
      focused: root.activeElement?.classList.contains("cm-content") === true && root.activeElement.isContentEditable,
    };
  });

const sha256 = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

async function waking(browser) {
  const kind = browser.kind;
  section(`${kind}: the page's load: the editor asleep, the folds built later`);
  const page = await open(browser, page_url, { before: held });
  const asleep = await box_of(page);
  const shown = example("brisel").toString("latin1").split("\r\n");
  check(asleep.sleeping, `${kind}: after the first result, with the page never idle, the editor sleeps`);
  check(JSON.stringify(asleep.lines) === JSON.stringify(shown), `${kind}: the sleeping box shows the text's lines: ${JSON.stringify(asleep.lines)}`);
  // Reached by Tab, it wakes with the focus in the editor, as tall as it
  // was, and a key typed at once lands in the text.
  await page.focus("#program");
  await page.keyboard.press("Tab");
  const awake = await box_of(page);
  check(!awake.sleeping && awake.focused, `${kind}: Tab into the sleeping box wakes the editor with the focus in it`);
  check(JSON.stringify(awake.lines) === JSON.stringify(shown), `${kind}: the woken editor shows the same lines: ${JSON.stringify(awake.lines)}`);
  check(Math.abs(awake.height - asleep.height) < 1, `${kind}: the box keeps its height as it wakes: ${asleep.height} then ${awake.height}`);
  await page.keyboard.type("9");
  const held_bytes = Buffer.from(await page.evaluate(() => window.sisval_test.input()), "base64");
  check(held_bytes.equals(Buffer.concat([bytes("9"), example("brisel")])), `${kind}: a key typed as the editor wakes lands in the text: ${held_bytes.toString("latin1")}`);

  // The folds, opened before the page was idle, are built as they open.
  for (const [fold, words] of [
    ["manual", "brisel \u2014 "],
    ["about", "Permission is hereby granted"],
  ]) {
    const seen = await page.$eval(
      `#${fold}`,
      (details) =>
        new Promise((done) => {
          details.addEventListener("toggle", () => done(details.innerText), { once: true });
          details.querySelector("summary").click();
        }),
    );
    check(seen.includes(words), `${kind}: the ${fold} fold, opened before the page was idle, is built as it opens`);
  }

  // The scripts the page ran (its editor's, its zips', which inflated the
  // editor's script as the page was never idle) are those the policy
  // names beside the page's own.
  const html = readFileSync(page_path, "utf8");
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? "";
  const named = (/script-src ([^;]*)/.exec(policy)?.[1] ?? "").split(" ");
  const own = sha256(/<script type="module">([\s\S]*?)<\/script>/.exec(html)[1]);
  const ran = [...new Set((await page.evaluate(() => window.sisval_scripts)).map(sha256))].filter((h) => h !== own);
  const later = named.slice(1, -1).sort();
  check(
    named[0] === own && named.at(-1) === "'wasm-unsafe-eval'" && JSON.stringify(later) === JSON.stringify(ran.sort()),
    `${kind}: script-src names the page's script and the ${ran.length} it ran later, and nothing else: ${named.join(" ")}`,
  );
  await page.close();

  // A failure marked while the editor sleeps is marked when it wakes (the
  // test's question wakes it), as in an editor awake before the run.
  const failing = bytes("2024 3 1x\r\n");
  const link = new URLSearchParams({ program: "brisel", length: String(failing.length), input: failing.toString("base64url") });
  const sleeping = await open(browser, `${page_url}#${link}`, { before: held });
  check((await box_of(sleeping)).sleeping, `${kind}: the editor sleeps through a failing link's run`);
  const woken = await sleeping.evaluate(() => JSON.stringify(window.sisval_test.marks().fault));
  await sleeping.close();
  const reference = await open(browser, page_url);
  await reference.evaluate(() => window.sisval_test.marks());
  await open_case(reference, "brisel", new Map([["brisel.sis", failing]]));
  const marked = await reference.evaluate(() => JSON.stringify(window.sisval_test.marks().fault));
  await reference.close();
  check(woken === marked && marked !== "[]", `${kind}: the failure's field is marked in the woken editor as in one awake: ${woken} and ${marked}`);
}

export { waking };
