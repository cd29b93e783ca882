// tulsen_words' rows of the page's browser test (web/page_test.mjs), which
// finds them beside its page part, page.mjs (see the test for what each
// is).

export const explained_output = (t) => `${t.result[0]}\r\n`;

// Sets with repeated, empty and long elements.
export const generate = ({ int, pick }) => {
  const word = () => pick(["", "a", "ab", "abc", "b", "cow", "ant", "z".repeat(int(99, 102))]);
  const set = () => `{${Array.from({ length: int(0, 30) }, word).join(",")}}`;
  return `${set()}${pick(["+", "-", "*", "x"])}${set()}\r\n`;
};

const letter = (n) => String.fromCharCode(97 + Math.floor(n));
const words = Array.from({ length: 51 }, (_, i) => `w${letter(i / 26)}${letter(i % 26)}`);

export function cases({ typed, loaded }) {
  typed("ends in the second set", "{a}+{b\n", 100, { firefox: true });
  loaded("a union of 51 words", `{${words.slice(0, 26).join(",")}}+{${words.slice(26).join(",")}}`, 201);
}
