// The user interface's version, shown in the sidebar and the settings page and compared with
// the version answer of the update check. It changes together with the host's configuration.
import { version } from '../package.json';

export const APP_VERSION = version;
