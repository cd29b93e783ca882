// brisel's rows of the page's browser test (web/page_test.mjs), which finds
// them beside its page part, page.mjs (see the test for what each is).

export const explained_output = (t) => `${t.result[0]}\r\n`;

// Dates near the edges.
export const generate = ({ int, pick }) =>
  `${pick([int(1890, 2100), int(-5, 5), 32767, int(1899, 1901)])} ${int(-2, 14)} ${pick([int(-40, 40), int(1, 31)])}\r\n`;

export function cases({ typed, add, bytes }) {
  typed("bad number", "2024 3 1x\n", 106, { keys: true, firefox: true });
  typed("month 14", "2024 14 1\n", 201);
  add({
    name: "Ctrl-Z typed by the button, then more text",
    typed: "2000 3 1",
    ctrl_z: true,
    after: " x\n",
    sent: bytes("2000 3 1\x1a x\r\n"),
    status: 0,
  });
  add({
    name: "Ctrl-Z by the button, pressed last",
    typed: "2000 3 1\n1999",
    ctrl_z: true,
    after: "",
    sent: bytes("2000 3 1\r\n1999\x1a"),
    status: 0,
  });
}
