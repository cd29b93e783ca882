// kintra's rows of the page's browser test (web/page_test.mjs), which finds
// them beside its page part, page.mjs (see the test for what each is).

export const explained_output = (t) => [t.heads[0], ...(t.line ?? [])].map((line) => `${line}\r\n`).join("");

// Tables of records with repeated and missing parents.
export const generate = ({ int, pick }) => {
  const count = pick([int(0, 12), int(2, 40)]);
  let text = `${count}\r\n`;
  const ids = [];
  for (let i = 1; i <= count; i++) {
    const id = i === 1 ? 1 : ids[ids.length - 1] + pick([0, 1, 1, 2]);
    const parent = i === 1 ? 0 : pick([...ids, ...ids, int(0, 60)]);
    text += `${id} ${parent} ${pick([0, int(1, 5), int(1, 5), 10001])}\r\n`;
    ids.push(id);
  }
  return text;
};

// A chain of `count` records, each the parent of the next.
const chain = (count) => {
  let text = `${count}\r\n1 0 0\r\n`;
  for (let i = 2; i <= count; i++) text += `${i} ${i - 1} ${i}\r\n`;
  return text;
};

export function cases({ typed, loaded }) {
  typed("bad owner", "2\n1 0 0\n2 1 x\n", 106, { firefox: true });
  loaded("1001 records", chain(1001), 201);
}

// Each step of the walk says its line and the codes its head's records
// give it.
export const walk = [
  "Head",
  (explanation, step, { line_fields, said_list }) => {
    const [line, head, count, ...codes] = line_fields(explanation, "head")[step];
    const given = codes.length === 0 ? "give it no code" : `give it ${said_list(codes)}`;
    return [`Line ${line + 1} of kintra.val`, head === 1 ? `${count} record` : `head record ${head}`, given];
  },
];
