// run.js under Node, over three modules made here for the purpose: one that
// exits with a status, one that traps, one that calls what the WASI layer
// does not have.  A failing module must come back as a message, never as a
// throw or a blank result, and the folder must come back as it went in.
//   node web/run_test.mjs

import assert from "node:assert/strict";
import { run_program } from "./run.js";

// Just enough of the module format: sections, names and one function.
const bytes = (...parts) => parts.flat();
const name = (text) => [text.length, ...Buffer.from(text)];
const section = (id, ...content) => {
  const body = bytes(...content);
  return [id, body.length, ...body];
};
const wasi = "wasi_snapshot_preview1";

// A vector of `count` value types, i32 each.
const i32s = (count) => [count, ...Array(count).fill(0x7f)];

// A module whose _start runs `code`; when `call` is given, one WASI import
// of `params` i32s to `results` i32s comes first, as function 0 of type 0,
// and _start is function 1 of type 1.
function module_of(code, call) {
  const start_type = [0x60, 0, 0];
  const types = call
    ? [[0x60, ...i32s(call.params), ...i32s(call.results)], start_type]
    : [start_type];
  const start = call ? 1 : 0;
  const body = bytes(0, code, 0x0b);
  return new WebAssembly.Module(
    Uint8Array.from(
      bytes(
        [0x00, 0x61, 0x73, 0x6d, 1, 0, 0, 0],
        section(1, types.length, ...types),
        call ? section(2, 1, name(wasi), name(call.name), 0, 0) : [],
        section(3, 1, start),
        section(5, 1, 0, 1),
        section(7, 2, name("_start"), 0, start, name("memory"), 2, 0),
        section(10, 1, body.length, body),
      ),
    ),
  );
}

const i32_const = (value) => [0x41, value];
const call_0 = [0x10, 0];
const drop = [0x1a];
const unreachable = [0x00];

const input = new Map([["case.sis", Uint8Array.from([0x31, 0x0d, 0x0a, 0x1a])]]);

const cases = [
  {
    name: "exits with status 3",
    module: module_of([...i32_const(3), ...call_0], { name: "proc_exit", params: 1, results: 0 }),
    status: 3,
    error: null,
  },
  {
    name: "traps",
    module: module_of(unreachable),
    status: null,
    error: /^RuntimeError: unreachable/,
  },
  {
    name: "calls sockets, which the layer lacks",
    module: module_of([...i32_const(0), ...i32_const(0), ...call_0, ...drop], {
      name: "sock_shutdown",
      params: 2,
      results: 1,
    }),
    status: null,
    error: /sockets not supported/,
  },
];

for (const kase of cases) {
  const result = run_program(kase.module, input, new WebAssembly.Memory({ initial: 1 }));
  assert.equal(result.status, kase.status, kase.name);
  if (kase.error === null) assert.equal(result.error, null, kase.name);
  else assert.match(result.error ?? "", kase.error, kase.name);
  assert.deepEqual(result.files, input, `${kase.name}: the folder as it went in`);
  assert.equal(result.stdout.length, 0, kase.name);
  console.log(`ok: a module that ${kase.name}: status ${result.status}, error ${result.error}`);
}
