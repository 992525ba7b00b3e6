// The working-folder manager (tab "folders"): the five working folders with their counts, setup
// and opening, the saved templates and design files with loading and deleting, and the folders
// of generated cards with a shortcut to the print center.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { Activity, CheckCircle, FolderOpen, Info, LoaderCircle, Palette, Pencil, RefreshCw, Trash2 } from 'lucide-react';
import { PlatformUnavailableError } from '../platform/index.js';
import {
  EMPTY_COUNTS,
  GENERATED_DISPLAY_PATH,
  TEMPLATES_DISPLAY_PATH,
  WORKING_FOLDER_CARDS,
  allWorkingFoldersExist,
  combineTemplateEntries,
  deleteSavedTemplate,
  openWorkingFolder,
  scanWorkingFolders,
  setupFolderStructure,
  templateOfEntry,
} from './folderManager.js';
import './FolderManager.css';

// The refresh button stays busy this long after its scan ends.
export const REFRESH_SETTLE_MS = 500;

function sizeText(data) {
  const size = data.dimensions;
  if (!size) return 'Standard CR80';
  return `${size.width}x${size.height} ${data.unit || 'mm'}`;
}

function TemplateCard({ entry, onLoad, onDelete }) {
  return (
    <div className="glass-card folder-card">
      <div className="folder-header">
        <span className="folder-name" title={entry.name}>
          {entry.name}
        </span>
        <span className="status-badge">{entry.source}</span>
      </div>
      <code className="path-box">
        {entry.folderPath}/{entry.fileName}
      </code>
      {entry.data && (
        <div className="folder-desc" style={{ display: 'flex', gap: 12 }}>
          <span>📐 {entry.data.orientation || 'Landscape'}</span>
          <span>📏 {sizeText(entry.data)}</span>
        </div>
      )}
      <div className="folder-card-actions">
        {onLoad && (
          <button type="button" className="btn-primary" onClick={() => onLoad(entry)}>
            <Pencil size={14} /> Load in Designer
          </button>
        )}
        <button type="button" className="folder-delete-btn" title="Delete saved template file" onClick={() => onDelete(entry)}>
          <Trash2 size={16} />
        </button>
      </div>
    </div>
  );
}

export default function FolderManager({ onOpenPrintWithFolder, onOpenDesignerWithTemplate }) {
  const [isSettingUp, setIsSettingUp] = useState(false);
  const [isSetup, setIsSetup] = useState(false);
  const [generatedFolders, setGeneratedFolders] = useState([]);
  const [templateEntries, setTemplateEntries] = useState([]);
  const [designEntries, setDesignEntries] = useState([]);
  const [counts, setCounts] = useState(EMPTY_COUNTS);
  const [isRefreshing, setIsRefreshing] = useState(false);
  const shown = useRef(true);

  const runScan = useCallback(async () => {
    try {
      const scan = await scanWorkingFolders();
      if (!shown.current) return;
      if (scan.generatedFolders !== null) setGeneratedFolders(scan.generatedFolders);
      setTemplateEntries(scan.templateEntries);
      setDesignEntries(scan.designEntries);
      setCounts(scan.counts);
    } catch (error) {
      // In a plain browser there is nothing to scan.
      if (!(error instanceof PlatformUnavailableError)) console.error('Could not scan folders:', error);
    }
  }, []);

  useEffect(() => {
    shown.current = true;
    (async () => {
      if ((await allWorkingFoldersExist()) && shown.current) setIsSetup(true);
      await runScan();
    })();
    return () => {
      shown.current = false;
    };
  }, [runScan]);

  const refreshFolders = useCallback(async () => {
    setIsRefreshing(true);
    await runScan();
    setTimeout(() => {
      if (shown.current) setIsRefreshing(false);
    }, REFRESH_SETTLE_MS);
  }, [runScan]);

  const setUpFolders = useCallback(async () => {
    setIsSettingUp(true);
    if (await setupFolderStructure()) {
      if (shown.current) setIsSetup(true);
      await runScan();
    }
    if (shown.current) setIsSettingUp(false);
  }, [runScan]);

  const removeEntry = useCallback((entry) => deleteSavedTemplate(entry, runScan), [runScan]);
  const loadEntry = useCallback(
    async (entry) => onOpenDesignerWithTemplate(await templateOfEntry(entry)),
    [onOpenDesignerWithTemplate],
  );

  const combined = useMemo(() => combineTemplateEntries(templateEntries, designEntries), [templateEntries, designEntries]);

  let setupLabel = 'Setup Folder Structure';
  if (isSettingUp) setupLabel = 'Setting up...';
  else if (isSetup) setupLabel = 'Folders Ready';

  return (
    <motion.div className="folder-page" initial={{ opacity: 0 }} animate={{ opacity: 1 }}>
      <div className="folder-page-head">
        <div>
          <h1 style={{ margin: 0 }}>Folder Management</h1>
          <p style={{ color: 'var(--text-secondary)' }}>PLIX CARDWRIGHT uses a smart folder-based system for offline automation.</p>
        </div>
        <div className="folder-page-actions">
          <button type="button" className="btn-secondary" onClick={refreshFolders} disabled={isRefreshing}>
            <RefreshCw size={16} className={isRefreshing ? 'folder-spin' : undefined} />
            {isRefreshing ? 'Scanning Files...' : 'Refresh Files'}
          </button>
          <button type="button" className="btn-primary" onClick={setUpFolders} disabled={isSettingUp || isSetup}>
            {isSettingUp && <LoaderCircle size={16} className="folder-spin" />}
            {!isSettingUp && isSetup && <CheckCircle size={16} />}
            {setupLabel}
          </button>
        </div>
      </div>

      <AnimatePresence>
        {isSetup && (
          <motion.div
            className="glass-card status-banner active"
            initial={{ opacity: 0, height: 0 }}
            animate={{ opacity: 1, height: 'auto' }}
            exit={{ opacity: 0, height: 0 }}
          >
            <Activity size={28} color="#10b981" className="status-pulse" />
            <div>
              <h4>Smart Sync System: ACTIVE</h4>
              <p>Monitoring Documents/PLIX CARDWRIGHT/ for data sheets, photos, templates, and designs.</p>
            </div>
          </motion.div>
        )}
      </AnimatePresence>

      <div className="grid-layout">
        {WORKING_FOLDER_CARDS.map((card) => (
          <div key={card.key} className="glass-card folder-card">
            <div className="folder-header">
              <span className="folder-name">{card.name}</span>
              <span className={`status-badge${isSetup ? '' : ' pending'}`}>
                {isSetup ? `${counts[card.key]}${card.unit}` : 'Pending'}
              </span>
            </div>
            <code className="path-box">{card.path}</code>
            <p className="folder-desc">{card.desc}</p>
            <div className="folder-card-actions">
              <button type="button" className="btn-secondary" onClick={() => openWorkingFolder(card.path)}>
                <FolderOpen size={16} /> Open Folder
              </button>
            </div>
          </div>
        ))}
      </div>

      <section>
        <div className="folder-section-head">
          <h2>
            <Palette size={20} /> 🎨 Saved Templates &amp; Design Files ({combined.length})
          </h2>
          <button type="button" className="btn-secondary" onClick={() => openWorkingFolder(TEMPLATES_DISPLAY_PATH)}>
            <FolderOpen size={16} /> Open Templates Folder
          </button>
        </div>
        {combined.length === 0 ? (
          <div className="glass-card" style={{ textAlign: 'center' }}>
            <h3>No Saved Design Files Found</h3>
            <p className="folder-desc">
              Create and save your custom card designs in <strong>Card Designer</strong> tab. Saved designs will automatically
              appear here and in <code>Documents/PLIX CARDWRIGHT/Templates/</code>.
            </p>
          </div>
        ) : (
          <div className="grid-layout">
            {combined.map((entry) => (
              <TemplateCard
                key={`${entry.folderPath}/${entry.fileName}`}
                entry={entry}
                onLoad={onOpenDesignerWithTemplate ? loadEntry : null}
                onDelete={removeEntry}
              />
            ))}
          </div>
        )}
      </section>

      {generatedFolders.length > 0 && (
        <section>
          <div className="folder-section-head">
            <h2>🏫 Generated School Card Folders ({generatedFolders.length})</h2>
          </div>
          <div className="grid-layout">
            {generatedFolders.map((folder) => (
              <div key={folder.fullPath} className="glass-card folder-card">
                <div className="folder-header">
                  <span className="folder-name">{folder.name}</span>
                  <span className="status-badge">{folder.count} Card Files</span>
                </div>
                <p className="folder-desc">Generated card PNGs ready for printing in Print Center.</p>
                <div className="folder-card-actions">
                  <button
                    type="button"
                    className="btn-secondary"
                    onClick={() => openWorkingFolder(`${GENERATED_DISPLAY_PATH}/${folder.name}`)}
                  >
                    <FolderOpen size={16} /> Open
                  </button>
                  {onOpenPrintWithFolder && (
                    <button type="button" className="btn-primary folder-print-btn" onClick={() => onOpenPrintWithFolder(folder.fullPath)}>
                      🖨️ Print Cards
                    </button>
                  )}
                </div>
              </div>
            ))}
          </div>
        </section>
      )}

      <div className="glass-card" style={{ display: 'flex', gap: 16 }}>
        <Info size={24} color="#3b82f6" style={{ flexShrink: 0 }} />
        <div className="folder-desc">
          <h4 style={{ marginTop: 0, color: 'var(--text-primary)' }}>How it works:</h4>
          <p>
            When running as a Windows EXE, the software automatically creates these folders in your <strong>Documents</strong>{' '}
            directory.
          </p>
          <p>
            Custom templates saved in Card Designer will automatically be saved to <code>Templates</code> and <code>Designs</code>{' '}
            folders.
          </p>
          <p style={{ marginBottom: 0 }}>Spreadsheets kept in the <code>Data</code> folder can be picked on the Import Data page.</p>
        </div>
      </div>
    </motion.div>
  );
}
