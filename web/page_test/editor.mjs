// The editor and the folder it runs in, in Chromium, as a user types,
// loads and picks.

import { by_label, bytes, check, check_view, load_file, run, run_native, runs_of, section, select, settled, type_input } from "./common.mjs";
import { compare } from "./results.mjs";

  // The editor's text, a line a line element (it draws every line of a short
  // text).
  const input_text = async (p) =>
    (await by_label(p, "Text of the input")).evaluate((el) =>
      [...el.querySelectorAll(".cm-line")].map((line) => line.textContent).join("\n"),
    );

// Each behaviour of the editor and the folder, on `page`: the input each
// program keeps, a file picked again, an edit's line ends, the result
// that follows the input, the byte rule, the folder's options.
async function editor_behaviours(page) {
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
}

export { editor_behaviours, input_text };
