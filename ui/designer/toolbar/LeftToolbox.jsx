// The tool column left of the canvas: orientation, tools, element creation and pop-ups.
import {
  Barcode, Eraser, Grid3x3, Image as ImageIcon, MousePointer2, PenLine, QrCode, Shapes, Smartphone, Table, Type, User,
} from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { placeMenuBeside } from './placeMenuBeside.js';
import { enterPenTool } from '../tools/pen/penEntry.js';

const SHAPE_MENU_HEIGHT = 310;
const ERASER_MENU_HEIGHT = 180;
const GRID_MENU_ROOM = 300;

function Item({
  title, active, onClick, onContextMenu, children,
}) {
  return (
    <button
      type="button"
      className={`toolbox-item${active ? ' active' : ''}`}
      title={title}
      onClick={onClick}
      onContextMenu={onContextMenu}
    >
      {children}
    </button>
  );
}

const Divider = () => <div className="toolbox-divider" />;

export default function LeftToolbox({ openImageChooser, openSignatureChooser }) {
  const store = useDesignerStore();
  const tool = useDesigner((s) => s.currentTool);
  const orientation = useDesigner((s) => s.orientation);
  const showGrid = useDesigner((s) => s.showGrid);
  const shapeMenuOpen = useDesigner((s) => s.shapeMenuOpen);
  const photoMenuOpen = useDesigner((s) => s.photoMenuOpen);
  const { actions, tools, view } = store;

  const besideItem = (e, height) => {
    const place = placeMenuBeside(e.currentTarget.getBoundingClientRect(), height, window.innerHeight);
    return { x: place.left, y: place.top };
  };
  const choose = (next, then) => () => {
    tools.setTool(next);
    then?.();
  };

  return (
    <div className="studio-left-toolbox">
      <Item
        title="Portrait"
        onClick={() => { if (orientation !== 'portrait') actions.toggleOrientation(); }}
      >
        <Smartphone size={18} color={orientation === 'portrait' ? '#3b82f6' : '#888'} />
      </Item>
      <Item
        title="Landscape"
        onClick={() => { if (orientation !== 'landscape') actions.toggleOrientation(); }}
      >
        <Smartphone size={18} color={orientation === 'landscape' ? '#3b82f6' : '#888'} style={{ transform: 'rotate(90deg)' }} />
      </Item>
      <Divider />
      <Item title="Select Tool" active={tool === 'select'} onClick={choose('select')}>
        <MousePointer2 size={18} />
      </Item>
      <Item
        title="Grid Tool (Click for options, Right-click toggle)"
        active={showGrid}
        onClick={(e) => {
          const rect = e.currentTarget.getBoundingClientRect();
          view.openMenu('grid', { x: rect.right + 10, y: Math.min(rect.top, window.innerHeight - GRID_MENU_ROOM) });
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          tools.toggleGrid();
        }}
      >
        <Grid3x3 size={18} color={showGrid ? '#3b82f6' : '#888'} />
      </Item>
      <Item
        title="Eraser Tool (Right-Click for shapes)"
        active={tool === 'erase'}
        onClick={choose('erase')}
        onContextMenu={(e) => {
          e.preventDefault();
          view.openMenu('eraser', besideItem(e, ERASER_MENU_HEIGHT));
        }}
      >
        <Eraser size={18} />
      </Item>
      <Divider />
      <Item title="Text Tool" active={tool === 'text'} onClick={choose('text', () => actions.createElement('text'))}>
        <Type size={18} />
      </Item>
      <Item title="Info Grid Table" active={tool === 'table'} onClick={choose('table', () => actions.createElement('table'))}>
        <Table size={18} />
      </Item>
      <Item title="Import Logo/Image" active={tool === 'image'} onClick={choose('image', openImageChooser)}>
        <ImageIcon size={18} />
      </Item>
      <Item
        title="Add Photo (फोटो / शेप)"
        active={photoMenuOpen}
        onClick={(e) => view.openMenu('photo', besideItem(e, SHAPE_MENU_HEIGHT))}
      >
        <User size={18} />
      </Item>
      <Item title="Upload Signature" active={tool === 'signature'} onClick={choose('signature', openSignatureChooser)}>
        <PenLine size={18} />
      </Item>
      <Item title="QR Tool" active={tool === 'qr'} onClick={choose('qr', () => actions.createElement('qr'))}>
        <QrCode size={18} />
      </Item>
      <Item title="Barcode Tool" active={tool === 'barcode'} onClick={choose('barcode', () => actions.createElement('barcode'))}>
        <Barcode size={18} />
      </Item>
      <Divider />
      <Item
        title="Add Shape (आकृतियाँ)"
        active={shapeMenuOpen}
        onClick={(e) => view.openMenu('shape', besideItem(e, SHAPE_MENU_HEIGHT))}
      >
        <Shapes size={18} />
      </Item>
      <Divider />
      <Item title="Pen Tool (Custom Shape)" active={tool === 'pen'} onClick={choose('pen', () => enterPenTool(store))}>
        <PenLine size={18} color="#3b82f6" />
      </Item>
    </div>
  );
}
