// The shape pick-list and the photo-shape pick-list, opened from the toolbox.
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import PopupBackdrop from './PopupBackdrop.jsx';
import { SHAPE_LIST } from './shapeList.jsx';

const FRAME = {
  position: 'fixed', background: '#1e293b', border: '1px solid #334155', borderRadius: 12, padding: 8, width: 180,
  maxHeight: 'calc(100vh - 20px)', overflowY: 'auto', zIndex: 2000,
};

function PickList({ menu, title, labelOf, onPick }) {
  const store = useDesignerStore();
  const position = useDesigner((s) => s[`${menu}MenuPosition`]);
  const close = () => store.view.closeMenu(menu);
  return (
    <>
      <PopupBackdrop zIndex={1999} onClose={close} />
      <div className={`shape-pick-list ${menu}-pick-list`} style={{ ...FRAME, left: position.x, top: position.y }}>
        <div style={{
          color: '#3b82f6', textTransform: 'uppercase', fontSize: 10, fontWeight: 800, padding: '4px 8px',
        }}
        >
          {title}
        </div>
        {SHAPE_LIST.map(({ key, Icon, ...labels }) => (
          <div
            key={key}
            role="button"
            tabIndex={0}
            className="context-menu-item"
            style={{
              display: 'flex', alignItems: 'center', gap: 8, padding: '6px 8px', borderRadius: 6, cursor: 'pointer',
              color: '#cbd5e1', fontSize: 12,
            }}
            onClick={() => {
              close();
              onPick(key);
            }}
          >
            <Icon size={16} />
            <span>{labelOf(labels)}</span>
          </div>
        ))}
      </div>
    </>
  );
}

export function ShapePickList() {
  const store = useDesignerStore();
  return (
    <PickList
      menu="shape"
      title="Select Shape"
      labelOf={(l) => l.shapeLabel}
      onPick={(key) => store.actions.createElement('shape', key)}
    />
  );
}

export function PhotoShapePickList() {
  const store = useDesignerStore();
  return (
    <PickList
      menu="photo"
      title="Select Photo Shape"
      labelOf={(l) => l.photoLabel}
      onPick={(key) => store.actions.addPhotoElement(key)}
    />
  );
}
