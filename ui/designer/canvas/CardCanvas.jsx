// The canvas workspace: the dotted backdrop that centres and pans the card, the
// zoomed card surface with its background, grid, safe-area guide and element
// boxes, the eraser's bar and outline, and the zoom bar.
import { memo, useMemo } from 'react';
import { useDesigner, useDesignerStore, useFaceBackground } from '../state/designerContext.js';
import { currentElementsOf, currentFaceOf } from '../state/designerSelectors.js';
import { cardBackgroundStyle, PLACED_FORM } from '../../model/cardBackground.js';
import CanvasElement from './CanvasElement.jsx';
import GridOverlay from './GridOverlay.jsx';
import ZoomBar from './ZoomBar.jsx';
import EraserBar from '../tools/eraser/EraserBar.jsx';
import EraserOutline from '../tools/eraser/EraserOutline.jsx';
import { createWorkspaceHandlers } from './workspaceHandlers.js';

// Drawn from the side's background fields alone: an element edit does not redraw it.
const BackgroundImage = memo(function BackgroundImage({ side }) {
  const face = useFaceBackground();
  const placed = cardBackgroundStyle(face, side, null, PLACED_FORM);
  if (!placed.src) return null;
  return (
    <div className="card-bg-image-layer" style={{ ...placed.layerStyle, zIndex: 0 }}>
      <img src={placed.src} alt="" draggable={false} style={placed.imageStyle} />
    </div>
  );
});

function CardSurface() {
  const store = useDesignerStore();
  const elements = useDesigner(currentElementsOf);
  const bg = useDesigner((s) => currentFaceOf(s).bg);
  const side = useDesigner((s) => s.currentSide);
  const dimensions = useDesigner((s) => s.dimensions);
  const zoom = useDesigner((s) => s.zoom);
  const selectedIds = useDesigner((s) => s.selectedIds);
  const currentTool = useDesigner((s) => s.currentTool);
  const isPanning = useDesigner((s) => s.isPanning);
  const activeRotateState = useDesigner((s) => s.activeRotateState);
  const showGrid = useDesigner((s) => s.showGrid);
  const snapToGrid = useDesigner((s) => s.snapToGrid);
  const gridSize = useDesigner((s) => s.gridSize);
  const gridStyle = useDesigner((s) => s.gridStyle);
  const gridColor = useDesigner((s) => s.gridColor);
  const eraserVisible = useDesigner((s) => s.currentTool === 'erase' && s.eraserCursor.visible);
  const setters = useMemo(() => ({
    setActiveRotateState: (value) => store.setState({ activeRotateState: value }),
    setActiveDragPoint: (value) => store.setState({ activeDragPoint: value }),
  }), [store]);

  return (
    <div
      className="card-studio-canvas"
      style={{
        width: dimensions.width, height: dimensions.height, background: bg, overflow: 'hidden',
        transform: `scale(${zoom})`, transformOrigin: 'center center', flexShrink: 0,
      }}
    >
      {showGrid && <GridOverlay gridStyle={gridStyle} gridSize={gridSize} gridColor={gridColor} />}
      <BackgroundImage side={side} />
      <div
        className="safe-area-guide"
        data-html2canvas-ignore="true"
        style={{
          position: 'absolute', inset: 12, border: '1px dashed rgba(239, 68, 68, 0.8)', borderRadius: 4, zIndex: 9999,
          pointerEvents: 'none',
        }}
      />
      {elements.map((el, i) => (
        <CanvasElement
          key={el.id}
          el={el}
          isSelected={selectedIds.includes(el.id)}
          currentTool={currentTool}
          zoom={zoom}
          isPanning={isPanning}
          zIndex={i}
          activeRotateState={activeRotateState}
          setActiveRotateState={setters.setActiveRotateState}
          setActiveDragPoint={setters.setActiveDragPoint}
          updateElementStable={store.actions.updateElementStable}
          handleElementClickStable={store.actions.handleElementClickStable}
          snapToGrid={snapToGrid}
          gridSize={gridSize}
        />
      ))}
      {eraserVisible && <EraserOutline />}
    </div>
  );
}

export default function CardCanvas() {
  const store = useDesignerStore();
  const isPanning = useDesigner((s) => s.isPanning);
  const tool = useDesigner((s) => s.currentTool);
  const panOffset = useDesigner((s) => s.panOffset);
  const handlers = useMemo(() => createWorkspaceHandlers(store), [store]);
  const classes = ['studio-canvas-workspace'];
  if (isPanning) classes.push('panning-active');
  if (tool === 'pen') classes.push('pen-active-force-cursor');
  if (tool === 'erase') classes.push('hide-native-cursor');
  let cursor = 'default';
  if (isPanning) cursor = 'grab';
  else if (tool === 'erase') cursor = 'none';

  return (
    <div
      className={classes.join(' ')}
      style={{ cursor }}
      onMouseDown={handlers.onMouseDown}
      onClick={handlers.onClick}
      onWheel={handlers.onWheel}
      onMouseLeave={handlers.onMouseLeave}
    >
      {tool === 'erase' && <EraserBar />}
      <div
        className="canvas-grid-bg"
        style={{
          transform: `translate(${panOffset.x}px, ${panOffset.y}px)`,
          transition: isPanning ? 'none' : 'transform 0.1s ease-out',
        }}
      >
        <CardSurface />
      </div>
      <ZoomBar />
    </div>
  );
}
