// The page's reader of the explanation files (web/explanation.js, with each
// tool's page part, its page.mjs) over the files kept in each tool's folder
// of kept explanations, as EXPLAIN_LIST (a build's explain.tsv) names them:
// each NAME.explain must read as the record kept beside it in
// NAME.record.json, which SISVAL_UPDATE_GOLDEN=1 writes anew.
//   node tests/explain_reader_test.mjs EXPLAIN_LIST
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { read_explanation } from "../web/explanation.js";

const [list] = process.argv.slice(2);
if (!list) {
  console.error("usage: node tests/explain_reader_test.mjs BUILD/explain.tsv");
  process.exit(2);
}
// tool entry file kept page
const kept = readFileSync(list, "utf8")
  .split("\n")
  .filter((line) => line !== "")
  .map((line) => line.split("\t"))
  .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
const update = process.env.SISVAL_UPDATE_GOLDEN !== undefined;
let failed = 0;
let read = 0;
for (const [tool, , , folder, page_path] of kept) {
  const page = await import(pathToFileURL(page_path).href);
  for (const file of readdirSync(folder).sort()) {
    if (!file.endsWith(".explain")) continue;
    const path = join(folder, file);
    const record = `${JSON.stringify(read_explanation(tool, readFileSync(path), page), null, 1)}\n`;
    const golden = path.replace(/\.explain$/, ".record.json");
    if (update) writeFileSync(golden, record);
    if (record !== readFileSync(golden, "utf8")) {
      console.log(`${tool}/${file}: read otherwise than ${golden}`);
      failed++;
    }
    read++;
  }
}
console.log(`${read} explanations read, ${failed} otherwise than kept`);
process.exit(failed > 0 || read === 0 ? 1 : 0);
