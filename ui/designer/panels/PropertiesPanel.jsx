// "Element Properties": the fields of the selected element (the first selected
// in paint order), written into every selected element of the shown side.
import { useMemo, useRef } from 'react';
import {
  AlignVerticalJustifyCenter, AlignVerticalJustifyEnd, AlignVerticalJustifyStart, Bold, Italic, Layers, Lock,
  LockOpen, PanelsTopLeft, RefreshCw, Sparkles, SquareCenterlineDashedHorizontal, SquareCenterlineDashedVertical,
  TextAlignCenter, TextAlignEnd, TextAlignStart, Underline,
} from 'lucide-react';
import ColorGradientPicker from './ColorGradientPicker.jsx';
import TableRowEditor from './TableRowEditor.jsx';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { selectedElementOf } from '../state/designerSelectors.js';
import { tintImage } from '../operations/tintImage.js';
import { syncSystemFonts } from './syncSystemFonts.js';
import { autoSmoothOutline, setPenCornerRounding, straightenOutline } from '../tools/pen/penPanelActions.js';
import {
  CUSTOM_TAG_PROPOSAL, CUSTOM_TAG_QUESTION, PLACEHOLDER_CHIPS, SHADOW_ROWS, STROKE_PRESETS, addedRow, appendedTag, boldToggled,
  customTag, deletedRow, movedRow, propertySections, rowKey, rowWithField, shadowShown, showsBold, shadowStepped, shadowTyped,
  slidStrokeWidth, steppedFontSize, typedFontSize, typedStrokeWidth, wholeNumber,
} from './propertyRules.js';
import {
  createRequestCounter, recolorSelection, removeSelectionBackground, resetSelectionPictures,
} from '../operations/pictureEdits.js';
import './designerPanels.css';

export const COMPANY_LOGO_KEY = 'plix_user_company_logo';
export const COMPANY_NAME_KEY = 'plix_user_company_name';

const BLUE = '#3b82f6';
const PHOTO_SHAPES = [
  ['Rectangle (Custom Corners)', 'rect'], ['Circle / Oval', 'circle'], ['Triangle', 'triangle'], ['Star', 'star'],
  ['Hexagon', 'hexagon'], ['Pentagon', 'pentagon'], ['Diamond', 'diamond'], ['Heart', 'heart'],
];
// Icons made once: the panel drawn again for each edit leaves them as they are.
const ALIGN_BUTTONS = [
  ['Left', 'left', <TextAlignStart size={14} />], ['Center', 'center', <TextAlignCenter size={14} />],
  ['Right', 'right', <TextAlignEnd size={14} />], ['Top', 'top', <AlignVerticalJustifyStart size={14} />],
  ['Middle', 'middle', <AlignVerticalJustifyCenter size={14} />], ['Bottom', 'bottom', <AlignVerticalJustifyEnd size={14} />],
];
const TEXT_ALIGN_BUTTONS = [
  ['Align Left', 'left', <TextAlignStart size={12} />, ' Left'], ['Align Center', 'center', <TextAlignCenter size={12} />, ' Center'],
  ['Align Right', 'right', <TextAlignEnd size={12} />, ' Right'],
];
const ICONS = {
  flipX: <SquareCenterlineDashedHorizontal size={14} />,
  flipY: <SquareCenterlineDashedVertical size={14} />,
  bold: <Bold size={12} />,
  italic: <Italic size={12} />,
  underline: <Underline size={12} />,
  locked: <Lock size={12} color="#ef4444" />,
  unlocked: <LockOpen size={12} />,
  merge: <Layers size={12} />,
};
const ARROW_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'];

function storedText(key) {
  try {
    const value = globalThis.localStorage?.getItem(key);
    return typeof value === 'string' && value !== '' ? value : null;
  } catch {
    return null;
  }
}

const sectionTitle = (text, accent = false) => (
  <label style={accent ? { color: BLUE, textTransform: 'uppercase', fontWeight: 'bold' } : undefined}>{text}</label>
);
const row = { display: 'flex', alignItems: 'center', gap: 6, fontSize: 11 };
const toggle = (active) => `preset-btn${active ? ' active' : ''}`;
const activeStyle = (active) => (active ? { background: BLUE, color: '#fff' } : undefined);

function ShadowRow({ shadowRow, value, write }) {
  return (
    <div style={{ ...row, marginTop: 4 }} data-shadow-field={shadowRow.field}>
      <span style={{ flex: 1, fontSize: 11 }}>{shadowRow.label}</span>
      <button type="button" className="bg-step-btn" onClick={() => write({ [shadowRow.field]: shadowStepped(shadowRow, value, -1) })}>▼</button>
      <input className="studio-input" type="number" aria-label={shadowRow.label} style={{ width: 52 }} min={shadowRow.min} max={shadowRow.max}
        value={shadowShown(shadowRow, value)} onChange={(e) => write({ [shadowRow.field]: shadowTyped(shadowRow, e.target.value) })} />
      <button type="button" className="bg-step-btn" onClick={() => write({ [shadowRow.field]: shadowStepped(shadowRow, value, 1) })}>▲</button>
    </div>
  );
}

function FontFamilyList({ el, fonts, write }) {
  const value = el.fontFamily ?? 'Arial';
  // Hundreds of fonts once synced: the options are built again only when the list changes.
  const options = useMemo(
    () => fonts.map((name) => <option key={name} value={name} style={{ fontFamily: name }}>{name}</option>),
    [fonts],
  );
  return (
    <select
      className="studio-input font-family-list"
      size={6}
      value={value}
      onChange={(e) => write({ fontFamily: e.target.value })}
      onInput={(e) => write({ fontFamily: e.target.value })}
      onKeyUp={(e) => { if (ARROW_KEYS.includes(e.key)) write({ fontFamily: e.currentTarget.value }); }}
      onKeyDown={(e) => {
        if (!ARROW_KEYS.includes(e.key)) return;
        const before = e.currentTarget.value;
        // The key moves the list first; the font it lands on is written right after.
        setTimeout(() => {
          const focused = document.activeElement;
          const now = focused && focused !== document.body && typeof focused.value === 'string' && focused.value !== '' ? focused.value : before;
          write({ fontFamily: now });
        }, 0);
      }}
      style={{ width: '100%' }}
    >
      {options}
    </select>
  );
}

function TableSection({ el, store, write }) {
  const rows = Array.isArray(el.rows) ? el.rows : [];
  const borderWidth = el.borderWidth ?? 0;
  const writeRows = (next, commit = true) => store.actions.updateSelectedElements({ rows: next }, commit);
  return (
    <div className="studio-prop-item table-props">
      {sectionTitle('Table Properties', true)}
      <label>{`Label Width: ${el.columnWidth ?? 40}%`}</label>
      <input type="range" aria-label="Label Width" min={10} max={90} value={el.columnWidth ?? 40}
        onChange={(e) => write({ columnWidth: Number(e.target.value) })} />
      <label>{`Row Gap: ${el.rowGap || 6}px`}</label>
      <input type="range" aria-label="Row Gap" min={0} max={30} value={el.rowGap || 6}
        onChange={(e) => write({ rowGap: Number(e.target.value) })} />
      {[
        ['Bold Labels', 'boldLabels', el.boldLabels !== false],
        ['Bold Values', 'boldValues', el.boldValues === true],
        ['Show Colons', 'showColon', el.showColon !== false],
      ].map(([text, field, checked]) => (
        <label key={field} style={row}>
          <input type="checkbox" checked={checked} onChange={(e) => write({ [field]: e.target.checked })} />
          {text}
        </label>
      ))}
      <div style={row}>
        <label>Border (px)</label>
        <input className="studio-input" type="number" aria-label="Border (px)" min={0} max={10} value={borderWidth}
          style={{ width: 52 }} onChange={(e) => write({ borderWidth: wholeNumber(e.target.value, 0) })} />
        {borderWidth > 0 && (
          <ColorGradientPicker inline color={el.borderColor ?? '#e2e8f0'} onChange={(borderColor) => write({ borderColor })} />
        )}
      </div>
      <div style={{ ...row, justifyContent: 'space-between', marginTop: 6 }}>
        <label>Table Rows</label>
        <button type="button" className="preset-btn" onClick={() => writeRows(addedRow(rows, store.now()))}>+ Add Row</button>
      </div>
      <div className="table-rows-list" style={{ maxHeight: 180, overflowY: 'auto' }}>
        {rows.map((r, idx) => (
          <TableRowEditor
            key={rowKey(r, idx)}
            row={r}
            idx={idx}
            totalRows={rows.length}
            onUpdate={(field, text, commit) => writeRows(rowWithField(selectedRows(store), idx, field, text), commit)}
            onMoveUp={() => { const next = movedRow(selectedRows(store), idx, -1); if (next) writeRows(next); }}
            onMoveDown={() => { const next = movedRow(selectedRows(store), idx, 1); if (next) writeRows(next); }}
            onDelete={() => writeRows(deletedRow(selectedRows(store), idx))}
          />
        ))}
      </div>
    </div>
  );
}

// The latest rows of the shown table: a row edit after live writes builds on them.
const selectedRows = (store) => {
  const rows = selectedElementOf(store.getState())?.rows;
  return Array.isArray(rows) ? rows : [];
};

export default function PropertiesPanel() {
  const store = useDesignerStore();
  const el = useDesigner(selectedElementOf);
  const selectedCount = useDesigner((s) => s.selectedIds.length);
  const fontList = useDesigner((s) => s.fontList);
  const fontSyncBusy = useDesigner((s) => s.fontSyncBusy);
  const sensitivity = useDesigner((s) => s.bgRemovalSensitivity);
  const removalBusy = useDesigner((s) => s.bgRemovalBusy);
  const mergeBusy = useDesigner((s) => s.mergeBusy);
  const recolorRequests = useRef(null);
  const removalRequests = useRef(null);
  recolorRequests.current ??= createRequestCounter();
  removalRequests.current ??= createRequestCounter();

  const header = <div className="panel-header" style={{ background: '#0f172a', color: BLUE, flexShrink: 0 }}>Element Properties</div>;
  if (!el) {
    return (
      <div className="panel-container properties-panel" style={{ height: '100%' }}>
        {header}
        <div className="panel-body" style={{ overflowY: 'auto', flex: 1, minHeight: 0 }}>
          <div className="no-props">
            <PanelsTopLeft size={32} color="#444" />
            <p>Select an element to edit</p>
          </div>
        </div>
      </div>
    );
  }

  const write = (patch, commit = true) => store.actions.updateSelectedElements(patch, commit);
  const sections = new Set(propertySections(el));
  const companyLogo = storedText(COMPANY_LOGO_KEY);
  const companyName = storedText(COMPANY_NAME_KEY);
  const append = (tag) => write({ content: appendedTag(el.content, tag) });
  const strokeWidth = el.textStrokeWidth ?? 2;
  const fontSize = el.fontSize ?? 14;
  const colorLabel = el.type === 'image' || el.isErasedShape ? 'Color Palette (आकृति का रंग)' : 'Color';

  return (
    <div className="panel-container properties-panel" style={{ height: '100%' }}>
      {header}
      <div className="panel-body" style={{ overflowY: 'auto', flex: 1, minHeight: 0 }}>
        <div className="studio-props">
          <div className="studio-prop-item" data-section="alignment">
            {sectionTitle('Quick Alignment')}
            <div style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 4 }}>
              {ALIGN_BUTTONS.map(([title, where, icon]) => (
                <button key={where} type="button" className="preset-btn" title={title} onClick={() => store.actions.alignElement(where)}>
                  {icon}
                </button>
              ))}
            </div>
          </div>

          <div className="studio-prop-item" data-section="rotation">
            {sectionTitle('Rotation & Opacity')}
            <div style={row}>
              <span>Rotate</span>
              <input className="studio-input" type="number" aria-label="Rotate" min={0} max={360} value={el.rotation ?? 0}
                onChange={(e) => write({ rotation: wholeNumber(e.target.value, 0) })} />
              <span>deg</span>
            </div>
            <div style={row}>
              <span>Opacity</span>
              <input type="range" aria-label="Opacity" min={0.1} max={1} step={0.1} value={el.opacity || 1}
                onChange={(e) => write({ opacity: Number(e.target.value) })} />
            </div>
          </div>

          <div className="studio-prop-item" data-section="flip">
            {sectionTitle('Flip Layer / पलटना')}
            <div style={row}>
              <button type="button" className={toggle(el.flipX)} style={activeStyle(el.flipX)} onClick={() => write({ flipX: !el.flipX })}>
                {ICONS.flipX}
                {' Flip Horiz'}
              </button>
              <button type="button" className={toggle(el.flipY)} style={activeStyle(el.flipY)} onClick={() => write({ flipY: !el.flipY })}>
                {ICONS.flipY}
                {' Flip Vert'}
              </button>
            </div>
          </div>

          {sections.has('photoFrame') && (
            <div className="studio-prop-item" data-section="photoFrame">
              {sectionTitle('Photo Shape')}
              <select className="studio-input" aria-label="Photo Shape" value={el.photoShape ?? 'rect'}
                onChange={(e) => store.actions.applyShapePreset(e.target.value)}>
                {PHOTO_SHAPES.map(([label, value]) => <option key={value} value={value}>{label}</option>)}
              </select>
              <label>{`Photo Zoom / Scale (${Math.round((el.photoScale ?? 1) * 100)}%)`}</label>
              <input type="range" aria-label="Photo Zoom" min={0.5} max={2.5} step={0.05} value={el.photoScale ?? 1}
                onChange={(e) => write({ photoScale: Number(e.target.value) })} />
              <label>{`Photo Shift Y / Vertically (${el.photoY ?? 0}%)`}</label>
              <input type="range" aria-label="Photo Shift Y" min={-50} max={50} step={1} value={el.photoY ?? 0}
                onChange={(e) => write({ photoY: wholeNumber(e.target.value, 0) })} />
              <label>{`Photo Shift X / Horizontally (${el.photoX ?? 0}%)`}</label>
              <input type="range" aria-label="Photo Shift X" min={-50} max={50} step={1} value={el.photoX ?? 0}
                onChange={(e) => write({ photoX: wholeNumber(e.target.value, 0) })} />
              <label>{`Photo Border Width (${el.photoBorderWidth ?? 0}px)`}</label>
              <input type="range" aria-label="Photo Border Width" min={0} max={15} step={1} value={el.photoBorderWidth ?? 0}
                onChange={(e) => write({ photoBorderWidth: wholeNumber(e.target.value, 0) })} />
              <ColorGradientPicker label="Photo Border Color" color={el.photoBorderColor ?? '#000000'}
                onChange={(photoBorderColor) => write({ photoBorderColor })} />
            </div>
          )}

          {sections.has('bgRemover') && (
            <div className="studio-prop-item" data-section="bgRemover">
              <label style={{ color: BLUE, textTransform: 'uppercase', fontWeight: 'bold' }}>
                AI Background Remover
                {' '}
                <span className="new-badge" style={{ fontSize: 9, background: '#7c3aed', color: '#fff', borderRadius: 4, padding: '0 4px' }}>NEW ✨</span>
              </label>
              <button
                type="button"
                className="preset-btn bg-remove-run"
                disabled={removalBusy}
                style={{ background: 'linear-gradient(135deg, #2563eb, #7c3aed)', color: '#fff', width: '100%' }}
                onClick={() => removeSelectionBackground(store, {
                  remove: (src, s) => store.actions.removeBackground(src, s),
                  requests: removalRequests.current,
                  alert: (text) => window.alert(text),
                })}
              >
                {removalBusy ? (
                  <>
                    <Sparkles size={14} className="spin" />
                    Removing BG...
                  </>
                ) : '✨ Remove Background'}
              </button>
              {el.originalContent && (
                <button type="button" className="preset-btn" title="Reset to Original Image" onClick={() => resetSelectionPictures(store)}>Reset</button>
              )}
              <div style={{ ...row, justifyContent: 'space-between' }}>
                <span>Detection Sensitivity</span>
                <span>{`${sensitivity ?? 30}%`}</span>
              </div>
              <input type="range" aria-label="Detection Sensitivity" min={5} max={80} value={sensitivity ?? 30}
                onChange={(e) => store.setState({ bgRemovalSensitivity: Number(e.target.value) })} />
            </div>
          )}

          {sections.has('cornerRoundness') && (
            <div className="studio-prop-item" data-section="cornerRoundness">
              {sectionTitle('Corner Roundness (px)')}
              <div style={row}>
                <input type="range" aria-label="Corner Roundness (px)" min={0} max={250} step={1} value={el.borderRadius ?? 0}
                  onChange={(e) => write({ borderRadius: wholeNumber(e.target.value, 0) })} />
                <span>{el.borderRadius ?? 0}</span>
              </div>
            </div>
          )}

          {sections.has('imageActions') && (
            <div className="studio-prop-item" data-section="imageActions">
              {sectionTitle('Image Actions')}
              {companyLogo && (
                <button type="button" className="preset-btn" style={{ background: '#10b981', color: '#fff' }}
                  onClick={() => write({ content: companyLogo })}>Use Saved Company Logo</button>
              )}
              <button type="button" className="preset-btn" onClick={() => store.choosers?.openImageChooser()}>Change Image File</button>
            </div>
          )}

          {sections.has('color') && (
            <div data-section="color">
              <ColorGradientPicker label={colorLabel} color={el.color ?? '#3b82f6'}
                onChange={(color) => recolorSelection(store, color, { tint: tintImage, requests: recolorRequests.current })} />
            </div>
          )}

          {sections.has('content') && (
            <div className="studio-prop-item" data-section="content">
              {sectionTitle(el.type === 'text' ? 'Text Content (Multi-line Wrap Enabled)' : 'Content Value')}
              {el.type === 'text' ? (
                <textarea className="studio-input" rows={3} style={{ minHeight: 60, resize: 'vertical', width: '100%' }}
                  placeholder="Enter text (press Enter for new line)..." value={el.content ?? ''}
                  onChange={(e) => write({ content: e.target.value })} />
              ) : (
                <input className="studio-input" value={el.content ?? ''} onChange={(e) => write({ content: e.target.value })} />
              )}
            </div>
          )}

          {sections.has('placeholders') && (
            <div className="studio-prop-item placeholder-buttons" data-section="placeholders" style={{ display: 'flex', flexWrap: 'wrap', gap: 4 }}>
              <button type="button" className="preset-btn" title="Create and insert any custom placeholder tag" style={{ background: '#10b981', color: '#fff' }}
                onClick={() => {
                  const tag = customTag(window.prompt(CUSTOM_TAG_QUESTION, CUSTOM_TAG_PROPOSAL));
                  if (tag) append(tag);
                }}>+ Add Custom Tag</button>
              <button type="button" className="preset-btn" title="Insert generic editable {Custom Field} tag" style={{ background: BLUE, color: '#fff' }}
                onClick={() => append('{Custom Field}')}>{'{Custom Field}'}</button>
              <button type="button" className="preset-btn" title="Insert generic editable {Extra Field} tag" style={{ background: '#8b5cf6', color: '#fff' }}
                onClick={() => append('{Extra Field}')}>{'{Extra Field}'}</button>
              {companyName && (
                <button type="button" className="preset-btn" onClick={() => write({ content: companyName })}>Use Company Name</button>
              )}
              {PLACEHOLDER_CHIPS.map((chip) => (
                <button key={chip} type="button" className="preset-btn placeholder-chip" onClick={() => append(chip)}>{chip}</button>
              ))}
            </div>
          )}

          {sections.has('fontStyling') && (
            <div className="studio-prop-item" data-section="fontStyling">
              {sectionTitle('Font Styling')}
              {el.type === 'text' && (
                <div data-control="font-size-top">
                  <label>{`Font Size ${fontSize}px`}</label>
                  <input type="range" aria-label="Font Size" min={6} max={96} value={fontSize}
                    onChange={(e) => write({ fontSize: typedFontSize(e.target.value) })} />
                  <input className="studio-input" type="number" aria-label="Font Size value" min={6} max={200} value={fontSize}
                    onChange={(e) => write({ fontSize: typedFontSize(e.target.value) })} />
                </div>
              )}
              <div style={{ ...row, justifyContent: 'space-between' }}>
                <label>{`Font Family (${fontList.length})`}</label>
                <button type="button" className="preset-btn" title="Sync installed system fonts from Windows/PC" disabled={fontSyncBusy}
                  onClick={() => syncSystemFonts(store)}>
                  <RefreshCw size={12} className={fontSyncBusy ? 'spin' : undefined} />
                  {fontSyncBusy ? 'Syncing...' : 'Sync System Fonts'}
                </button>
              </div>
              <FontFamilyList el={el} fonts={fontList} write={write} />
              <div style={row}>
                <button type="button" title="Bold" className={toggle(showsBold(el))} style={activeStyle(showsBold(el))} onClick={() => write(boldToggled(el))}>{ICONS.bold}{' Bold'}</button>
                <button type="button" title="Italic" className={toggle(el.italic)} style={activeStyle(el.italic)} onClick={() => write({ italic: !el.italic })}>{ICONS.italic}{' Italic'}</button>
                <button type="button" title="Underline" className={toggle(el.underline)} style={activeStyle(el.underline)} onClick={() => write({ underline: !el.underline })}>{ICONS.underline}{' Underline'}</button>
              </div>
              <div style={row}>
                {TEXT_ALIGN_BUTTONS
                  .map(([title, value, icon, text]) => {
                    const active = (el.textAlign ?? 'left') === value || (value === 'left' && !el.textAlign);
                    return (
                      <button key={value} type="button" title={title} className={toggle(active)} style={activeStyle(active)} onClick={() => write({ textAlign: value })}>
                        {icon}
                        {text}
                      </button>
                    );
                  })}
              </div>
              <label>Text Shadow</label>
              <label style={row}>
                <input type="checkbox" checked={Boolean(el.textShadowEnabled)} onChange={(e) => write({ textShadowEnabled: e.target.checked })} />
                Enable Shadow
              </label>
              {el.textShadowEnabled && (
                <div data-control="shadow">
                  <div style={row}>
                    <span>Color</span>
                    <input type="color" aria-label="Shadow Color" value={el.textShadowColor ?? '#000000'} onChange={(e) => write({ textShadowColor: e.target.value })} />
                    <span style={{ fontFamily: 'monospace' }}>{el.textShadowColor ?? '#000000'}</span>
                  </div>
                  {SHADOW_ROWS.map((shadowRow) => <ShadowRow key={shadowRow.field} shadowRow={shadowRow} value={el[shadowRow.field]} write={write} />)}
                </div>
              )}
              <label>Text Stroke / Outline</label>
              <label style={row}>
                <input type="checkbox" checked={Boolean(el.textStrokeEnabled)} onChange={(e) => write({ textStrokeEnabled: e.target.checked })} />
                Enable Stroke
              </label>
              {el.textStrokeEnabled && (
                <div data-control="stroke">
                  <ColorGradientPicker label="Stroke Color" color={el.textStrokeColor ?? '#000000'} onChange={(textStrokeColor) => write({ textStrokeColor })} />
                  <label className="stroke-width-label">{`Stroke Width ${strokeWidth}px`}</label>
                  <input type="range" aria-label="Stroke Width" min={1} max={20} step={1} value={strokeWidth}
                    onChange={(e) => write({ textStrokeWidth: slidStrokeWidth(e.target.value) })} />
                  <input className="studio-input" type="number" aria-label="Stroke Width value" min={1} max={20} value={strokeWidth}
                    onChange={(e) => write({ textStrokeWidth: typedStrokeWidth(e.target.value) })} />
                  <div style={{ display: 'flex', flexWrap: 'wrap', gap: 4 }}>
                    {STROKE_PRESETS.map((p) => (
                      <button key={p.label} type="button" className="preset-btn"
                        onClick={() => write({ textStrokeColor: p.textStrokeColor, textStrokeWidth: p.textStrokeWidth })}>{p.label}</button>
                    ))}
                  </div>
                </div>
              )}
              <label>Font Size (px)</label>
              <div style={row} data-control="font-size-steps">
                <button type="button" className="preset-btn" onClick={() => write({ fontSize: steppedFontSize(fontSize, -1) })}>-</button>
                <input className="studio-input" type="number" aria-label="Font Size (px)" min={4} max={200} value={fontSize}
                  onChange={(e) => write({ fontSize: typedFontSize(e.target.value) })} />
                <button type="button" className="preset-btn" onClick={() => write({ fontSize: steppedFontSize(fontSize, 1) })}>+</button>
              </div>
              <input type="range" aria-label="Font Size slider" min={6} max={80} value={fontSize}
                onChange={(e) => write({ fontSize: typedFontSize(e.target.value) })} />
            </div>
          )}

          {sections.has('table') && <TableSection el={el} store={store} write={write} />}

          {sections.has('customShape') && (
            <div className="studio-prop-item" data-section="customShape">
              {sectionTitle('Custom Shape Tools', true)}
              <label>{`Corner Rounding (गोलाई) ${el.cornerRadius ?? 0}%`}</label>
              <input type="range" aria-label="Corner Rounding" min={0} max={50} value={el.cornerRadius ?? 0}
                onChange={(e) => setPenCornerRounding(store, el.id, wholeNumber(e.target.value, 0))} />
              <div style={row}>
                <button type="button" className="preset-btn" title="Make all path corners curve smoothly" onClick={() => autoSmoothOutline(store, el.id)}>Auto-Smooth</button>
                <button type="button" className="preset-btn" title="Make all paths straight lines" onClick={() => straightenOutline(store, el.id)}>Straighten</button>
              </div>
            </div>
          )}

          <div className="studio-prop-item" data-section="lockMerge" style={row}>
            <button type="button" className="preset-btn lock-toggle" style={{ background: el.locked ? '#422' : '#333' }}
              onClick={() => write({ locked: !el.locked })}>
              {el.locked ? ICONS.locked : ICONS.unlocked}
              {el.locked ? ' Locked' : ' Lock Element'}
            </button>
            <button type="button" className="preset-btn" title="Merge selected layers into one (Ctrl+M)" disabled={mergeBusy}
              onClick={() => store.actions.mergeLayers()}>
              {ICONS.merge}
              {mergeBusy ? 'Merging...' : (selectedCount >= 2 ? `Merge (${selectedCount})` : 'Merge Layers')}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
