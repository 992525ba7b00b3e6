// The bar above the print center's columns: what is being printed, and the controls that
// choose a folder of finished cards or go back to the session's records.
import { FolderOpen, FolderPlus, RotateCcw } from 'lucide-react';
import { selectedDatasetFolder } from './folderRecords.js';

export default function PrintSourceBar({ source }) {
  const {
    isFolderMode, folderRecords, folderLabel, datasetFolders, progress,
    openGeneratedFolderByName, pickGeneratedCardsFolder, clearFolderSource,
  } = source;
  const tint = isFolderMode ? '#10b981' : 'var(--accent-color)';
  return (
    <div
      className="glass-card print-source-bar"
      data-source-mode={isFolderMode ? 'folder' : 'session'}
      style={{ border: isFolderMode ? '1px solid #10b981' : '1px solid var(--glass-border)' }}
    >
      <div className="print-source-info">
        <div className="print-source-icon" style={{ color: tint, background: isFolderMode ? 'rgba(16, 185, 129, 0.12)' : 'rgba(59, 130, 246, 0.12)' }}>
          <FolderOpen size={22} />
        </div>
        <div>
          <h3 className="print-source-heading">
            {isFolderMode ? (
              <>
                📂 School Card Folder Print Mode
                <span className="print-source-badge">{`${folderRecords.length} Cards Loaded`}</span>
              </>
            ) : 'Print Source Selection'}
          </h3>
          <p className="print-source-line">
            {isFolderMode
              ? `Currently printing from folder: ${folderLabel}`
              : 'Select a saved school folder or browse card PNGs for direct batch printing'}
          </p>
          {progress && (
            <p className="print-source-progress" role="status">
              {`Reading card images: ${progress.done} of ${progress.total}…`}
            </p>
          )}
        </div>
      </div>
      <div className="print-source-controls">
        <select
          className="print-source-select"
          aria-label="Print source"
          value={selectedDatasetFolder(folderLabel, datasetFolders)}
          onChange={(event) => openGeneratedFolderByName(event.target.value)}
        >
          <option value="">-- Active Excel Data Session --</option>
          {datasetFolders.map((name) => (
            <option key={name} value={name}>{`🏫 School: ${name}`}</option>
          ))}
        </select>
        <button type="button" className="print-source-btn" onClick={() => pickGeneratedCardsFolder()}>
          <FolderPlus size={16} />
          Browse Folder
        </button>
        {isFolderMode && (
          <button type="button" className="print-source-btn print-source-reset" onClick={() => clearFolderSource()}>
            <RotateCcw size={16} />
            Reset to Session
          </button>
        )}
      </div>
    </div>
  );
}
