// Where the designer's save dialogs open: templates in the working folder's "Templates",
// card images in its "Exports" or, once the user saved one elsewhere, in that folder. The
// folder is made when missing, so that the dialog can open in it; without a host (a plain
// browser) the dialog gets the file name alone.
import { fs, hasHost, paths } from '../../platform/index.js';
import { workingFolder, WORKING_SUBFOLDERS } from '../../model/workingFolder.js';

/** The working subfolder the designer's card images are saved in by default. */
export const EXPORTS_FOLDER = 'Exports';

// The folder the last card image was saved in, for this run of the program.
let lastExportFolder = null;

/** The start of a save dialog for `fileName`: its path in the folder of `kind` ("template" or "export"). */
export async function dialogStartPath(kind, fileName) {
  if (!hasHost()) return fileName;
  try {
    let folder = kind === 'export' ? lastExportFolder : null;
    if (folder === null || !(await fs.exists(folder))) {
      folder = await workingFolder(kind === 'export' ? EXPORTS_FOLDER : WORKING_SUBFOLDERS.templates);
      if (!(await fs.exists(folder))) await fs.mkdir(folder, { recursive: true });
    }
    return await paths.join(folder, fileName);
  } catch (error) {
    console.warn('The save dialog opens without a folder:', error);
    return fileName;
  }
}

/** Notes the folder of a card image the user saved: the next export's dialog opens there. */
export async function noteExportSaved(path) {
  try {
    lastExportFolder = await paths.dirname(path);
  } catch {
    // The next dialog opens in "Exports".
  }
}

/** For tests: forgets the folder last used. */
export function forgetExportFolder() {
  lastExportFolder = null;
}
