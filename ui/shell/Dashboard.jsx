// The Dashboard: greeting, counters, the records preview with its clear buttons, the blank
// data-template workbooks, quick actions and the first saved templates. It keeps no state; it
// reads the root's lists and changes them only through the root's callbacks.
import { useMemo } from 'react';
import { ArrowRight, Download, FileText, Image, Trash2, Users } from 'lucide-react';
import StatCard from './StatCard.jsx';
import { DATA_TEMPLATE_KINDS } from './dataTemplateKinds.js';

// The workbook library loads with the first download, not with the Dashboard.
const downloadDataTemplate = (kind) => import('./dataTemplateWorkbooks.js').then((workbooks) => workbooks.downloadDataTemplate(kind));
import { previewCellText, previewColumns } from './previewColumns.js';
import './Dashboard.css';

const PREVIEW_ROWS = 6;
const PREVIEW_COLUMNS = 5;
const SHOWN_TEMPLATES = 4;
const EMPTY = [];

// The question box's module loads with the first question, not with the start script.
async function clearAfterAsking(question, clear) {
  const { askYesNo } = await import('./askYesNo.js');
  if (await askYesNo(question)) clear?.();
}

function RecordsPreview({ records, photos, setActiveTab, onClearRecords, onClearPhotos }) {
  const columns = useMemo(() => previewColumns(records).slice(0, PREVIEW_COLUMNS), [records]);
  return (
    <div className="glass-card">
      <div className="dashboard-panel-head">
        <h3 style={{ margin: 0 }}>Imported Records Preview</h3>
        <div style={{ display: 'flex', gap: 8 }}>
          {photos.length > 0 && (
            <button
              type="button"
              className="dashboard-clear-btn"
              title="Clear all loaded student/employee photos"
              onClick={() => clearAfterAsking('Are you sure you want to clear all loaded photos?', onClearPhotos)}
            >
              <Trash2 size={14} /> Clear Photos ({photos.length})
            </button>
          )}
          {records.length > 0 && (
            <button
              type="button"
              className="dashboard-clear-btn"
              title="Clear all imported Excel/CSV records"
              onClick={() => clearAfterAsking('Are you sure you want to clear all imported records?', onClearRecords)}
            >
              <Trash2 size={14} /> Clear Records ({records.length})
            </button>
          )}
        </div>
      </div>
      {records.length === 0 ? (
        <div className="dashboard-empty">
          <Users size={48} color="#475569" />
          <h3 style={{ margin: 0 }}>No Data Imported Yet</h3>
          <p style={{ maxWidth: 360, color: 'var(--text-secondary)', margin: 0 }}>
            Upload an Excel or CSV file to load your original data and start generating ID cards.
          </p>
          <button type="button" className="btn-primary" onClick={() => setActiveTab('data')}>
            Import Excel <ArrowRight size={16} />
          </button>
        </div>
      ) : (
        <>
          <div className="dashboard-table-wrap">
            <table className="dashboard-table">
              <thead>
                <tr>
                  {columns.map((column) => (
                    <th key={column}>{column}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {records.slice(0, PREVIEW_ROWS).map((record, row) => (
                  <tr key={record?.plix_id ?? row}>
                    {columns.map((column) => (
                      <td key={column}>{previewCellText(record, column)}</td>
                    ))}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          {records.length > PREVIEW_ROWS && (
            <div className="dashboard-panel-head" style={{ marginTop: 12, marginBottom: 0, fontSize: 13 }}>
              <span style={{ color: 'var(--text-secondary)' }}>
                Showing first {PREVIEW_ROWS} of {records.length} records.
              </span>
              <button
                type="button"
                onClick={() => setActiveTab('data')}
                style={{ background: 'none', border: 'none', color: '#3b82f6', fontSize: 13, fontWeight: 700, cursor: 'pointer', display: 'inline-flex', alignItems: 'center', gap: 4 }}
              >
                View All Records <ArrowRight size={14} />
              </button>
            </div>
          )}
        </>
      )}
    </div>
  );
}

function ActionsPanel({ setActiveTab, onNewTemplate }) {
  return (
    <div className="glass-card">
      <h3>Download Excel Templates</h3>
      <div className="dashboard-button-list">
        {DATA_TEMPLATE_KINDS.map(({ kind, label, gradient }) => (
          <button
            key={kind}
            type="button"
            className="btn-primary"
            style={{ fontSize: 12, padding: 10, background: `linear-gradient(135deg, ${gradient[0]}, ${gradient[1]})` }}
            onClick={() => downloadDataTemplate(kind)}
          >
            <Download size={14} /> {label}
          </button>
        ))}
      </div>
      <h3>Quick Actions</h3>
      <div className="dashboard-button-list" style={{ marginBottom: 0 }}>
        <button type="button" className="btn-primary" onClick={() => (onNewTemplate ? onNewTemplate() : setActiveTab('designer'))}>
          Create New Template
        </button>
        <button type="button" className="btn-primary dashboard-glass-btn" onClick={() => setActiveTab('data')}>
          Import Excel
        </button>
        <button type="button" className="btn-primary dashboard-glass-btn" onClick={() => setActiveTab('print')}>
          Print Cards
        </button>
      </div>
    </div>
  );
}

function SavedTemplatesPanel({ templates }) {
  return (
    <div className="glass-card">
      <h3>Saved Templates</h3>
      {templates.length === 0 ? (
        <p style={{ color: 'var(--text-secondary)', fontSize: 13 }}>
          No custom templates saved yet. Create a layout in the Card Designer and save it.
        </p>
      ) : (
        <div style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
          {templates.slice(0, SHOWN_TEMPLATES).map((template, index) => (
            <div key={template?.fileName ?? index} style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 8 }}>
              <span style={{ fontWeight: 600, color: '#e2e8f0', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
                {template?.name}
              </span>
              <span
                className="template-orientation-badge"
                style={{ fontSize: 10, fontWeight: 700, color: '#3b82f6', background: 'rgba(59, 130, 246, 0.1)', padding: '2px 8px', borderRadius: 999 }}
              >
                {String(template?.orientation || 'portrait').toUpperCase()}
              </span>
            </div>
          ))}
          {templates.length > SHOWN_TEMPLATES && (
            <p style={{ textAlign: 'center', color: 'var(--text-secondary)', fontSize: 12, margin: 0 }}>
              And {templates.length - SHOWN_TEMPLATES} more templates saved.
            </p>
          )}
        </div>
      )}
    </div>
  );
}

export default function Dashboard({
  setActiveTab,
  onNewTemplate,
  importedData = EMPTY,
  savedTemplates = EMPTY,
  importedPhotos = EMPTY,
  onClearRecords,
  onClearPhotos,
}) {
  const records = importedData ?? EMPTY;
  const photos = importedPhotos ?? EMPTY;
  const templates = savedTemplates ?? EMPTY;
  return (
    <div className="dashboard-page">
      <div>
        <h1 style={{ fontSize: 32, fontWeight: 800, margin: 0 }}>Welcome back, Creator</h1>
        <p style={{ color: 'var(--text-secondary)' }}>Here&apos;s what&apos;s happening with your ID card production today.</p>
      </div>
      <div className="dashboard-stats">
        <StatCard icon={Users} label="Total Records" value={records.length.toLocaleString()} color="#3b82f6" />
        <StatCard icon={FileText} label="Templates" value={templates.length} color="#a855f7" />
        <StatCard icon={Image} label="Photos Loaded" value={photos.length} color="#10b981" />
      </div>
      <div className="dashboard-columns">
        <RecordsPreview
          records={records}
          photos={photos}
          setActiveTab={setActiveTab}
          onClearRecords={onClearRecords}
          onClearPhotos={onClearPhotos}
        />
        <div className="dashboard-side">
          <ActionsPanel setActiveTab={setActiveTab} onNewTemplate={onNewTemplate} />
          <SavedTemplatesPanel templates={templates} />
        </div>
      </div>
    </div>
  );
}
