// The layers list of the shown side, top-most element first: selection by
// click and Ctrl-click, one-step moves in the paint order, lock, merge and
// delete, each change one history entry.
import { memo } from 'react';
import {
  Barcode, ChevronDown, ChevronUp, Circle, Image, Layers, Lock, LockOpen, PanelsTopLeft, PenLine, QrCode,
  Square, Table, Trash2, Triangle, Type, User,
} from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { currentElementsOf } from '../state/designerSelectors.js';
import {
  deletedLayer, layerIcon, layerLabel, layerName, movedLayer, steppedLayersHeight,
} from './layerRows.js';
import './designerPanels.css';

const ICONS = {
  type: Type, table: Table, image: Image, user: User, 'pen-line': PenLine, 'qr-code': QrCode, barcode: Barcode,
  circle: Circle, triangle: Triangle, square: Square, 'panels-top-left': PanelsTopLeft,
};
const BLUE = '#3b82f6';
const VIOLET = '#8b5cf6';

const rowButton = (disabled) => ({
  background: 'transparent', border: 'none', padding: 2, display: 'flex', alignItems: 'center',
  cursor: disabled ? 'not-allowed' : 'pointer', opacity: disabled ? 0.3 : 1, color: '#94a3b8',
});
const sizeButton = {
  background: '#0f172a', color: '#cbd5e1', border: '1px solid #334155', borderRadius: 4, width: 20, height: 20,
  padding: 0, cursor: 'pointer', fontSize: 12, lineHeight: '16px',
};

// The row's fixed icons, made once: a row drawn again leaves them as they are.
const UP_ICON = <ChevronUp size={14} />;
const DOWN_ICON = <ChevronDown size={14} />;
const LOCKED_ICON = <Lock size={14} color="#f59e0b" />;
const UNLOCKED_ICON = <LockOpen size={14} color="#64748b" />;
const MERGE_ICON = <Layers size={14} color="#c4b5fd" />;
const DELETE_ICON = <Trash2 size={14} color="#ef4444" />;

// A row redraws only when its element, place, selection or the merge state changes.
const LayerRow = memo(function LayerRow({ el, paintIndex, count, selected, mergeBusy, store }) {
  const { icon, color } = layerIcon(el);
  const Icon = ICONS[icon];
  const isTop = paintIndex === count - 1;
  const isBottom = paintIndex === 0;
  const actions = store.actions;
  // The row's buttons leave the selection as it is.
  const act = (fn) => (event) => { event.stopPropagation(); fn(); };
  const move = (direction) => {
    const next = movedLayer(currentElementsOf(store.getState()), paintIndex, direction);
    if (next) actions.commitDesignChange(next);
  };
  const remove = () => {
    const s = store.getState();
    const result = deletedLayer(currentElementsOf(s), s.selectedIds, el.id);
    actions.commitDesignChange(result.elements);
    store.selection.select(result.selectedIds);
  };
  const onRowClick = (event) => {
    if (event.ctrlKey || event.metaKey) store.selection.toggle(el.id);
    else store.selection.select([el.id]);
  };
  return (
    <div
      className={`layer-row${selected ? ' selected' : ''}`}
      data-layer-id={el.id}
      onClick={onRowClick}
      style={{
        display: 'flex', alignItems: 'center', gap: 4, padding: '5px 6px', marginBottom: 4, borderRadius: 6,
        cursor: 'pointer', fontSize: 12,
        background: selected ? 'rgba(59, 130, 246, 0.2)' : '#0f172a',
        border: `1px solid ${selected ? BLUE : '#334155'}`,
      }}
    >
      <span className="layer-label" style={{ color: '#64748b', fontSize: 10, minWidth: 22 }}>{layerLabel(paintIndex, count)}</span>
      <Icon size={14} color={color} data-icon={icon} style={{ flexShrink: 0 }} />
      <span
        className="layer-name"
        style={{
          flex: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap',
          color: selected ? '#fff' : '#cbd5e1', fontWeight: selected ? 'bold' : 'normal',
        }}
      >
        {layerName(el)}
      </span>
      <button type="button" title="Move Layer Up" disabled={isTop} style={rowButton(isTop)} onClick={act(() => move('up'))}>
        {UP_ICON}
      </button>
      <button type="button" title="Move Layer Down" disabled={isBottom} style={rowButton(isBottom)} onClick={act(() => move('down'))}>
        {DOWN_ICON}
      </button>
      <button
        type="button"
        title={el.locked ? 'Unlock Layer' : 'Lock Layer'}
        style={rowButton(false)}
        onClick={act(() => actions.updateElement(el.id, { locked: !el.locked }))}
      >
        {el.locked ? LOCKED_ICON : UNLOCKED_ICON}
      </button>
      <button
        type="button"
        title="Merge Selected Layers (Ctrl+M)"
        disabled={mergeBusy}
        style={rowButton(mergeBusy)}
        onClick={act(() => actions.mergeLayers())}
      >
        {MERGE_ICON}
      </button>
      <button type="button" title="Delete Layer" style={rowButton(false)} onClick={act(remove)}>
        {DELETE_ICON}
      </button>
    </div>
  );
});

export default function LayersPanel() {
  const store = useDesignerStore();
  const elements = useDesigner(currentElementsOf);
  const selectedIds = useDesigner((s) => s.selectedIds);
  const mergeBusy = useDesigner((s) => s.mergeBusy);
  const height = useDesigner((s) => s.layersPanelHeight);
  const count = elements.length;
  const setHeight = (delta) => store.setState((s) => ({ layersPanelHeight: steppedLayersHeight(s.layersPanelHeight, delta) }));
  const rows = [];
  for (let i = count - 1; i >= 0; i -= 1) {
    const el = elements[i];
    rows.push(
      <LayerRow
        key={el.id}
        el={el}
        paintIndex={i}
        count={count}
        selected={selectedIds.includes(el.id)}
        mergeBusy={mergeBusy}
        store={store}
      />,
    );
  }
  return (
    <div className="panel-container layers-panel">
      <div className="panel-header" style={{ display: 'flex', alignItems: 'center', gap: 6, flexWrap: 'wrap' }}>
        <span style={{ color: BLUE }}>Layers</span>
        {selectedIds.length >= 2 && (
          <button
            type="button"
            className="preset-btn layers-merge-btn"
            title="Merge selected layers into one layer (Ctrl+M)"
            disabled={mergeBusy}
            onClick={() => store.actions.mergeLayers()}
            style={{
              display: 'flex', alignItems: 'center', gap: 4, background: VIOLET, color: '#fff', border: 'none',
              borderRadius: 4, padding: '2px 6px', fontSize: 11, cursor: mergeBusy ? 'not-allowed' : 'pointer',
            }}
          >
            <Layers size={12} />
            {mergeBusy ? 'Merging...' : `Merge (${selectedIds.length})`}
          </button>
        )}
        <span style={{ marginLeft: 'auto', display: 'flex', alignItems: 'center', gap: 4, fontSize: 11 }}>
          <span className="layers-total">{`${count} Total`}</span>
          <button type="button" title="Shrink Layers Panel" style={sizeButton} onClick={() => setHeight(-1)}>-</button>
          <span className="layers-height">{`${height}px`}</span>
          <button type="button" title="Expand Layers Panel" style={sizeButton} onClick={() => setHeight(1)}>+</button>
        </span>
      </div>
      <div className="panel-body layers-list" style={{ height, overflowY: 'auto' }}>
        {count === 0 ? <div style={{ color: '#64748b', fontSize: 12 }}>No elements in this card</div> : rows}
      </div>
    </div>
  );
}
