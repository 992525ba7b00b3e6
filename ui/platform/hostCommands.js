// The host's own commands (save_text_file, reveal_in_folder, open_browser_url,
// download_and_run_installer, ...): named arguments in, one JSON answer or error string out.
import { invokeBridge } from './bridge.js';

export function invokeHost(command, args = {}) {
  return invokeBridge(String(command), args ?? {});
}
