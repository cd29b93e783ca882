// gorlin's rows of the page's browser test (web/page_test.mjs), which finds
// them beside its page part, page.mjs (see the test for what each is).

export const explained_output = (t) => `${t.numerator[0]}/${t.denominator[0]}\r\n`;

// Draws and ranges in and out of the table.
export const generate = ({ int, pick }) =>
  `${int(-2, 10)} ${pick([int(-3, 12), int(-32768, 32767)])}\r\n${int(-1, 11)} ${int(-1, 11)}\r\n`;

export function cases({ typed, add, bytes }) {
  add({
    name: "typed with LF alone line ends",
    typed: "3 6\n0 1\n",
    lf: true,
    sent: bytes("3 6\n0 1\n"),
    status: 0,
  });
  typed("bad number", "3 6\n0 1x\n", 106, { keys: true, firefox: true });
  typed("draws above 9", "10 6\n0 1\n", 201);
}

// Each step of the walk says its row of counts.
export const walk = [
  "Row",
  (explanation, step, { line_fields, said_list }) => {
    const row = line_fields(explanation, "row").find(([index]) => index === step);
    return [`Row ${step}`, `hits: ${said_list(row.slice(1, step + 2))}.`];
  },
];
