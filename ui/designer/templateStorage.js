// The designer's template storage: the working folders and the browser's saved
// templates. Until it is built, a scan lists nothing and an import adds nothing.

/** Lists the designer's templates and asks the root to rescan its catalogue. */
export async function scanDesignerTemplates(store) {
  store.props.refreshAppTemplates?.();
  return [];
}

/** Loads a template file chosen in the templates browser. */
export async function importTemplateFile() {}
