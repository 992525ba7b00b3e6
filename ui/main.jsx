// The application module: mounts the root inside the last-resort error boundary. The built start
// page already holds the root's first frame as markup (firstFrameMarkup.js), which the web view
// paints while this script loads; the root then takes that markup over instead of building it
// again. The development server's page has an empty root, which is built here.
import { createRoot, hydrateRoot } from 'react-dom/client';
import AppRoot from './shell/AppRoot.jsx';
import './interfaceFont.css';
import './index.css';

const rootElement = document.getElementById('root');
if (rootElement?.firstElementChild) {
  hydrateRoot(rootElement, <AppRoot />);
} else if (rootElement) {
  createRoot(rootElement).render(<AppRoot />);
}
