// The toolbar above the preview sheets: the three views, the side tabs or the flip button,
// the slot tags, the counts, the zoom, the print buttons, "Refresh" and the layout badge.
import { RefreshCw, ZoomIn, ZoomOut } from 'lucide-react';
import { zoomFromEntry, zoomIn, zoomOut, zoomPercent } from './previewZoom.js';
import EmojiText from '../shell/EmojiText.jsx';

export const VIEW_MODES = Object.freeze([
  { mode: 'standard', label: '📄 Standard', title: 'Single Sheet View' },
  { mode: 'compare', label: '📑 Side-by-Side', title: 'Side-by-Side Front & Back Comparison View' },
  { mode: 'flip3d', label: '🔄 3D Flip', title: 'Interactive 3D Virtual Sheet Flip' },
]);

export default function PreviewToolbar({
  viewMode, onViewMode, previewSide, onPreviewSide, isSheetFlipped, onFlip, showSlotTags, onSlotTags,
  cardCount, pageCount, previewZoom, onZoom, printButtons, onRefresh, layout,
}) {
  return (
    <div className="preview-toolbar">
      <div className="view-switch">
        {VIEW_MODES.map(({ mode, label, title }) => (
          <button
            key={mode}
            type="button"
            className={viewMode === mode ? 'tab-btn active' : 'tab-btn'}
            title={title}
            onClick={() => onViewMode(mode)}
          >
            {label}
          </button>
        ))}
      </div>
      {viewMode === 'standard' && (
        <div className="tab-group">
          {[['front', 'Front'], ['back', 'Back']].map(([side, label]) => (
            <button
              key={side}
              type="button"
              className={previewSide === side ? 'tab-btn active' : 'tab-btn'}
              onClick={() => onPreviewSide(side)}
            >
              {label}
            </button>
          ))}
        </div>
      )}
      {viewMode === 'flip3d' && (
        <button
          type="button"
          className="flip-btn"
          onClick={onFlip}
          style={isSheetFlipped
            ? { background: 'linear-gradient(135deg, #8b5cf6, #6366f1)', color: '#ffffff' }
            : { background: 'linear-gradient(135deg, #00e699, #059669)', color: '#04130d' }}
        >
          🔄 {isSheetFlipped ? 'Viewing Back (Flip to Front)' : 'Viewing Front (Flip to Back)'}
        </button>
      )}
      <button
        type="button"
        className={showSlotTags ? 'slot-tags-btn on' : 'slot-tags-btn'}
        title="Toggle slot number tags on cards (these tags will never print)"
        aria-pressed={showSlotTags}
        onClick={onSlotTags}
      >
        <EmojiText text={`🏷️ Slot Tags: ${showSlotTags ? 'ON' : 'OFF'}`} />
      </button>
      <div className="print-counter" data-testid="print-counter">
        <span>
          <EmojiText text="🗂️" />
        </span>
        <span>{`${cardCount} Cards`}</span>
        <span className="print-counter-bar">|</span>
        <span>{`${pageCount} Pages`}</span>
      </div>
      <div className="zoom-pill">
        <button type="button" className="zoom-btn" title="Zoom Out" aria-label="Zoom Out" onClick={() => onZoom(zoomOut(previewZoom))}>
          <ZoomOut size={16} />
        </button>
        <input
          type="number"
          className="zoom-input"
          aria-label="Zoom"
          min={20}
          max={200}
          value={zoomPercent(previewZoom)}
          onChange={(event) => onZoom(zoomFromEntry(event.target.value))}
        />
        <span>%</span>
        <button type="button" className="zoom-btn" title="Zoom In" aria-label="Zoom In" onClick={() => onZoom(zoomIn(previewZoom))}>
          <ZoomIn size={16} />
        </button>
      </div>
      <div className="preview-actions">
        {printButtons}
        <button type="button" className="refresh-btn" title="Reload card previews" onClick={onRefresh}>
          <RefreshCw size={16} />
          Refresh
        </button>
        <span className="layout-badge">{String(layout).toUpperCase()}</span>
      </div>
    </div>
  );
}
