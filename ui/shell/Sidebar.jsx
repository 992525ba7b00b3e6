// The sidebar: logo, product name and version, one button per tab and the user manual.
import { BookOpen, FileSpreadsheet, FolderOpen, Layers, LayoutDashboard, Palette, Printer, Settings } from 'lucide-react';
import { TABS } from './tabs.js';

const TAB_ICONS = {
  dashboard: LayoutDashboard,
  folders: FolderOpen,
  designer: Palette,
  data: FileSpreadsheet,
  generate: Layers,
  print: Printer,
  settings: Settings,
};

export default function Sidebar({ activeTab, setActiveTab, isOpen = false, version = '1.0.0', onOpenManual }) {
  return (
    <aside className={`sidebar${isOpen ? ' open' : ''}`}>
      <div className="sidebar-head">
        <img className="sidebar-logo" src="/logo.png" alt="PLIX CARDWRIGHT" />
        <div className="sidebar-product">PLIX CARDWRIGHT</div>
        <div className="sidebar-version">v{version}</div>
      </div>
      <nav className="sidebar-nav">
        {TABS.map(({ id, label }) => {
          const Icon = TAB_ICONS[id];
          return (
            <button
              key={id}
              type="button"
              className={`nav-item${activeTab === id ? ' active' : ''}`}
              aria-current={activeTab === id ? 'page' : undefined}
              onClick={() => setActiveTab(id)}
            >
              <Icon size={18} />
              <span>{label}</span>
            </button>
          );
        })}
        <button type="button" className="nav-item manual-nav-item" onClick={() => onOpenManual?.()}>
          <BookOpen size={18} />
          <span>User Manual</span>
        </button>
      </nav>
    </aside>
  );
}
