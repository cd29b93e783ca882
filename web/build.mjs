// Builds the one self-contained page, sisval.html: the page's HTML with its
// style sheet, its script (bundled by esbuild with the WASI layer), the
// scripts it runs when first needed (the editor's, with CodeMirror, and
// the zips', with fflate), the six WebAssembly modules and their explain
// entries, the examples, the manual pages (mandoc's HTML), the README's
// tables of what the programs compute and what each exit status means, and
// the licence notice of every library the scripts bundle (each must be in
// package/copyright as well).  What the page's first result does not need
// is left out of its load: see later_script and carried below.  The same
// sources give the same bytes.
//   node web/build.mjs WASI_BUILD OUTPUT
// WASI_BUILD is the build folder of the wasi preset: its tools.tsv lists
// the tools (name, module, task, input and output file, example), its
// explain.tsv each tool's explain entry, the explanation file it writes and
// its part of the page (its reader of that file and its pictures, the
// description's PAGE), and its statuses.tsv is the README's table of what each exit status
// means, in full and in short.

import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import * as esbuild from "esbuild";
import { deflateSync } from "fflate";

const web = dirname(fileURLToPath(import.meta.url));
const root = resolve(web, "..");
const [wasi_build, output] = process.argv.slice(2);
if (output === undefined) {
  console.error("usage: node web/build.mjs WASI_BUILD OUTPUT");
  process.exit(2);
}

const read = (path) => readFileSync(resolve(root, path), "utf8");

// The rows of the README's table whose header row starts with `head`, as
// lists of cells with the Markdown code marks taken off.
function readme_table(readme, head) {
  const lines = readme.split("\n");
  const start = lines.findIndex((line) => line.startsWith(head));
  if (start < 0) throw new Error(`README.md has no table "${head}"`);
  const rows = [];
  for (const line of lines.slice(start + 2)) {
    if (!line.startsWith("|")) break;
    rows.push(
      line
        .slice(1, -1)
        .split("|")
        .map((cell) => cell.trim().replace(/`/g, "")),
    );
  }
  return rows;
}

// A manual page as mandoc writes it, made to sit in the page beside the
// others: ids carry the page's name, the section headings sit below the
// page's own, and a heading is no link to itself.
function manual(name, section) {
  const html = execFileSync(
    "mandoc",
    ["-Thtml", "-Ofragment", resolve(root, wasi_build, "man", "plain", `${name}.${section}`)],
    { encoding: "utf8" },
  );
  return html
    .replace(/<a class="permalink" href="#[^"]*">(.*?)<\/a>/gs, "$1")
    .replace(/ id="([^"]*)"/g, ` id="${name}-$1"`)
    .replace(/ href="#([^"]*)"/g, ` href="#${name}-$1"`)
    .replace(/<h1 class="Sh"/g, '<h3 class="Sh"')
    .replace(/<\/h1>/g, "</h3>")
    .replace(/<h2 class="Ss"/g, '<h4 class="Ss"')
    .replace(/<\/h2>/g, "</h4>");
}

// A module made to take its memory as an import ("env" "memory") rather
// than make its own, exported as before: the page hands each run a memory,
// and the jobs mode's workers one each that they clear and hand again, so
// that ten thousand runs do not each reserve a memory of their own (the
// browser reserves gigabytes of address space for each, and ran out of it
// with many workers at once).  Returns the module and the memory's first
// size in pages of 64 KiB.  Only the sections of imports and of memories
// change; the memory keeps its index, 0, as an imported memory comes first.
function memory_imported(wasm) {
  // An unsigned LEB128 number at `at`: [value, where it ends].
  const leb = (bytes, at) => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return [value, at];
    }
  };
  const to_leb = (value) => {
    const out = [];
    do {
      const byte = value % 128;
      value = Math.floor(value / 128);
      out.push(value > 0 ? byte | 0x80 : byte);
    } while (value > 0);
    return out;
  };
  const sections = [];
  for (let at = 8; at < wasm.length; ) {
    const id = wasm[at];
    const [size, body] = leb(wasm, at + 1);
    sections.push({ id, body: wasm.subarray(body, body + size) });
    at = body + size;
  }
  const memories = sections.find((section) => section.id === 5);
  const imports = sections.find((section) => section.id === 2);
  if (memories === undefined || imports === undefined || memories.body[0] !== 1) {
    throw new Error("a module without imports, or without one memory of its own");
  }
  const limits = memories.body.subarray(1);
  const [pages] = leb(limits, 1);
  const [count, first] = leb(imports.body, 0);
  const name = (text) => [...to_leb(text.length), ...Buffer.from(text)];
  imports.body = Uint8Array.from([
    ...to_leb(count + 1),
    ...imports.body.subarray(first),
    ...name("env"),
    ...name("memory"),
    0x02,
    ...limits,
  ]);
  const out = [...wasm.subarray(0, 8)];
  for (const section of sections.filter((section) => section.id !== 5)) {
    out.push(section.id, ...to_leb(section.body.length), ...section.body);
  }
  return { wasm: Buffer.from(out), pages };
}

const readme = read("README.md");
const computes = new Map(
  readme_table(readme, "| program | computes |").map((row) => [row[0], row[1]]),
);
const tsv = (path) =>
  read(join(wasi_build, path))
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => line.split("\t"));
// A status, its meaning, and the same in short for a status line.
const statuses = tsv("statuses.tsv").map(([status, meaning, short]) => ({ status, meaning, short }));
const explains = new Map(tsv("explain.tsv").map(([name, path, file, , page]) => [name, { path, file, page }]));

// The modules as the page carries them: each with its memory imported,
// all in one run of bytes, deflated as one (they share much of their code,
// so that together they take half the bytes they take apart, and the page
// is read the sooner), in Base64.  A module is { at, size, pages }: where
// it lies in the inflated bytes, and its memory's first size.
const module_parts = [];
let modules_size = 0;
function module_data(path) {
  const { wasm, pages } = memory_imported(readFileSync(path));
  module_parts.push(wasm);
  modules_size += wasm.length;
  return { at: modules_size - wasm.length, size: wasm.length, pages };
}

// A tool's part of the page, `path` (its description's PAGE), must be there
// and give the two functions the Explain view calls.
async function check_page_part(name, path) {
  if (path === undefined || !existsSync(path)) {
    throw new Error(`the page has no Explain view of ${name}: its description names no PAGE, its page.mjs`);
  }
  const part = await import(pathToFileURL(path).href);
  for (const [export_name, what] of [
    ["read", "its reader of the explanation file"],
    ["pictures", "its pictures"],
  ]) {
    if (typeof part[export_name] !== "function") throw new Error(`${path} exports no ${export_name}(), ${what}`);
  }
}

const programs = [];
for (const [name, path, task, input, output, example] of tsv("tools.tsv")) {
  if (!computes.has(name)) throw new Error(`README.md does not describe ${name}`);
  if (!explains.has(name)) throw new Error(`the page has no Explain view of ${name}: its description names no explain entry`);
  await check_page_part(name, explains.get(name).page);
  programs.push({
    name,
    task,
    input,
    output,
    computes: computes.get(name),
    example: readFileSync(example).toString("base64"),
    ...module_data(path),
    explain: {
      file: explains.get(name).file,
      ...module_data(explains.get(name).path),
    },
  });
}
programs.sort((a, b) => (a.name < b.name ? -1 : 1));

// The data the script imports as "sisval:data", and as "sisval:pages" each
// tool's part of the page, page_parts by tool, from the tools' folders.
const page_parts = programs.map(({ name }, i) => ({ name, path: explains.get(name).page, as: `part_${i}` }));
const modules_code = Buffer.from(deflateSync(Buffer.concat(module_parts), { level: 9 })).toString("base64");
const modules = {
  data: () =>
    `export const modules_code = ${JSON.stringify(modules_code)};\n` +
    `export const programs = ${JSON.stringify(programs)};\n` +
    `export const statuses = ${JSON.stringify(statuses)};\n` +
    `export const jobs_worker = ${JSON.stringify(jobs_worker)};\n` +
    `export const editor_code = ${JSON.stringify(editor_code)};\n` +
    `export const zips_script = ${JSON.stringify(zips_script.text)};\n`,
  pages: () =>
    page_parts.map(({ path, as }) => `import * as ${as} from ${JSON.stringify(path)};\n`).join("") +
    `export const page_parts = { ${page_parts.map(({ name, as }) => `${name}: ${as}`).join(", ")} };\n`,
};
const data_plugin = {
  name: "sisval-data",
  setup(build) {
    build.onResolve({ filter: /^sisval:(data|pages)$/ }, ({ path }) => ({
      path: path.slice("sisval:".length),
      namespace: "sisval",
    }));
    build.onLoad({ filter: /.*/, namespace: "sisval" }, ({ path }) => ({
      contents: modules[path](),
      resolveDir: root,
      loader: "js",
    }));
  },
};

// The jobs mode's worker, bundled apart and carried in the page's script as
// text, from which the page makes its workers.
const worker_bundle = await esbuild.build({
  entryPoints: [join(web, "jobs_worker.js")],
  bundle: true,
  format: "iife",
  target: "es2022",
  minify: true,
  legalComments: "none",
  charset: "utf8",
  write: false,
});
const jobs_worker = worker_bundle.outputFiles[0].text.trim();

// The scripts the page runs when first needed, each bundled apart and
// giving its exports as a global: the editor's code, CodeMirror with it,
// as sisval_editor_view, run when the editor wakes, carried deflated, in
// Base64; and the zips' code, fflate with it, as sisval_zips, run at the
// first zip, carried as it is (it is what would inflate the editor's).
const later_script = async (entry, global) => {
  const built = await esbuild.build({
    metafile: true,
    entryPoints: [join(web, entry)],
    bundle: true,
    format: "iife",
    globalName: global,
    target: "es2022",
    minify: true,
    legalComments: "eof",
    charset: "utf8",
    write: false,
  });
  return { built, text: built.outputFiles[0].text.trim() };
};
const editor_script = await later_script("editor_view.js", "sisval_editor_view");
const zips_script = await later_script("zips.js", "sisval_zips");
const editor_code = Buffer.from(deflateSync(Buffer.from(editor_script.text, "utf8"), { level: 9 })).toString("base64");

const bundle = await esbuild.build({
  metafile: true,
  entryPoints: [join(web, "view.js")],
  bundle: true,
  format: "esm",
  target: "es2022",
  minify: true,
  legalComments: "eof",
  charset: "utf8",
  // The editor's rules, applied as a constructed style sheet.
  loader: { ".css": "text" },
  write: false,
  plugins: [data_plugin],
});
const script = bundle.outputFiles[0].text.trim();

// The npm packages whose code the script holds, from esbuild's account of
// what each input gave the output, each with its licence notice.
const escape_html = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const copyright = read("package/copyright");
const bundled = new Map();
const inputs = [bundle, editor_script.built, zips_script.built].flatMap((built) =>
  Object.values(built.metafile.outputs).flatMap((output) => Object.entries(output.inputs)),
);
for (const [path, { bytesInOutput }] of inputs) {
  if (bytesInOutput === 0) continue;
  const found = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(path);
  if (found === null || bundled.has(found[1])) continue;
  const folder = join(web, "node_modules", found[1]);
  const meta = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  // A package offered under MIT or another licence is used under MIT.
  const notice = ["LICENSE", "LICENSE-MIT", "LICENSE.md"]
    .map((name) => join(folder, name))
    .find((path) => existsSync(path));
  if (notice === undefined) throw new Error(`${meta.name} has no MIT licence file`);
  if (!copyright.includes(`${meta.name} ${meta.version}`)) {
    throw new Error(`package/copyright does not name ${meta.name} ${meta.version}`);
  }
  bundled.set(meta.name, { meta, notice: readFileSync(notice, "utf8").trim() });
}
// The project's version, as CMake took it from project() for this build.
const version = /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m.exec(read(join(wasi_build, "CMakeCache.txt")))?.[1];
if (version === undefined) throw new Error(`${wasi_build}/CMakeCache.txt names no project version`);
const about =
  `<p>sisval ${escape_html(version)}, ` +
  `under the MIT licence:</p>\n<pre class="notice" tabindex="0">${escape_html(read("LICENSE").trim())}</pre>\n` +
  [...bundled.values()]
    .sort((a, b) => (a.meta.name < b.meta.name ? -1 : 1))
    .map(
      ({ meta, notice }) =>
        `<p>The page's script holds ${escape_html(meta.name)} ${escape_html(meta.version)}, ` +
        (meta.license === "MIT"
          ? "under the MIT licence:</p>\n"
          : `licensed ${escape_html(meta.license)}, used under MIT:</p>\n`) +
        `<pre class="notice" tabindex="0">${escape_html(notice)}</pre>`,
    )
    .join("\n");
const style = readFileSync(join(web, "sisval.css"), "utf8").trim();
if (script.includes("</script")) throw new Error("the script holds </script");

const sha256 = (text) =>
  `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
// No network at all: only the page's own inline scripts (its script, and
// the editor's and the zips', which it runs when first needed) and style,
// by their hashes, and the compiling of WebAssembly.  The editor's styles are
// constructed sheets, which a policy does not govern, so no <style> that
// markup might bring in applies.
const csp = [
  "default-src 'none'",
  `script-src ${[script, editor_script.text, zips_script.text].map(sha256).join(" ")} 'wasm-unsafe-eval'`,
  `style-src ${sha256(style)}`,
  "worker-src blob:",
  "connect-src 'none'",
  "img-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

const options = programs
  .map((p) => `<option value="${p.name}">${p.name}</option>`)
  .join("");
// The folds' contents (the manual pages, the conventions, About) are
// carried in <noscript>: without JavaScript the browser shows them as they
// stand; with it, it reads them as text, which is quicker than building
// them, and the page builds them when it is idle or a fold is opened.
const carried = (html) => {
  if (/<\/noscript/i.test(html)) throw new Error("a fold's content holds </noscript");
  return `<noscript class="carried">${html}</noscript>`;
};
const manuals = programs
  .map((p) => `<div class="manual" data-program="${p.name}">${carried(`\n${manual(p.name, 1)}`)}</div>`)
  .join("\n");
const conventions = `<div class="manual">${carried(`\n${manual("sisval", 5)}`)}</div>`;

const parts = new Map([
  ["@CSP@", csp],
  ["@STYLE@", style],
  ["@OPTIONS@", options],
  ["@MANUALS@", manuals],
  ["@CONVENTIONS@", conventions],
  ["@ABOUT@", carried(about)],
  ["@SCRIPT@", script],
]);
// One pass, so that no part's text is read for another's marker.
const page = readFileSync(join(web, "sisval.html"), "utf8").replace(
  /@[A-Z]+@/g,
  (marker) => {
    if (!parts.has(marker)) throw new Error(`sisval.html: unknown ${marker}`);
    return parts.get(marker);
  },
);

mkdirSync(dirname(resolve(output)), { recursive: true });
writeFileSync(resolve(output), page);
console.log(`${output}: ${Buffer.byteLength(page)} bytes`);
