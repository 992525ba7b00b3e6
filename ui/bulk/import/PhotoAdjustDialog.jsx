// The manual crop dialog: the user moves, zooms and turns a photo inside a 270 by 360 frame
// (the output at 0.225) and saves it, rendered again from the original at 1200 by 1600.
import { useEffect, useState } from 'react';
import { motion } from 'framer-motion';
import { Check, Move, RefreshCw, RotateCcw, RotateCw, Scissors, X, ZoomIn, ZoomOut } from 'lucide-react';
import {
  INITIAL_ADJUSTMENT, MAX_ZOOM, MIN_ZOOM, PREVIEW_HEIGHT, PREVIEW_WIDTH, rotateLeft, rotateRight,
  ZOOM_SLIDER_STEP, zoomIn, zoomOut, zoomPercent,
} from './photoAdjustment.js';

// An address of the dropped file while the dialog shows it, given back when it closes.
function useFileAddress(file) {
  const [address, setAddress] = useState(null);
  useEffect(() => {
    if (!(file instanceof Blob)) return undefined;
    const made = URL.createObjectURL(file);
    setAddress(made);
    return () => URL.revokeObjectURL(made);
  }, [file]);
  return address;
}

export default function PhotoAdjustDialog({ photo, onCancel, onApply }) {
  const originalAddress = useFileAddress(photo.original);
  const [zoom, setZoom] = useState(INITIAL_ADJUSTMENT.zoom);
  const [rotation, setRotation] = useState(INITIAL_ADJUSTMENT.rotation);
  const [offset, setOffset] = useState(INITIAL_ADJUSTMENT.offset);
  // The pointer position at the start of a drag, less the offset; null while not dragging.
  const [dragStart, setDragStart] = useState(null);

  const startDrag = (x, y) => setDragStart({ x: x - offset.x, y: y - offset.y });
  const moveDrag = (x, y) => {
    if (dragStart) setOffset({ x: x - dragStart.x, y: y - dragStart.y });
  };
  const endDrag = () => setDragStart(null);

  const reset = () => {
    setZoom(INITIAL_ADJUSTMENT.zoom);
    setRotation(INITIAL_ADJUSTMENT.rotation);
    setOffset(INITIAL_ADJUSTMENT.offset);
  };

  const imageStyle = {
    transform: `translate(${offset.x}px, ${offset.y}px) rotate(${rotation}deg) scale(${zoom})`,
    transition: dragStart ? 'none' : 'transform 0.1s ease',
  };

  return (
    <div className="import-crop-backdrop" role="dialog" aria-modal="true" aria-label="Adjust & Crop Photo">
      <motion.div className="import-crop-panel" initial={{ scale: 0.94, opacity: 0 }} animate={{ scale: 1, opacity: 1 }} transition={{ duration: 0.2 }}>
        <div className="import-crop-head">
          <Scissors size={18} />
          <div className="import-crop-title">
            <h3>Adjust & Crop Photo</h3>
            <p>{photo.name}</p>
          </div>
          <button type="button" className="import-crop-close" aria-label="Close" onClick={onCancel}><X size={18} /></button>
        </div>

        <div className="import-crop-body">
          <div
            className="import-crop-frame"
            style={{ width: PREVIEW_WIDTH, height: PREVIEW_HEIGHT }}
            onMouseDown={(event) => {
              event.preventDefault();
              startDrag(event.clientX, event.clientY);
            }}
            onMouseMove={(event) => moveDrag(event.clientX, event.clientY)}
            onMouseUp={endDrag}
            onMouseLeave={endDrag}
            onTouchStart={(event) => startDrag(event.touches[0].clientX, event.touches[0].clientY)}
            onTouchMove={(event) => moveDrag(event.touches[0].clientX, event.touches[0].clientY)}
            onTouchEnd={endDrag}
          >
            <img src={originalAddress || photo.preview || photo.thumbnail} alt={photo.name} draggable={false} style={imageStyle} />
            <div className="import-crop-oval" />
            <span className="import-crop-hint"><Move size={12} /> Click & Drag to Position</span>
          </div>

          <div className="import-zoom-row">
            <span className="import-zoom-caption">ZOOM LEVEL <strong>{zoomPercent(zoom)}</strong></span>
            <div className="import-zoom-controls">
              <button type="button" aria-label="Zoom out" onClick={() => setZoom(zoomOut)}><ZoomOut size={16} /></button>
              <input
                type="range"
                aria-label="Zoom"
                min={MIN_ZOOM}
                max={MAX_ZOOM}
                step={ZOOM_SLIDER_STEP}
                value={zoom}
                onChange={(event) => setZoom(Number(event.target.value))}
              />
              <button type="button" aria-label="Zoom in" onClick={() => setZoom(zoomIn)}><ZoomIn size={16} /></button>
            </div>
          </div>

          <div className="import-crop-actions">
            <button type="button" onClick={() => setRotation(rotateLeft)}><RotateCcw size={16} /> Rotate Left</button>
            <button type="button" onClick={() => setRotation(rotateRight)}><RotateCw size={16} /> Rotate Right</button>
            <button type="button" onClick={reset}><RefreshCw size={16} /> Reset</button>
          </div>
        </div>

        <div className="import-crop-foot">
          <button type="button" onClick={onCancel}>Cancel</button>
          <button type="button" className="import-crop-apply" onClick={() => onApply({ zoom, rotation, offset })}>
            <Check size={16} /> Save & Apply Crop
          </button>
        </div>
      </motion.div>
    </div>
  );
}
