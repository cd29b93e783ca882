// Drives the built page, opened from the disk, in headless Chromium and
// Firefox at once, and checks it against the native programs run in fresh
// folders on the same bytes: the output file's bytes, the exit status and
// the failure line, and what the Explain view's pictures say the output
// holds, or where the run stopped.  The agreement runs (every kept case of
// the whole-program tables, each tool's largest input, generated inputs
// and the cases below) go into the page in batches (its sisval_test hook
// runs them as Run does and draws their Explain views off the page); the
// controls are driven, as a user does, by their labels, for a sample of
// each kind: typed (at full speed, long and indented), loaded, linked,
// many jobs from a zip and from a folder.  Then, in Chromium, each
// behaviour of the page by name: what it leaves out of its load (the
// editor asleep, the folds), the input each program keeps, the result
// that follows the input, the address that follows the case, the byte
// rule, the folder's options, links damaged, cut or too long, the limits
// of files and zips, names and texts that hold markup, the layout at a
// phone's and a desktop's width, the page without JavaScript, its content
// security policy, and accessibility (axe, on a sample of states in both
// browsers).  Every wait is for an event of the page; the timeouts are
// only a net under a loaded machine.  Leaves screenshots in the page's
// folder.
//   node web/page_test.mjs NATIVE_BUILD PAGE [KEPT_CASES]
// KEPT_CASES is a folder of the whole-program tables' cases as the tests
// keep them (SISVAL_KEEP_CASES): each plain case's folder before its run
// goes to the jobs mode in a zip, and must come back as the folder after
// the native run, with its status and failure line in the joblog; and each
// is run in the page's batches, for its Explain view to agree with the
// native run.  The browsers are $CHROMIUM and $FIREFOX, or chromium and
// firefox-esr from the PATH.
// Its parts, by concern, are in page_test/: common.mjs (the checks, the
// tools and their rows, the cases, the browsers and the page driven by
// its controls), results.mjs (a run's result and its Explain view against
// the native run, the view's looks), jobs.mjs, agreement.mjs (the
// batches), places.mjs (the editor's marks, the links, the walks),
// typing.mjs, and the parts each browser runs, firefox.mjs and
// chromium.mjs, whose behaviours by name are waking.mjs (in both),
// editor.mjs, links.mjs (links and limits), jobs_mode.mjs and layout.mjs.

import { createHash } from "node:crypto";
import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { cases, check, errors, failures, native_build, own_requests, page_path, requests, scratch, seconds, section } from "./page_test/common.mjs";
import { agreement_runs } from "./page_test/agreement.mjs";
import { firefox_part } from "./page_test/firefox.mjs";
import { chromium_part } from "./page_test/chromium.mjs";

// The built page, read as a file: its content security policy names its
// one inline script and its one inline style by their hashes (and the
// scripts it runs later, which waking.mjs checks as they run), with no
// nonce that a <style> brought in by markup could carry, and no inline
// style beside; and its About fold names the project's version as CMake
// has it.
async function static_checks() {
  section("the built page's policy and version");
  const html = readFileSync(page_path, "utf8");
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? "";
  const directives = new Map(policy.split("; ").map((d) => [d.split(" ")[0], d.split(" ").slice(1)]));
  const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
  const styles = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => m[1]);
  const scripts = [...html.matchAll(/<script type="module">([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  check(!/nonce|unsafe-inline/.test(policy), `the policy has no nonce and no unsafe-inline: ${policy}`);
  check(directives.get("default-src")?.join(" ") === "'none'", "the policy's default is none");
  check(
    styles.length === 1 && directives.get("style-src")?.join(" ") === hash(styles[0]),
    `style-src is the hash of the page's one style sheet: ${directives.get("style-src")}`,
  );
  check(
    scripts.length === 1 && directives.get("script-src")?.[0] === hash(scripts[0]) && directives.get("script-src")?.at(-1) === "'wasm-unsafe-eval'",
    `script-src names first the hash of the page's one script: ${directives.get("script-src")}`,
  );
  const markup = html.replace(/<script[\s\S]*?<\/script>/g, "");
  check(!/ style="/.test(markup), "the page's markup has no style attribute");
  const version = /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m.exec(readFileSync(join(native_build, "CMakeCache.txt"), "utf8"))?.[1];
  check(html.includes(`<p>sisval ${version}, under the MIT licence`), `the About fold names sisval ${version}`);
}

section("the native runs to agree with");
const by_tool = agreement_runs();
await static_checks();
await Promise.all([firefox_part(by_tool), chromium_part(by_tool)]);
rmSync(scratch, { recursive: true, force: true });

check(errors.length === 0, `the console shows no error: ${errors.join("; ")}`);
check(own_requests > 0, "the requests are seen: the page's own is");
check(requests.length === 0, `the page asks for nothing beyond itself: ${requests.join(" ")}`);
console.log(`${cases.length} cases; ${failures.length} failed checks; ${seconds()}`);
process.exit(failures.length === 0 ? 0 : 1);
