// The "Excel Data" view of the import page: the saved-data bar, the spreadsheet zone and the
// preview of the first records.
import { useDropzone } from 'react-dropzone';
import { Check, FileSpreadsheet, Trash2, Upload } from 'lucide-react';
import { SPREADSHEET_MIME_TYPES } from './spreadsheetFiles.js';

const PREVIEW_ROWS = 8;

// One file only; of several dropped at once, the first that the filter admits is taken.
function firstAdmitted(accepted, rejections) {
  if (accepted.length > 0) return accepted.slice(0, 1);
  const admitted = rejections.filter((r) => r.errors.every((e) => e.code === 'too-many-files'));
  return admitted.slice(0, 1).map((r) => r.file);
}

function cellText(value) {
  return value === undefined || value === null || value === '' ? '-' : value;
}

export default function SpreadsheetView({
  savedDataFiles, selectedSavedFile, onSelectSavedFile, sheetName, savedToDataFolder,
  onDropSpreadsheet, headerRow, headerKeys = [], records, onResetData,
}) {
  const { getRootProps, getInputProps, isDragActive } = useDropzone({
    accept: SPREADSHEET_MIME_TYPES,
    multiple: false,
    onDrop: (accepted, rejections) => onDropSpreadsheet(firstAdmitted(accepted, rejections)),
  });
  const columns = Array.from(headerRow);
  // Each column shows the values of its own key: a repeated title ("Mobile" twice) stands
  // under its own key in the records ("Mobile_1").
  const keyOf = (i) => headerKeys[i] ?? columns[i];

  return (
    <div className="import-view">
      {savedDataFiles.length > 0 && (
        <div className="import-saved-bar">
          <FileSpreadsheet size={22} />
          <div className="import-saved-text">
            <h3>🏫 Load Saved School Data & Photos</h3>
            <p>Select from previously uploaded Excel files in Documents/PLIX CARDWRIGHT/Data/</p>
          </div>
          <select
            aria-label="Saved data files"
            value={selectedSavedFile}
            onChange={(event) => onSelectSavedFile(event.target.value)}
          >
            <option value="">-- Select Saved School Excel --</option>
            {savedDataFiles.map((name) => <option key={name} value={name}>📂 {name}</option>)}
          </select>
        </div>
      )}

      <div {...getRootProps({ className: `import-dropzone${isDragActive ? ' drag-active' : ''}`, 'data-zone': 'spreadsheet' })}>
        <input {...getInputProps()} />
        <div className="import-zone-ring"><Upload size={30} /></div>
        <h2>{sheetName || 'Drop Excel or CSV here'}</h2>
        <p>Click to browse or drag and drop your data sheets</p>
        {savedToDataFolder && (
          <span className="import-saved-badge"><Check size={14} /> Saved to Data Folder</span>
        )}
        <div className="import-type-chips">
          <span>.XLSX</span><span>.CSV</span><span>.XLS</span>
        </div>
      </div>

      {records.length > 0 && (
        <section className="import-preview">
          <div className="import-section-head">
            <span className="import-count">{records.length}</span>
            <h3>Records Found</h3>
            <button type="button" className="import-danger-button" onClick={onResetData}>
              <Trash2 size={16} /> Reset Data
            </button>
          </div>
          <div className="import-table-wrap">
            <table className="import-table">
              <thead>
                <tr>{columns.map((title, i) => <th key={i}>{title}</th>)}</tr>
              </thead>
              <tbody>
                {records.slice(0, PREVIEW_ROWS).map((record) => (
                  <tr key={record.plix_id}>
                    {columns.map((_, i) => <td key={i}>{cellText(record[keyOf(i)])}</td>)}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          {records.length > PREVIEW_ROWS && (
            <p className="import-table-footer">
              Showing first {PREVIEW_ROWS} of {records.length} records. All data will be used for generation.
            </p>
          )}
        </section>
      )}
    </div>
  );
}
