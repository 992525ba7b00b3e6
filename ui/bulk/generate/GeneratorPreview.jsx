// The generator's live preview: the first record's card beside the mapping, drawn from the
// same elements, values and photos as the generation loop, following every change at once.
// Custom fields can be dragged on it to new places.
import { useEffect, useRef, useState } from 'react';
import { User } from 'lucide-react';
import BarcodeView, { PRINT_BAR_SETTINGS } from '../../model/BarcodeView.jsx';
import PhotoBorderOverlay from '../../model/PhotoBorderOverlay.jsx';
import RecordPhotoView from '../../model/RecordPhotoView.jsx';
import { customFieldsOfSide } from '../../model/CardRenderer.jsx';
import {
  elementColor, isImagePlaceholder, isShapedPhoto, isSignaturePicture, numberOrDefault, shapeStyle,
} from '../../model/cardElement.js';
import { elementClipPath, shapePolygonClipPath } from '../../model/shapeGeometry.js';
import {
  elementBoxStyle, elementText, faceBackgroundStyle, photoFrameStyle, PictureBox, POLYGON_SHAPES, QrContent,
  ShapeContent, TableContent, TextContent,
} from './OffscreenCardFace.jsx';
import { draggedPosition, previewScale } from '../mapping/customFieldDrag.js';

const FILL = { width: '100%', height: '100%' };
const EMPTY_RECORD = Object.freeze({});

function isCustom(el) {
  return typeof el.id === 'string' && el.id.startsWith('custom_');
}

/** Custom fields that carry the record's id are drawn on cards but not previewed. */
export function isPreviewedCustomField(field) {
  const name = String(field?.name ?? '').toLowerCase();
  const content = String(field?.content ?? '').toLowerCase();
  return !(name.includes('plix_id') || content.includes('plix_id') || content.includes('plix id:'));
}

/** The previewed side's elements: the template's, then that side's custom fields that are previewed. */
export function previewElements(side, frontElements, backElements, customFields) {
  const own = side === 'back' ? backElements : frontElements;
  return [...(own ?? []), ...customFieldsOfSide(customFields, side).filter(isPreviewedCustomField)];
}

function PreviewShape({ el }) {
  const { shapeType, color } = shapeStyle(el);
  if (POLYGON_SHAPES.includes(shapeType)) {
    return <div style={{ ...FILL, background: color, clipPath: shapePolygonClipPath(shapeType) }} />;
  }
  if (shapeType === 'circle' || shapeType === 'rect' || shapeType === 'heart') return <ShapeContent el={el} idPrefix="preview" />;
  return null;
}

function PreviewPhoto({ el, photo }) {
  const frame = photoFrameStyle(el, Boolean(photo));
  Object.assign(frame, { display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', boxSizing: 'border-box' });
  if (!photo) frame.border = '1px dashed #cbd5e1';
  if (isShapedPhoto(el)) frame.clipPath = elementClipPath(el);
  return (
    <>
      <div style={frame} data-photo-frame="">
        {photo ? <RecordPhotoView photoUrl={photo} el={el} /> : (
          <>
            <User size={(Number(el.width) || 0) * 0.3} color="#94a3b8" />
            <span style={{ fontSize: '8px', fontWeight: 'bold', color: '#94a3b8' }}>NO PHOTO</span>
          </>
        )}
      </div>
      <PhotoBorderOverlay el={el} />
    </>
  );
}

function PreviewContent({ el, record, fieldMap, elements, photo, hiddenFieldIds, dataColumns }) {
  switch (el.type) {
    case 'text':
      return <TextContent el={el} text={elementText(el, record, fieldMap, elements)} />;
    case 'shape':
      return <PreviewShape el={el} />;
    case 'custom_shape':
      return <div style={{ ...FILL, background: elementColor(el) }} />;
    case 'photo':
      return <PreviewPhoto el={el} photo={photo} />;
    case 'signature': {
      const text = elementText(el, record, fieldMap, elements);
      const radius = `${numberOrDefault(el.borderRadius, 0, true)}px`;
      if (isSignaturePicture(text)) {
        return (
          <div
            style={{
              ...FILL, borderRadius: radius, background: 'transparent', backgroundImage: `url("${text}")`, backgroundSize: 'contain', backgroundPosition: 'center', backgroundRepeat: 'no-repeat',
            }}
          />
        );
      }
      return (
        <div style={{ ...FILL, borderRadius: radius, background: '#f8fafc', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <span style={{ fontSize: '9px', fontWeight: 'bold', color: '#64748b' }}>SIGNATURE</span>
        </div>
      );
    }
    case 'image':
      return isImagePlaceholder(el) ? null : <PictureBox src={el.content} radius={numberOrDefault(el.borderRadius, 0, true)} />;
    case 'qr':
      return <QrContent el={el} text={elementText(el, record, fieldMap, elements)} />;
    case 'barcode':
      return (
        <div style={{ ...FILL, background: 'white', padding: '4px', boxSizing: 'border-box', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <BarcodeView value={elementText(el, record, fieldMap, elements)} width={el.width} height={el.height} {...PRINT_BAR_SETTINGS} />
        </div>
      );
    case 'table':
      return <TableContent el={el} record={record} fieldMap={fieldMap} hiddenFieldIds={hiddenFieldIds} dataColumns={dataColumns} />;
    default:
      return null;
  }
}

/**
 * Props: `frontFace`, `backFace`, `frontElements`, `backElements`, `cardSize`
 * ({ width, height }), `hiddenFieldIds`, `customFields`, `setCustomFields`,
 * `fieldMap`, `records`, `photos`, `selectedTemplate`, `dataColumns`, `exportMode`,
 * `findRecordPhoto` (the page's lookup, generator form, with its cache).
 */
export default function GeneratorPreview({
  frontFace, backFace, frontElements = [], backElements = [], cardSize, hiddenFieldIds = [], customFields = [],
  setCustomFields, fieldMap = {}, records = [], photos = [], selectedTemplate, dataColumns = [], exportMode = 'front',
  findRecordPhoto,
}) {
  const side = exportMode === 'back' ? 'back' : 'front';
  const record = records.length > 0 ? records[0] : EMPTY_RECORD;
  const elements = previewElements(side, frontElements, backElements, customFields);
  const face = side === 'back' ? backFace : frontFace;
  const width = Number(cardSize?.width) || 350;
  const height = Number(cardSize?.height) || 500;
  const scale = previewScale(width, height);
  const [previewPhotos, setPreviewPhotos] = useState({});
  const [dragged, setDragged] = useState(null);
  const dragRef = useRef(null);

  const photoIds = elements.filter((el) => el && el.type === 'photo').map((el) => el.id);
  const photoKey = JSON.stringify(photoIds);
  const customCount = customFields.length;
  useEffect(() => {
    if (records.length === 0 || !findRecordPhoto) return undefined;
    let latest = true; // a lookup started before a newer change drops its results
    const ids = JSON.parse(photoKey);
    Promise.all(ids.map((id) => findRecordPhoto(records[0], id))).then((found) => {
      if (!latest) return;
      const next = {};
      ids.forEach((id, k) => { next[id] = found[k]; });
      setPreviewPhotos(next);
    });
    return () => {
      latest = false;
    };
  }, [records, exportMode, frontElements.length, backElements.length, customCount, fieldMap, photos.length, selectedTemplate,
    photoKey, findRecordPhoto]);

  useEffect(() => () => dragRef.current?.stop(), []);

  function dragCustomField(event, field) {
    if (!isCustom(field)) return;
    event.preventDefault();
    event.stopPropagation();
    const box = event.currentTarget;
    const start = { x: Number(field.x) || 0, y: Number(field.y) || 0 };
    const from = { x: event.clientX, y: event.clientY };
    const dragScale = previewScale(cardSize?.width, cardSize?.height);
    let last = start;
    setDragged(field.id);
    const move = (e) => {
      last = draggedPosition(start, from, { x: e.clientX, y: e.clientY }, dragScale);
      box.style.left = `${last.x}px`;
      box.style.top = `${last.y}px`;
    };
    const stop = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', release);
      dragRef.current = null;
    };
    function release() {
      stop();
      setDragged(null);
      const { x, y } = last;
      setCustomFields?.((list) => list.map((f) => (f.id === field.id ? { ...f, x, y } : f)));
    }
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', release);
    dragRef.current = { stop };
  }

  return (
    <div
      className="generator-preview"
      style={{
        minHeight: 550, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 12,
      }}
    >
      <h3 style={{ margin: 0 }}>✨ Live Design Preview</h3>
      <div style={{ color: '#22c55e', fontSize: 12 }}>🖱️ Drag green fields to move smoothly</div>
      <div style={{ position: 'relative', width: width * scale, height: height * scale }}>
        <div
          data-preview-card=""
          style={{
            position: 'absolute',
            left: (width * scale - width) / 2,
            top: (height * scale - height) / 2,
            width,
            height,
            overflow: 'hidden',
            borderRadius: 8,
            boxShadow: '0 20px 60px rgba(0,0,0,0.7)',
            transform: `scale(${scale})`,
            transformOrigin: 'center center',
            ...faceBackgroundStyle(face),
          }}
        >
          {elements.map((el, position) => {
            if (!el || typeof el !== 'object') return null;
            const custom = isCustom(el);
            const isDragged = dragged === el.id;
            const style = elementBoxStyle(el, position, { clip: el.type !== 'photo' });
            style.zIndex = isDragged ? 9999 : position + 1;
            style.userSelect = 'none';
            if (custom) {
              Object.assign(style, {
                cursor: isDragged ? 'grabbing' : 'grab',
                borderRadius: 4,
                border: isDragged ? '1.5px solid #3b82f6' : '1px dashed rgba(59,130,246,0.3)',
                boxShadow: isDragged ? '0 0 15px rgba(59,130,246,0.9)' : undefined,
                transition: isDragged ? 'none' : 'border 0.2s, box-shadow 0.2s',
              });
            }
            return (
              <div
                key={`${el.id ?? 'el'}_${position}`}
                style={style}
                title={custom ? 'Click & Drag to move field smoothly' : undefined}
                data-preview-el={el.id}
                onPointerDown={(event) => dragCustomField(event, el)}
              >
                <PreviewContent
                  el={el}
                  record={record}
                  fieldMap={fieldMap}
                  elements={elements}
                  photo={previewPhotos[el.id] ?? null}
                  hiddenFieldIds={hiddenFieldIds}
                  dataColumns={dataColumns}
                />
              </div>
            );
          })}
        </div>
      </div>
      <p style={{ fontSize: 12, color: '#94a3b8', textAlign: 'center', margin: 0 }}>
        {'This preview shows the '}
        <b>1st record</b>
        {'. '}
        <br />
        All imported records will be included during generation.
      </p>
    </div>
  );
}
