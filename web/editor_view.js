// The editor of the input once it is awake (editor.js makes it when it is
// first needed): CodeMirror's editor, which draws only the lines in view,
// so that a keystroke in a text of a megabyte costs what a short one does
// (a browser's own text area lays out every line again).  It shows control
// bytes as marks of their own (Ctrl-Z among them), keeps its own undo
// history, and tells the page of each edit by the text it now holds.  It
// lives in the shadow root editor.js gives it, where CodeMirror's style
// sheets are constructed sheets, which the page's content security policy,
// styles by hash only, does not govern.
//
// It marks places of the text that the page gives it, in positions of the
// text as it stood when they were given (its base): the field where a run
// stopped, and the bytes of a value the Explain view points at.  An edit
// after that carries the marks along with the text it moves, as an
// editor's marks of a compiler's errors go, and the page's base positions
// are mapped to the text as it is now, and back.  Nothing here knows of the
// model.
//
// The page carries this part as a script of its own, run when the editor
// wakes, which leaves the editor's code out of the page's load; the script
// gives make_editor_view as the global sisval_editor_view.

import { EditorState, Compartment, Transaction, StateField, StateEffect, ChangeSet } from "@codemirror/state";
import { EditorView, keymap, highlightSpecialChars, Decoration, WidgetType } from "@codemirror/view";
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

// --- the places marked

// What has changed in the text since the page gave its base, or null
// before it gave one (and after a new text).
const base_effect = StateEffect.define();
const since_base = StateField.define({
  create: () => null,
  update(since, tr) {
    for (const effect of tr.effects) {
      if (effect.is(base_effect)) return effect.value ? ChangeSet.empty(tr.state.doc.length).desc : null;
    }
    return since === null || tr.changes.empty ? since : since.composeDesc(tr.changes.desc);
  },
});

// A sign in the text where a mark has no character to show on: the end of
// the text, or a line end.
class Sign extends WidgetType {
  constructor(cls, words) {
    super();
    this.cls = cls;
    this.words = words;
  }

  eq(other) {
    return other.cls === this.cls && other.words === this.words;
  }

  toDOM() {
    const sign = document.createElement("span");
    sign.className = `${this.cls} cm-place-sign`;
    sign.textContent = this.words;
    sign.setAttribute("aria-hidden", "true");
    return sign;
  }
}

// The mark of positions from to `to` of `doc` in the class `cls`: a
// background on the characters, or a sign where there is none that shows.
function mark_of(doc, from, to, cls) {
  const text = doc.sliceString(from, to);
  if (text === "" || text === "\n") {
    const words = text === "" ? (from === doc.length ? "end of the input" : "here") : "line end";
    return Decoration.widget({ widget: new Sign(cls, words), side: 1 }).range(from);
  }
  return Decoration.mark({ class: cls }).range(from, to);
}

// A set of marks that an effect gives and edits carry along.
function marks_field(effect) {
  return StateField.define({
    create: () => Decoration.none,
    update(marks, tr) {
      let now = marks.map(tr.changes);
      for (const e of tr.effects) if (e.is(effect)) now = e.value;
      return now;
    },
    provide: (field) => EditorView.decorations.from(field),
  });
}
const fault_effect = StateEffect.define();
const fault_marks = marks_field(fault_effect);
const lit_effect = StateEffect.define();
const lit_marks = marks_field(lit_effect);

// Makes the editor in the shadow root `root`, its text named `label` (an
// id cannot label it across the shadow root's edge).  `edited(text)` is
// called after each edit the user makes; `pasting(size)` before a paste
// of `size` characters, which it refuses by returning false;
// `refused(chars)` when an edit would put in characters beyond U+00FF,
// which have no byte and are left out; `moved(range)` when the user puts
// the cursor or a selection in the text, { from, to } in base positions
// (null when the editor has no base, or loses the focus).
export function make_editor_view({ root, label, edited, pasting, refused, moved }) {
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
    since_base,
    fault_marks,
    lit_marks,
    // A new text is shown by a new state, which is no update: every change
    // of the text seen here is an edit.
    EditorView.updateListener.of((update) => {
      if (update.docChanged) edited(update.state.doc.toString());
      if ((update.selectionSet && update.view.hasFocus) || update.focusChanged) report_cursor(update.view);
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
  // The cursor, or the selection, in base positions.
  const report_cursor = (view) => {
    const since = view.state.field(since_base);
    if (since === null || !view.hasFocus) {
      moved(null);
      return;
    }
    const { from, to } = view.state.selection.main;
    const back = since.invertedDesc;
    moved({ from: back.mapPos(from, -1), to: back.mapPos(to, 1) });
  };
  const view = new EditorView({
    state: EditorState.create({ doc: "", extensions: extensions(true) }),
    parent: root,
    root,
  });
  // Base positions as they stand in the text now, or null without a base.
  const now = (range) => {
    const since = view.state.field(since_base);
    if (since === null) return null;
    return { from: since.mapPos(range.from, 1), to: since.mapPos(range.to, -1) };
  };
  const marks = (ranges, cls) => {
    const placed = ranges.map(now).filter((range) => range !== null);
    return Decoration.set(placed.map((range) => mark_of(view.state.doc, range.from, Math.max(range.from, range.to), cls)), true);
  };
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
    // Takes the text as it is now as the base of the places given from
    // here on, with no marks; with `none`, takes no base and clears them.
    set_base(none = false) {
      view.dispatch({ effects: [base_effect.of(!none), fault_effect.of(Decoration.none), lit_effect.of(Decoration.none)] });
    },
    // Marks the field where the run stopped, { from, to } in base
    // positions, or none for null.
    mark_fault(range) {
      view.dispatch({ effects: fault_effect.of(range === null ? Decoration.none : marks([range], "cm-fault")) });
    },
    // Lights the ranges, in base positions, in place of those lit before.
    light(ranges) {
      view.dispatch({ effects: lit_effect.of(marks(ranges, "cm-lit")) });
    },
    // Selects the range, in base positions, brings it into view and puts
    // the focus on the text; false, doing nothing, without a base.
    select(range) {
      const placed = now(range);
      if (placed === null) return false;
      view.focus();
      view.dispatch({
        selection: { anchor: placed.from, head: Math.max(placed.from, placed.to) },
        effects: EditorView.scrollIntoView(placed.from, { y: "center" }),
      });
      return true;
    },
    // For the page's test: the text, the marks of the field and of the
    // bytes lit ({ from, to } each, a sign at from to from), and the
    // selection, in positions of the text now.
    marks() {
      const ranges = (field) => {
        const found = [];
        view.state.field(field).between(0, view.state.doc.length, (from, to) => {
          found.push({ from, to });
        });
        return found;
      };
      const { from, to } = view.state.selection.main;
      return { doc: view.state.doc.toString(), fault: ranges(fault_marks), lit: ranges(lit_marks), selection: { from, to } };
    },
    // For the page's test: the cursor at `position` of the text now, the
    // focus on the text, as a click there gives them.
    put_cursor(position) {
      view.focus();
      view.dispatch({ selection: { anchor: position }, userEvent: "select.pointer" });
    },
  };
}
