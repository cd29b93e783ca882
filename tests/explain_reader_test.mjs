// The page's reader of the explanation files (web/explanation.js) over the
// files kept in tests/explain/TOOL/: each NAME.explain must read as the
// record kept beside it in NAME.record.json, which SISVAL_UPDATE_GOLDEN=1
// writes anew.
//   node tests/explain_reader_test.mjs
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { read_explanation } from "../web/explanation.js";

const kept = join(dirname(fileURLToPath(import.meta.url)), "explain");
const update = process.env.SISVAL_UPDATE_GOLDEN !== undefined;
let failed = 0;
let read = 0;
for (const tool of readdirSync(kept).sort()) {
  for (const file of readdirSync(join(kept, tool)).sort()) {
    if (!file.endsWith(".explain")) continue;
    const path = join(kept, tool, file);
    const record = `${JSON.stringify(read_explanation(tool, readFileSync(path)), null, 1)}\n`;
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
