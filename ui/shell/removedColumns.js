// The columns whose placed field the user removed, with the template they were removed from:
// the root keeps them with the project, the generator's mapping reads them.

/** No removed columns: the value before any removal, and after a new sheet. */
export const NO_REMOVED_COLUMNS = Object.freeze({ template: '', columns: Object.freeze([]) });
