// The update dialog's four states and what each shows, from the root's update state.

export const OFFERED_LABEL = '⚡ Auto-Download & Install Now';
export const RETRY_LABEL = '🔄 Retry Auto-Install';

/**
 * `offered` (no progress, no error), `installing` (20, 45 or 70), `answered` (100 and done) or
 * `failed` (an error), with the main button's label and whether it is enabled, and the parts shown.
 */
export function updateDialogState({ updateProgress = null, updateDone = false, updateError = null }) {
  if (updateError) {
    return { state: 'failed', mainLabel: RETRY_LABEL, mainEnabled: true, progressLabel: null, showError: true };
  }
  if (updateProgress !== null && updateProgress !== undefined) {
    return {
      state: updateDone ? 'answered' : 'installing',
      mainLabel: `Downloading & Installing (${updateProgress}%)...`,
      mainEnabled: false,
      progressLabel: updateDone ? 'Download Complete!' : 'Downloading Update...',
      showError: false,
    };
  }
  return { state: 'offered', mainLabel: OFFERED_LABEL, mainEnabled: true, progressLabel: null, showError: false };
}
