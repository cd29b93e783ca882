// Links and limits, in Chromium.

import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { by_label, bytes, check, check_view, chooser_by, errors, example, load_file, open, page_url, run, run_native, scratch, section, select, settled, type_input, unfold, value_of, wait_for } from "./common.mjs";
import { compare } from "./results.mjs";
import { input_text } from "./editor.mjs";

// The address that follows the case and the links that restore it,
// damaged, cut or too long; the limits of pastes and files; names and
// texts that hold markup; the policy against a <style> brought in.
async function links_and_limits(browser, page) {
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
}

export { links_and_limits };
