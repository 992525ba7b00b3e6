// The built-in cards of the toolbar's "Cards:" group.
export const BUILTIN_CARD_NAMES = Object.freeze(['School ID', 'Employee ID', 'Corporate ID', 'Visitor Pass']);

/** Loads a built-in card into both sides once the user agrees. */
export async function applyBuiltinTemplate() {}
