// The whole application as it is mounted into the element `root`: React's strict mode, inside it
// the last-resort boundary, inside that the root. The start page's first-frame markup is rendered
// from this same tree when the page is built (firstFrameMarkup.js).
import { StrictMode } from 'react';
import RootErrorBoundary from './RootErrorBoundary.jsx';
import AppShell from './AppShell.jsx';

export default function AppRoot() {
  return (
    <StrictMode>
      <RootErrorBoundary>
        <AppShell />
      </RootErrorBoundary>
    </StrictMode>
  );
}
