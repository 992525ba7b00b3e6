// The two toolbar rows above the canvas: files, card size, unit and side; then
// the selection's actions, paste, size presets, built-in cards and undo/redo.
import {
  Clipboard, Copy, Folder, FolderOpen, Image as ImageIcon, Layers, Lock, LockOpen, PanelsTopLeft, Redo, RefreshCw,
  Save, Trash2, Undo,
} from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { selectedElementOf } from '../state/designerSelectors.js';
import { historyIndexKey, historyKey } from '../state/designerDocument.js';
import { cardSizePresets, isPresetActive, presetLabel } from './cardSizePresets.js';
import { DESIGN_UNITS } from '../../model/units.js';
import CardSizeField from './CardSizeField.jsx';
import { scanDesignerTemplates } from '../templates/templateStorage.js';
import { applyBuiltinTemplate, BUILTIN_CARD_NAMES } from '../templates/builtinCards.js';

export const SYNC_NONE_MESSAGE = 'Cloud template sync service running!';
export const TEMPLATE_FOLDER_MESSAGE = 'Managing folders is currently handled by the browser local storage.';
export const syncedMessage = (count) => `☁️ Synced ${count} server templates from your website!`;

const SEPARATOR = { borderLeft: '1px solid #444', paddingLeft: 8, marginLeft: 4 };
const historyButtonStyle = (enabled) => (enabled
  ? {
    color: '#3b82f6', background: 'rgba(59, 130, 246, 0.15)', border: '1px solid rgba(59, 130, 246, 0.3)',
  }
  : {
    color: '#94a3b8', opacity: 0.35, cursor: 'not-allowed', background: 'transparent', border: '1px solid transparent',
  });

function FirstRow({ openImageChooser }) {
  const store = useDesignerStore();
  const unit = useDesigner((s) => s.unit);
  const side = useDesigner((s) => s.currentSide);

  const syncCloud = async () => {
    const sync = store.props.syncServerTemplates;
    if (typeof sync !== 'function') {
      window.alert(SYNC_NONE_MESSAGE);
      return;
    }
    const list = await sync();
    window.alert(syncedMessage(Array.isArray(list) ? list.length : 0));
  };

  return (
    <div className="toolbar-row">
      <div className="action-group">
        <button type="button" className="tool-icon-btn" title="Open Image" onClick={openImageChooser}>
          <ImageIcon size={16} />
        </button>
        <button
          type="button"
          className="tool-icon-btn"
          title="Open Templates Browser"
          style={{ border: '1px solid #3b82f6', background: 'rgba(59, 130, 246, 0.1)', color: '#93c5fd' }}
          onClick={() => {
            scanDesignerTemplates(store);
            store.setState({ templatesBrowserOpen: true });
          }}
        >
          <FolderOpen size={16} />
          <span style={{ marginLeft: 4, fontSize: 11 }}>Templates</span>
        </button>
        <button
          type="button"
          className="tool-icon-btn"
          title="Sync Cloud Templates from Website"
          style={{ border: '1px solid #10b981', color: '#10b981' }}
          onClick={syncCloud}
        >
          <span>☁️</span>
          <span style={{ marginLeft: 4, fontSize: 11 }}>Sync Cloud</span>
        </button>
        <button
          type="button"
          className="tool-icon-btn"
          title="Save Template JSON"
          onClick={() => store.setState({ saveModalOpen: true })}
        >
          <Save size={16} />
        </button>
        <button
          type="button"
          className="tool-icon-btn"
          title="Open Template Folder"
          onClick={() => window.alert(TEMPLATE_FOLDER_MESSAGE)}
        >
          <Folder size={16} />
        </button>
      </div>
      <div className="action-group" style={{ ...SEPARATOR, background: 'rgba(59, 130, 246, 0.1)', borderRadius: 6 }}>
        <CardSizeField field="width" label="W:" />
        <CardSizeField field="height" label="H:" />
      </div>
      <div className="action-group" style={SEPARATOR}>
        <span className="toolbar-label">Unit:</span>
        {DESIGN_UNITS.map((u) => (
          <button
            key={u}
            type="button"
            className={`action-toggle-btn${unit === u ? ' active' : ''}`}
            onClick={() => store.actions.setUnit(u)}
          >
            {u.toUpperCase()}
          </button>
        ))}
      </div>
      <div className="action-group" style={SEPARATOR}>
        <span className="toolbar-label">Side:</span>
        <button
          type="button"
          className={`action-toggle-btn${side === 'front' ? ' active' : ''}`}
          onClick={() => store.actions.switchSide('front')}
        >
          <PanelsTopLeft size={12} />
          {' Front'}
        </button>
        <button
          type="button"
          className={`action-toggle-btn${side === 'back' ? ' active' : ''}`}
          onClick={() => store.actions.switchSide('back')}
        >
          <RefreshCw size={12} />
          {' Back'}
        </button>
      </div>
    </div>
  );
}

function mergeLabel(mergeBusy, count) {
  if (mergeBusy) return 'Merging...';
  return count >= 2 ? `Merge (${count})` : 'Merge';
}

function SecondRow() {
  const store = useDesignerStore();
  // Read as two flags, so that a live change of the selected element does not redraw the row.
  const selected = useDesigner((s) => selectedElementOf(s) !== null);
  const locked = useDesigner((s) => Boolean(selectedElementOf(s)?.locked));
  const selectedCount = useDesigner((s) => s.selectedIds.length);
  const clipboardCount = useDesigner((s) => s.clipboard.length);
  const mergeBusy = useDesigner((s) => s.mergeBusy);
  const dimensions = useDesigner((s) => s.dimensions);
  // Read as flags: each commit gives the side a new history, which must not redraw the row.
  const canUndo = useDesigner((s) => s[historyIndexKey(s.currentSide)] > 0);
  const canRedo = useDesigner((s) => s[historyIndexKey(s.currentSide)] < s[historyKey(s.currentSide)].length - 1);
  const { actions } = store;
  const showPaste = clipboardCount > 0;

  return (
    <div className="toolbar-row">
      {selected && (
        <div className="action-group selection-group">
          <button type="button" className="tool-icon-btn" title="Copy Layer (Ctrl+C)" onClick={actions.copySelection}>
            <Copy size={16} color="#3b82f6" />
          </button>
          <button
            type="button"
            className="tool-icon-btn"
            title="Duplicate Layer (Ctrl+D)"
            onClick={actions.duplicateSelection}
          >
            <Copy size={16} color="#10b981" style={{ opacity: 0.8 }} />
          </button>
          <button
            type="button"
            className="tool-icon-btn"
            title={locked ? 'Unlock Layer' : 'Lock Layer'}
            style={locked ? { background: 'rgba(239, 68, 68, 0.2)' } : undefined}
            onClick={() => actions.updateSelectedElements({ locked: !locked })}
          >
            {locked ? <Lock size={16} color="#ef4444" /> : <LockOpen size={16} color="#94a3b8" />}
          </button>
          <button type="button" className="tool-icon-btn" title="Delete Layer (Del)" onClick={actions.deleteSelection}>
            <Trash2 size={16} color="var(--danger)" />
          </button>
          <button
            type="button"
            className="tool-icon-btn merge-btn"
            title="Merge Selected Layers (Ctrl+M)"
            style={{ border: '1px solid #8b5cf6' }}
            disabled={mergeBusy}
            onClick={() => actions.mergeLayers()}
          >
            <Layers size={16} />
            <span style={{ marginLeft: 4, fontSize: 11 }}>{mergeLabel(mergeBusy, selectedCount)}</span>
          </button>
        </div>
      )}
      {showPaste && (
        <div className="action-group paste-group" style={selected ? SEPARATOR : undefined}>
          <button type="button" className="tool-icon-btn" title="Paste Layer (Ctrl+V)" onClick={actions.pasteSelection}>
            <Clipboard size={16} color="#eab308" />
          </button>
        </div>
      )}
      <div className="action-group size-presets" style={selected || showPaste ? SEPARATOR : undefined}>
        <span className="toolbar-label">Size:</span>
        {cardSizePresets.filter((p) => p.width > 0).map((preset) => (
          <button
            key={preset.name}
            type="button"
            className={`action-toggle-btn${isPresetActive(preset, dimensions) ? ' active' : ''}`}
            onClick={() => actions.applySizePreset(preset)}
          >
            {presetLabel(preset)}
          </button>
        ))}
      </div>
      <div className="action-group" style={SEPARATOR}>
        <span className="toolbar-label">Cards:</span>
        {BUILTIN_CARD_NAMES.map((name) => (
          <button
            key={name}
            type="button"
            className="action-toggle-btn builtin-card-btn"
            onClick={() => applyBuiltinTemplate(store, name)}
          >
            {name}
          </button>
        ))}
      </div>
      <div className="action-group history-group" style={{ ...SEPARATOR, marginLeft: 'auto' }}>
        <button
          type="button"
          className="tool-icon-btn history-btn"
          title="Undo / पूर्ववत करें (Ctrl+Z)"
          disabled={!canUndo}
          style={historyButtonStyle(canUndo)}
          onClick={actions.undoDesign}
        >
          <Undo size={14} />
          <span style={{ marginLeft: 4, fontSize: 11 }}>Undo</span>
        </button>
        <button
          type="button"
          className="tool-icon-btn history-btn"
          title="Redo / फिर से करें (Ctrl+Y / Ctrl+Shift+Z)"
          disabled={!canRedo}
          style={historyButtonStyle(canRedo)}
          onClick={actions.redoDesign}
        >
          <Redo size={14} />
          <span style={{ marginLeft: 4, fontSize: 11 }}>Redo</span>
        </button>
      </div>
    </div>
  );
}

export default function DesignerToolbar({ openImageChooser }) {
  return (
    <div className="studio-action-toolbar">
      <FirstRow openImageChooser={openImageChooser} />
      <SecondRow />
    </div>
  );
}
