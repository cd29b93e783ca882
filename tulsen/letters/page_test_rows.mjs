// tulsen_letters' rows of the page's browser test (web/page_test.mjs),
// which finds them beside its page part, page.mjs (see the test for what
// each is).

export const explained_output = (t) => `${t.result[0]}\r\n`;

// Sets with repeated and empty elements.
export const generate = ({ int, pick }) => {
  const set = () => `{${Array.from({ length: int(0, 8) }, () => pick(["a", "b", "c", "x", "z", "A", " ", "1"])).join(",")}}`;
  return `${set()}${pick(["+", "-", "*", "/", "\r"])}${set()}\r\n`;
};

export function cases({ typed, loaded }) {
  typed("ends in the second set", "{a}+{b\n", 100, { firefox: true });
  loaded("Ctrl-Z, DEL and a high byte in a file", "{a\x1ab\xe9\x7fc}+{\x1a}\r\n", 0);
}
