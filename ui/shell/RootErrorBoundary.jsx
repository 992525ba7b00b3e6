// The last-resort boundary around the whole application. Its reset (resetAndRestart.js) asks
// first, as it clears everything the user has kept in the page's local storage.
import { Component } from 'react';
import { errorText } from './errorText.js';

const resetAndRestart = () => import('./resetAndRestart.js').then((reset) => reset.resetAndRestart());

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
