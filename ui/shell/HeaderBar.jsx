// The top bar of the main column; on narrow windows it carries the sidebar toggle.
import { Menu } from 'lucide-react';

export default function HeaderBar({ isSidebarOpen, setIsSidebarOpen }) {
  return (
    <header className="header-bar">
      <button
        type="button"
        className="mobile-toggle-btn"
        aria-label={isSidebarOpen ? 'Close menu' : 'Open menu'}
        onClick={() => setIsSidebarOpen(!isSidebarOpen)}
      >
        <Menu size={20} />
      </button>
    </header>
  );
}
