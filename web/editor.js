// The text area of the input, woken when first needed.  The editor's code
// (editor_view.js and CodeMirror, half of the page's script) costs
// more to run than the rest of the page, so the page is loaded and its
// first result drawn without it: until then the box shows the text as the
// editor will, and the page wakes the editor once the first result is
// drawn, or at once when the user reaches the box (a click, the focus) or
// the page needs it (a key, a selection, a test's question).  What the
// page asks of a sleeping editor (a new text, a base, the marks) is kept
// and given to it when it wakes, so that the page never waits for it and
// never knows whether it sleeps.
//
// The box lives in a shadow root of its own, where the page's rules for
// the editor (editor.css) are a constructed sheet, which the page's
// content security policy, styles by hash only, does not govern.

import editor_style from "./editor.css";

// Lines of the text the sleeping box shows: more than the box holds.
const shown_lines = 40;

// A control byte is shown as the editor shows it: one below 32 as its
// picture (Ctrl-Z as U+241A), the others as a dot, in a colour of their own.
const control = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f]/;
const control_picture = (ch) => {
  const code = ch.charCodeAt(0);
  return code < 32 ? String.fromCharCode(0x2400 + code) : "\u2022";
};

// Draws the first lines of `text` into `content`, as the editor would.
function draw_sleeping(content, text) {
  content.replaceChildren();
  const lines = text.split(/\r\n?|\n/, shown_lines);
  for (const line of lines) {
    const row = document.createElement("div");
    row.className = "cm-line";
    for (const part of line.split(/([\u0000-\u0008\u000b-\u001f\u007f-\u009f])/)) {
      if (part === "") continue;
      if (control.test(part)) {
        const mark = document.createElement("span");
        mark.className = "cm-specialChar";
        mark.textContent = control_picture(part);
        row.append(mark);
      } else {
        row.append(part);
      }
    }
    if (line === "") row.append(document.createElement("br"));
    content.append(row);
  }
}

// Makes the editor in a shadow root of `parent`, its text named `label`,
// asleep.  `load()` runs the editor's script (editor_view.js, bundled),
// which gives make_editor_view as the global sisval_editor_view, unless
// it has run; the rest is as make_editor_view takes it.
export function make_editor({ parent, label, load, ...callbacks }) {
  const root = parent.attachShadow({ mode: "open" });
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(editor_style);
  root.adoptedStyleSheets = [sheet];
  const box = document.createElement("div");
  box.className = "cm-editor sleeping";
  const scroller = document.createElement("div");
  scroller.className = "cm-scroller";
  const content = document.createElement("div");
  content.className = "cm-content cm-lineWrapping";
  for (const [name, value] of [["role", "textbox"], ["aria-multiline", "true"], ["aria-label", label], ["tabindex", "0"]]) {
    content.setAttribute(name, value);
  }
  scroller.append(content);
  box.append(scroller);
  root.append(box);
  // What the editor is to hold when it wakes.
  const wanted = { text: "", can_edit: true, base: false, fault: null, lit: [] };
  let view = null;
  const wake = () => {
    if (view !== null) return view;
    const focused = root.activeElement === content;
    load();
    box.remove();
    view = globalThis.sisval_editor_view.make_editor_view({ root, label, ...callbacks });
    view.show(wanted.text, wanted.can_edit);
    if (wanted.base) view.set_base();
    if (wanted.fault !== null) view.mark_fault(wanted.fault);
    if (wanted.lit.length > 0) view.light(wanted.lit);
    if (focused) view.focus();
    return view;
  };
  // Reached by Tab, the box wakes with the focus in the editor; pressed,
  // it wakes and gives the editor the focus the press would have given.
  content.addEventListener("focus", wake);
  box.addEventListener("pointerdown", () => wake().focus());
  return {
    // Runs the editor's code, ahead of its waking.
    load,
    // Makes the editor now, if it sleeps.
    wake() {
      wake();
    },
    // Shows `text`, a fresh history, editable or not.
    show(text, can_edit) {
      if (view !== null) return view.show(text, can_edit);
      Object.assign(wanted, { text, can_edit, base: false, fault: null, lit: [] });
      content.dataset.editable = String(can_edit);
      content.setAttribute("aria-readonly", String(!can_edit));
      draw_sleeping(content, text);
    },
    // The length of the text, without making it a string.
    length() {
      return view !== null ? view.length() : wanted.text.length;
    },
    // Takes the text as it is now as the base of the places given from
    // here on, with no marks; with `none`, takes no base and clears them.
    set_base(none = false) {
      if (view !== null) return view.set_base(none);
      Object.assign(wanted, { base: !none, fault: null, lit: [] });
    },
    // Marks the field where the run stopped, { from, to } in base
    // positions, or none for null.
    mark_fault(range) {
      if (view !== null) return view.mark_fault(range);
      wanted.fault = wanted.base ? range : null;
    },
    // Lights the ranges, in base positions, in place of those lit before.
    light(ranges) {
      if (view !== null) return view.light(ranges);
      wanted.lit = wanted.base ? ranges : [];
    },
    // The rest need the editor itself: it wakes for them.
    type: (text) => wake().type(text),
    focus: () => wake().focus(),
    select: (range) => wake().select(range),
    marks: () => wake().marks(),
    put_cursor: (position) => wake().put_cursor(position),
  };
}
