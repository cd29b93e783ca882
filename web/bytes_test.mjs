// bytes.js's editor_places under Node, against CodeMirror's own text: for
// inputs of letters, CR and LF in every mix, each byte's position must be
// where the editor shows that byte, the end's the text's length, and the
// first byte at each position must be found again from it.
//   node web/bytes_test.mjs

import assert from "node:assert/strict";
import { Text } from "@codemirror/state";
import { editable_text, bytes_text, editor_places } from "./bytes.js";

const CR = 0x0d;
const LF = 0x0a;

// Every input of up to 7 bytes of "a", CR and LF.
function* inputs() {
  for (let length = 0; length <= 7; length++) {
    for (let n = 0; n < 3 ** length; n++) {
      const bytes = new Uint8Array(length);
      for (let i = 0, m = n; i < length; i++, m = Math.floor(m / 3)) bytes[i] = [0x61, CR, LF][m % 3];
      yield bytes;
    }
  }
}

let checked = 0;
for (const bytes of inputs()) {
  for (const crlf of [true, false]) {
    const shown = crlf ? editable_text(bytes, "crlf") : bytes_text(bytes);
    // As EditorState.create splits its text into lines.
    const doc = Text.of(shown.split(/\r\n?|\n/));
    const places = editor_places(bytes, crlf);
    const what = `${JSON.stringify(bytes_text(bytes))}, ${crlf ? "CR LF" : "as they are"}`;
    assert.equal(places.position(bytes.length), doc.length, `${what}: the end`);
    for (let at = 0; at < bytes.length; at++) {
      const position = places.position(at);
      if (bytes[at] === 0x61) assert.equal(doc.sliceString(position, position + 1), "a", `${what}: byte ${at}`);
      else assert.equal(doc.sliceString(position, position + 1), "\n", `${what}: byte ${at}, a line end`);
      assert.ok(places.offset(position) <= at && places.position(places.offset(position)) === position, `${what}: back from ${position}`);
    }
    checked++;
  }
}
console.log(`editor_places: ${checked} inputs placed as the editor shows them`);
