// The zips' part of the page, bundled as a script of its own that the page
// runs when first needed (a zip read or written, or bytes to inflate where
// the browser has no stream for it), so that fflate's set-up, its tables
// built as its code is run, is left out of the page's load.  The script
// gives these as the global sisval_zips.

export { zip_entries, stored_zip } from "./zip.js";
export { inflateSync } from "fflate";
