// CanvasElement: one element on the designer canvas, in a drag-and-resize box.
// The design changes only when a drag or resize ends (one history entry); the
// box is redrawn only when one of its own inputs changes.
import { memo } from 'react';
import { Rnd } from 'react-rnd';
import { RotateCw } from 'lucide-react';
import ElementContentView from '../../model/ElementContentView.jsx';
import PhotoBorderOverlay from '../../model/PhotoBorderOverlay.jsx';
import { elementOpacity, elementTransform } from '../../model/cardElement.js';
import { releaseTypingFocus } from '../state/designerActions.js';
import { gridCell } from '../state/toolManager.js';
import PenNodeOverlay from '../tools/pen/PenNodeOverlay.jsx';

const NO_CHROME_TOOLS = ['pen', 'erase', 'brush'];
const NO_DRAG_TOOLS = ['pen', 'erase', 'brush', 'marquee'];
// The visible square of each corner handle; left out of captures (merge, PNG export).
const HANDLE_MARK = <span className="element-handle-mark" data-html2canvas-ignore="true" />;
const HANDLE_MARKS = {
  bottomRight: HANDLE_MARK, bottomLeft: HANDLE_MARK, topRight: HANDLE_MARK, topLeft: HANDLE_MARK,
};
const HANDLE_CLASSES = {
  bottomRight: 'handle-br', bottomLeft: 'handle-bl', topRight: 'handle-tr', topLeft: 'handle-tl',
};
const CORNERS_ONLY = {
  top: false, right: false, bottom: false, left: false,
  topRight: true, bottomRight: true, bottomLeft: true, topLeft: true,
};
const IGNORE = { 'data-html2canvas-ignore': 'true' };
const BLUE = '#3b82f6';

const px = (value) => Math.round(parseFloat(value) || 0);

function CanvasElement({
  el, isSelected, currentTool, zoom, isPanning, zIndex, activeRotateState: _activeRotateState, setActiveRotateState,
  setActiveDragPoint, updateElementStable, handleElementClickStable, snapToGrid, gridSize,
}) {
  const chrome = isSelected && !NO_CHROME_TOOLS.includes(currentTool);
  const dragOff = Boolean(el.locked) || isPanning || NO_DRAG_TOOLS.includes(currentTool);
  const resizeOff = Boolean(el.locked) || isPanning || NO_CHROME_TOOLS.includes(currentTool);
  const g = gridCell(gridSize);
  const handleStyle = { display: chrome ? 'block' : 'none' };
  const showNodes = isSelected && currentTool === 'pen' && Array.isArray(el.points) && el.points.length > 0;

  return (
    <Rnd
      className="canvas-element-box"
      size={{ width: Number(el.width) || 0, height: Number(el.height) || 0 }}
      position={{ x: Number(el.x) || 0, y: Number(el.y) || 0 }}
      scale={zoom}
      // The drag library snaps in screen steps of the grid divided by the scale: a
      // cell of g design pixels is g x zoom of its steps.
      dragGrid={snapToGrid ? [g * zoom, g * zoom] : undefined}
      resizeGrid={snapToGrid ? [g, g] : [1, 1]}
      disableDragging={dragOff}
      // Handles exist only while they show: an unselected box carries none.
      enableResizing={chrome ? CORNERS_ONLY : false}
      resizeHandleClasses={HANDLE_CLASSES}
      resizeHandleComponent={HANDLE_MARKS}
      resizeHandleStyles={{
        bottomRight: handleStyle, bottomLeft: handleStyle, topRight: handleStyle, topLeft: handleStyle,
      }}
      style={{
        zIndex, opacity: elementOpacity(el), display: 'flex', alignItems: 'center', justifyContent: 'center',
      }}
      onDragStart={() => {
        releaseTypingFocus();
      }}
      onDragStop={(e, d) => {
        updateElementStable(el.id, { x: Math.round(d.x), y: Math.round(d.y) }, true);
      }}
      onResizeStart={() => {
        if (resizeOff) return false;
        releaseTypingFocus();
        return undefined;
      }}
      onResizeStop={(e, dir, ref, delta, position) => {
        updateElementStable(el.id, {
          width: px(ref.style.width), height: px(ref.style.height), x: Math.round(position.x), y: Math.round(position.y),
        }, true);
      }}
      onClick={(e) => handleElementClickStable(el, e)}
    >
      <div
        className="studio-el-container"
        data-el-id={el.id}
        style={{
          position: 'relative', width: '100%', height: '100%', transform: elementTransform(el),
          mixBlendMode: el.multiply ? 'multiply' : 'normal',
        }}
      >
        {chrome && (
          <>
            <div
              className="selected-element-border"
              {...IGNORE}
              style={{
                position: 'absolute', inset: -2, border: `1.5px solid ${BLUE}`, pointerEvents: 'none', zIndex: 5,
              }}
            />
            <div
              className="rotation-handle-line"
              {...IGNORE}
              style={{
                position: 'absolute', left: '50%', top: -20, width: 1.5, height: 20, background: BLUE,
                transform: 'translateX(-50%)', pointerEvents: 'none', zIndex: 5,
              }}
            />
            <div
              className="rotation-handle-circle"
              {...IGNORE}
              title="Rotate"
              onMouseDown={(e) => {
                // The knob turns the element in place: no drag of the box starts.
                e.stopPropagation();
                e.preventDefault();
                releaseTypingFocus();
                setActiveRotateState({ id: el.id });
              }}
              style={{
                position: 'absolute', left: '50%', top: -28, width: 16, height: 16, boxSizing: 'border-box',
                transform: 'translateX(-50%)', borderRadius: '50%', background: '#ffffff', border: `1.5px solid ${BLUE}`,
                padding: 4, boxShadow: '0 2px 5px rgba(0,0,0,0.3)', cursor: 'pointer', zIndex: 6,
                display: 'flex', alignItems: 'center', justifyContent: 'center',
              }}
            >
              <RotateCw size={12} color={BLUE} style={{ flexShrink: 0 }} />
            </div>
          </>
        )}
        <ElementContentView el={el} />
        <PhotoBorderOverlay el={el} />
        {showNodes && <PenNodeOverlay el={el} zoom={zoom} setActiveDragPoint={setActiveDragPoint} />}
      </div>
    </Rnd>
  );
}

const sameInputs = (a, b) => a.el === b.el && a.isSelected === b.isSelected && a.currentTool === b.currentTool
  && a.zoom === b.zoom && a.isPanning === b.isPanning && a.zIndex === b.zIndex
  && a.activeRotateState === b.activeRotateState && a.snapToGrid === b.snapToGrid && a.gridSize === b.gridSize;

export default memo(CanvasElement, sameInputs);
