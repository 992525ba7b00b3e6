// The root boundary's "Reset & Restart": it clears everything the user has kept in the page's
// local storage, so it asks first and goes ahead only on Yes. Loaded with the button's press, not
// with the start script.
import { askYesNo } from './askYesNo.js';

export const RESET_QUESTION =
  'Reset & Restart will delete everything this program keeps: imported records and photos, the current design, ' +
  'saved templates, caches and settings. Files in your working folders stay.\n\nDo you want to reset and restart?';

export async function resetAndRestart(win = window) {
  if (!(await askYesNo(RESET_QUESTION))) return false;
  try {
    win.localStorage.clear();
  } catch (error) {
    console.error('Could not clear the local storage:', error);
  }
  win.location.reload();
  return true;
}
