// "Canvas & Background": the shown side's colour, picture, fit and placement.
// It keeps nothing of its own; each change is one `setFaceBackground` write.
import { Image, X } from 'lucide-react';
import ColorGradientPicker from './ColorGradientPicker.jsx';
import { useDesignerStore, useFaceBackground } from '../state/designerContext.js';
import { FACE_DEFAULTS } from '../../model/designDocument.js';
import {
  BG_SIZE_BUTTONS, CUSTOM_ROWS, ROTATION_ROW, bgSizeButtonActive, previewBackgroundSize, steppedValue, typedValue,
} from './backgroundFields.js';
import './designerPanels.css';

const caption = { display: 'block', fontSize: 11, color: '#94a3b8', margin: '10px 0 4px' };

function StepperRow({ row, value, write, withReset = false }) {
  const shown = value ?? FACE_DEFAULTS[row.field];
  return (
    <div className="bg-step-row" data-field={row.field}>
      <span className="bg-step-caption">{row.caption}</span>
      <button type="button" className="bg-step-btn" onClick={() => write(row.field, steppedValue(row, shown, -1))}>▼</button>
      <input
        type="number"
        aria-label={row.caption}
        min={row.min}
        max={row.max}
        step={row.step}
        value={shown}
        onChange={(e) => write(row.field, typedValue(row, e.target.value))}
      />
      <button type="button" className="bg-step-btn" onClick={() => write(row.field, steppedValue(row, shown, 1))}>▲</button>
      {withReset && (
        <button type="button" className="bg-reset-btn" title="Reset rotation" onClick={() => write(row.field, 0)}>↺</button>
      )}
      <span>{row.unit}</span>
    </div>
  );
}

export default function BackgroundPanel() {
  const store = useDesignerStore();
  const face = useFaceBackground();
  const write = (field, value) => store.actions.setFaceBackground(field, value, store.getState().currentSide);
  const bgSize = face.bgSize ?? FACE_DEFAULTS.bgSize;
  return (
    <div className="panel-container canvas-settings">
      <div className="panel-header">Canvas &amp; Background</div>
      <div className="panel-body">
        <ColorGradientPicker label="Background Color" color={face.bg ?? FACE_DEFAULTS.bg} onChange={(value) => write('bg', value)} />
        <span style={caption}>Background Image</span>
        {!face.bgImg ? (
          <button
            type="button"
            className="preset-btn bg-upload-btn"
            style={{ width: '100%', display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 4 }}
            onClick={() => store.choosers?.openBackgroundChooser()}
          >
            <Image size={14} />
            {' Upload Image'}
          </button>
        ) : (
          <>
            <div
              className="bg-preview"
              style={{
                position: 'relative', width: '100%', height: 80, borderRadius: 8, border: '1px solid #334155',
                backgroundImage: `url("${face.bgImg}")`, backgroundSize: previewBackgroundSize(bgSize),
                backgroundPosition: 'center', backgroundRepeat: 'no-repeat',
              }}
            >
              <button
                type="button"
                className="bg-remove-btn"
                aria-label="Remove background image"
                onClick={() => write('bgImg', null)}
                style={{
                  position: 'absolute', top: 4, right: 4, width: 20, height: 20, borderRadius: '50%', padding: 0,
                  display: 'flex', alignItems: 'center', justifyContent: 'center', background: '#ef4444',
                  color: '#fff', border: 'none', cursor: 'pointer',
                }}
              >
                <X size={12} />
              </button>
            </div>
            <div className="bg-size-switch">
              {BG_SIZE_BUTTONS.map((button) => (
                <button
                  key={button.value}
                  type="button"
                  className={`bg-size-btn${bgSizeButtonActive(button, bgSize) ? ' active' : ''}`}
                  onClick={() => write('bgSize', button.value)}
                >
                  {button.caption}
                </button>
              ))}
            </div>
            {bgSize === 'custom' && (
              <div className="bg-custom-box" style={{ padding: 6, border: '1px solid #334155', borderRadius: 6, marginBottom: 6 }}>
                {CUSTOM_ROWS.map((row) => <StepperRow key={row.field} row={row} value={face[row.field]} write={write} />)}
              </div>
            )}
            <div className="bg-rotation-row">
              <StepperRow row={ROTATION_ROW} value={face.bgRotation} write={write} withReset />
            </div>
          </>
        )}
      </div>
    </div>
  );
}
