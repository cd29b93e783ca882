// Typing at full speed into the editor.

import { by_label, bytes, check, crlf, latin1, load_file, open, page_url, same_bytes, select, settled } from "./common.mjs";

// --- typing at full speed

// A long indented text typed at full speed, Enter at each line's end and a
// TAB by its button, must be held byte for byte: no indent copied, no TAB
// made blanks, no key landing anywhere but where it was typed, in a text
// longer than the editor's box; and so must keys typed at full speed into
// a text of 300 KB, near its end.  Backspace takes one character, a blank
// of an indent too.
async function typing(browser) {
  const page = await open(browser, page_url);
  await select(page, "Program", "kavomi");
  await (await by_label(page, "Start a new text")).click();
  const text = await by_label(page, "Text of the input");
  let typed = "1 2 3 4 5 6\n";
  await text.type(typed);
  for (let line = 0; line < 12; line++) {
    const indent = " ".repeat(line % 5);
    await text.type(`${indent}{cow,${line}`);
    typed += `${indent}{cow,${line}`;
    if (line % 7 === 3) {
      await (await by_label(page, "Insert TAB")).click();
      typed += "\t";
    }
    await text.type("ant}-{ant}\n");
    typed += "ant}-{ant}\n";
  }
  await text.type("   x");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  typed += "  ";
  await settled(page);
  const sent = bytes(crlf(typed));
  const held = await input_bytes(page);
  check(same_bytes(held, sent), `${browser.kind}: a long indented text typed at full speed: held ${latin1(held)}, typed ${latin1(sent)}`);
  // Into 300 KB of lines, twenty lines before its end.
  const long = `1 2 3 4 5 6\r\n${"feeble ox!\r\n".repeat(25000)}`;
  await load_file(page, "long.sis", bytes(long));
  await text.focus();
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  for (let i = 0; i < 20; i++) await page.keyboard.press("ArrowUp");
  const middle = "  { ant, cow }\n\n   bee\n";
  await text.type(middle);
  await settled(page);
  const at = long.length - 20 * 12;
  const expected = bytes(long.slice(0, at) + crlf(middle) + long.slice(at));
  const now = await input_bytes(page);
  check(same_bytes(now, expected), `${browser.kind}: keys typed at full speed into 300 KB land there: ${latin1(now.subarray(at - 24, at + 40))}`);
  await page.close();
}

// The input's bytes as the page holds them.
const input_bytes = async (page) => Buffer.from(await page.evaluate(() => globalThis.sisval_test.input()), "base64");


export { typing };
