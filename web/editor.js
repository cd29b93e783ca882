// The text area of the input: CodeMirror's editor, which draws only the
// lines in view, so that a keystroke in a text of a megabyte costs what a
// short one does (a browser's own text area lays out every line again).
// It shows control bytes as marks of their own (Ctrl-Z among them), keeps
// its own undo history, and tells the page of each edit by the text it
// now holds.  It lives in a shadow root of its own, where CodeMirror's
// style sheets and the page's rules for it (editor.css) are constructed
// sheets, which the page's content security policy, styles by hash only,
// does not govern.  Nothing here knows of the model.

import { EditorState, Compartment, Transaction } from "@codemirror/state";
import { EditorView, keymap, highlightSpecialChars } from "@codemirror/view";
import editor_style from "./editor.css";
import {
  history,
  historyKeymap,
  standardKeymap,
  insertNewline,
  deleteCharBackwardStrict,
} from "@codemirror/commands";

// The keys, so that a text holds exactly the bytes typed: Enter puts in
// one line end and nothing more (no indent copied from the line above),
// Backspace takes one character (not a whole unit of indent), and Tab is
// left to the browser, which moves the focus on.  The rest is CodeMirror's
// standard: the cursor's moves, select all, delete, undo and redo.
const exact_keys = [
  { key: "Enter", run: insertNewline, shift: insertNewline },
  { key: "Backspace", run: deleteCharBackwardStrict, shift: deleteCharBackwardStrict },
  ...standardKeymap.filter((binding) => binding.key !== "Enter" && binding.key !== "Backspace"),
  ...historyKeymap,
];

// Makes the editor in a shadow root of `parent`, its text named `label`
// (an id cannot label it across the shadow root's edge).  `edited(text)`
// is called after each edit the user makes; `pasting(size)` before a paste
// of `size` characters, which it refuses by returning false;
// `refused(chars)` when an edit would put in characters beyond U+00FF,
// which have no byte and are left out.
export function make_editor({ parent, label, edited, pasting, refused }) {
  const root = parent.attachShadow({ mode: "open" });
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(editor_style);
  root.adoptedStyleSheets = [sheet];
  const editable = new Compartment();
  // An edit with characters beyond U+00FF is made without them.
  const without_wide_characters = (tr) => {
    if (!tr.docChanged) return tr;
    let wide = "";
    const changes = [];
    tr.changes.iterChanges((from, to, _from_b, _to_b, inserted) => {
      const kept = inserted.toString().replace(/[^\u0000-\u00ff]/gu, (ch) => {
        wide += ch;
        return "";
      });
      changes.push({ from, to, insert: kept });
    });
    if (wide === "") return tr;
    refused(wide);
    const edit = { changes, userEvent: tr.annotation(Transaction.userEvent) ?? "input" };
    if (changes.length === 1) edit.selection = { anchor: changes[0].from + changes[0].insert.length };
    return edit;
  };
  const extensions = (can_edit) => [
    history(),
    keymap.of(exact_keys),
    highlightSpecialChars({ addSpecialChars: /[\u0080-\u009f]/ }),
    EditorView.lineWrapping,
    EditorView.contentAttributes.of({
      "aria-label": label,
      // Reached by Tab when it cannot be edited too, so that its lines
      // scroll from the keyboard.
      tabindex: "0",
      spellcheck: "false",
      autocorrect: "off",
      autocapitalize: "off",
    }),
    editable.of([EditorView.editable.of(can_edit), EditorState.readOnly.of(!can_edit)]),
    EditorState.transactionFilter.of(without_wide_characters),
    // A new text is shown by a new state, which is no update: every change
    // of the text seen here is an edit.
    EditorView.updateListener.of((update) => {
      if (update.docChanged) edited(update.state.doc.toString());
    }),
    EditorView.domEventHandlers({
      // A character typed goes into the text at the editor's own cursor,
      // not by way of the browser's editing of the lines drawn, read back:
      // typed at full speed in Chromium, a key just after Enter was put in
      // its place while the cursor read back stayed before it, and every
      // key after it landed one place early.  A composition (an accent, an
      // input method) is left to CodeMirror, which reads what it gave.
      beforeinput(event, view) {
        if (event.inputType !== "insertText" || event.isComposing || event.data === null) return false;
        view.dispatch(view.state.replaceSelection(event.data), { userEvent: "input.type", scrollIntoView: true });
        return true;
      },
      paste(event) {
        const size = event.clipboardData?.getData("text").length ?? 0;
        if (pasting(size)) return false;
        event.preventDefault();
        return true;
      },
    }),
  ];
  const view = new EditorView({
    state: EditorState.create({ doc: "", extensions: extensions(true) }),
    parent: root,
    root,
  });
  return {
    // Shows `text`, a fresh history, editable or not.
    show(text, can_edit) {
      view.setState(EditorState.create({ doc: text, extensions: extensions(can_edit) }));
    },
    // Puts `text` in place of the selection, as typing it would.
    type(text) {
      view.focus();
      view.dispatch(view.state.replaceSelection(text), { userEvent: "input.type", scrollIntoView: true });
    },
    focus() {
      view.focus();
    },
    // The length of the text, without making it a string.
    length() {
      return view.state.doc.length;
    },
  };
}
