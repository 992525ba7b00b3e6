// The application module: mounts the root inside the last-resort error boundary.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import RootErrorBoundary from './shell/RootErrorBoundary.jsx';
import AppShell from './shell/AppShell.jsx';
import './interfaceFont.css';
import './index.css';

const rootElement = document.getElementById('root');
if (rootElement) {
  createRoot(rootElement).render(
    <StrictMode>
      <RootErrorBoundary>
        <AppShell />
      </RootErrorBoundary>
    </StrictMode>,
  );
}
