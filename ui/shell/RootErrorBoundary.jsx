// The last-resort boundary around the whole application. Its reset clears everything the user
// has kept in the page's local storage, so it asks first and goes ahead only on Yes.
import { Component } from 'react';
import { askYesNo } from './askYesNo.js';
import { errorText } from './errorText.js';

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

export default class RootErrorBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { error: null };
  }

  static getDerivedStateFromError(error) {
    return { error };
  }

  componentDidCatch(error, info) {
    console.error('Root React Error:', error, info?.componentStack);
  }

  render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    return (
      <div className="root-error-screen" role="alert">
        <div className="root-error-panel">
          <h1>Application Encountered an Error</h1>
          <p>{errorText(error)}</p>
          <button type="button" className="btn-primary" onClick={() => resetAndRestart()}>
            Reset &amp; Restart Application
          </button>
        </div>
      </div>
    );
  }
}
