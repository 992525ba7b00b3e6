// Catches an error thrown while a tab's page renders and shows it in place of the page, so the
// sidebar, top bar and designer stay usable. Keyed by the tab id: leaving the tab discards it.
import { Component } from 'react';
import { errorText } from './errorText.js';

export default class TabErrorBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { error: null };
  }

  static getDerivedStateFromError(error) {
    return { error };
  }

  componentDidCatch(error, info) {
    console.error('Tab Render Error:', error, info?.componentStack);
  }

  render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    return (
      <div className="tab-error-panel" role="alert">
        <h2>Tab Load Error</h2>
        <p>{errorText(error)}</p>
        <button type="button" onClick={() => this.setState({ error: null })}>
          Retry Loading
        </button>
      </div>
    );
  }
}
