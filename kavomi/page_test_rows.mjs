// kavomi's rows of the page's browser test (web/page_test.mjs), which finds
// them beside its page part, page.mjs (see the test for what each is).

export const explained_output = (t) => `${t.result[0]}\r\n`;

// Costs that wrap and texts of letters and blanks.
export const generate = ({ int, pick }) => {
  const costs = Array.from({ length: 6 }, () => pick([int(0, 9), int(-3, 3), int(30000, 40000)]));
  let text = "";
  for (let i = int(0, 40); i > 0; i--) text += pick(["a", "e", "b", "c", "y", "k", " ", "o", "u", "t", "!"]);
  return `${costs.join(" ")}\r\n${text}\r\n`;
};

export function cases({ typed, loaded }) {
  // More than the text area holds: the run still takes every byte.
  loaded("2 MB of lines", `1 2 3 4 5 6\r\n${"feeble ox!\r\n".repeat(180000)}`, 0);
  typed("bad cost", "1 2 x 4 5 6\nfeeble ox!\n", 106, { firefox: true });
  typed("characters 128 to 255 typed, one byte each", "1 2 3 4 5 6\nfé ü\xff ox\n", 0);
  loaded("a word of 1001 letters", `1 2 3 4 5 6\r\n${"a".repeat(1001)}\r\n`, 201);
}

// Each step of the walk says the cheapest and dearest totals so far.
export const walk = [
  "Position",
  (explanation, step, { line_fields }) => {
    const [, reached, min, max] = line_fields(explanation, "position").find(([k]) => k === step);
    return [`Position ${step}`, reached === 1 ? `${min} and the dearest ${max}` : "no cut"];
  },
];
