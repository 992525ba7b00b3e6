// PrintElementView: one element of a card side at print scale, filled from a record.
import { useContext } from 'react';
import { QRCodeSVG } from 'qrcode.react';
import { PRINT_BAR_SETTINGS } from './BarcodeView.jsx';
import BarcodePicture from './BarcodePicture.jsx';
import { CardStyleContext } from './cardStyleSheet.js';
import PhotoBorderOverlay from './PhotoBorderOverlay.jsx';
import RecordPhotoView from './RecordPhotoView.jsx';
import TableView from './TableView.jsx';
import {
  elementColor, elementOpacity, elementTransform, isShapedPhoto, numberOrDefault, qrContent, shapeStyle,
  barcodeContent,
} from './cardElement.js';
import { resolveFieldValue, substitutePlaceholders, tableRowValue } from './fieldValues.js';
import { elementClipPath, presetShapeClipPath } from './shapeGeometry.js';
import { textBlockStyle } from './textBlockStyle.js';

const FILL = { width: '100%', height: '100%' };
const BARCODE_PADDING = 4;

function isPicture(text) {
  return typeof text === 'string'
    && (text.startsWith('data:') || text.startsWith('http://') || text.startsWith('https://') || text.startsWith('blob:'));
}

/** The picture a photo element shows for a record: `photoData` by element id, else its `main`; else `photo`, else `cardFrontImg`. */
export function recordPhotoFor(record, el) {
  const r = record && typeof record === 'object' ? record : {};
  if (r.photoData && typeof r.photoData === 'object') return r.photoData[el.id] || r.photoData.main || null;
  return r.photo || r.cardFrontImg || null;
}

/** The filled text of an element for a record (the field value and the placeholder rule). */
export function filledText(el, record, fieldMap, elements) {
  const map = fieldMap && typeof fieldMap === 'object' ? fieldMap : {};
  const value = resolveFieldValue(record, map[el.id], el, elements);
  return substitutePlaceholders(el, value, record, elements);
}

function PhotoFrame({ el, record }) {
  const styled = useContext(CardStyleContext);
  const picture = recordPhotoFor(record, el);
  const shaped = isShapedPhoto(el);
  const w = Number(el.width) || 0;
  const h = Number(el.height) || 0;
  const m = Math.min(w, h);
  const clipPath = shaped ? elementClipPath(el) : 'none';
  const frame = {
    position: 'absolute',
    left: shaped ? (w - m) / 2 : 0,
    top: shaped ? (h - m) / 2 : 0,
    width: shaped ? m : w,
    height: shaped ? m : h,
    borderRadius: `${numberOrDefault(el.borderRadius, 0, true)}px`,
    overflow: 'hidden',
    background: picture ? 'transparent' : '#f1f5f9',
  };
  if (clipPath !== 'none') frame.clipPath = clipPath;
  return (
    <>
      <div {...styled(frame)} data-photo-frame="">
        <RecordPhotoView photoUrl={picture || ''} el={el} />
      </div>
      <PhotoBorderOverlay el={el} />
    </>
  );
}

function PictureBox({ src, el }) {
  const styled = useContext(CardStyleContext);
  return (
    <div
      {...styled({
        ...FILL,
        borderRadius: `${numberOrDefault(el.borderRadius, 0, true)}px`,
        overflow: 'hidden',
        backgroundImage: `url("${src}")`,
        backgroundSize: 'contain',
        backgroundPosition: 'center',
        backgroundRepeat: 'no-repeat',
      })}
    />
  );
}

function Content({ el, record, fieldMap, elements }) {
  const styled = useContext(CardStyleContext);
  switch (el.type) {
    case 'text':
      return <div {...styled(textBlockStyle(el))}>{filledText(el, record, fieldMap, elements)}</div>;
    case 'photo':
      return <PhotoFrame el={el} record={record} />;
    case 'shape': {
      const { shapeType, color, borderRadius } = shapeStyle(el);
      const clipPath = presetShapeClipPath(shapeType, el.width, el.height);
      if (clipPath === null) return null;
      const style = { ...FILL, background: color };
      if (shapeType === 'circle') style.borderRadius = '50%';
      else if (shapeType === 'rect') style.borderRadius = `${borderRadius}px`;
      else style.clipPath = clipPath;
      return <div {...styled(style)} />;
    }
    case 'image':
      if (!el.content || el.content === 'image') return null;
      return <PictureBox src={el.content} el={el} />;
    case 'signature': {
      if (el.content === undefined || el.content === null || el.content === '') {
        return (
          <div
            style={{
              ...FILL, display: 'flex', alignItems: 'center', justifyContent: 'center', fontSize: '9px', fontWeight: 'bold', color: '#64748b',
            }}
          >
            SIGNATURE
          </div>
        );
      }
      const filled = filledText(el, record, fieldMap, elements);
      const src = typeof filled === 'string' && filled.startsWith('data:') ? filled : el.content;
      return isPicture(src) ? <PictureBox src={src} el={el} /> : null;
    }
    case 'custom_shape':
      return <div {...styled({ ...FILL, background: elementColor(el) })} />;
    case 'qr': {
      const size = Math.max(0, Math.min(Number(el.width) || 0, Number(el.height) || 0) - 4);
      return (
        <div
          {...styled({
            ...FILL, background: 'white', padding: '2px', boxSizing: 'border-box', display: 'flex', alignItems: 'center', justifyContent: 'center', overflow: 'hidden',
          })}
        >
          <QRCodeSVG value={qrContent(filledText(el, record, fieldMap, elements))} size={size} />
        </div>
      );
    }
    case 'barcode':
      return (
        <div
          {...styled({
            ...FILL, background: 'white', padding: `${BARCODE_PADDING}px`, boxSizing: 'border-box', display: 'flex', alignItems: 'center', justifyContent: 'center',
          })}
        >
          <BarcodePicture
            value={barcodeContent(filledText(el, record, fieldMap, elements))}
            width={Math.max(0, (Number(el.width) || 0) - 2 * BARCODE_PADDING)}
            height={Math.max(0, (Number(el.height) || 0) - 2 * BARCODE_PADDING)}
            {...PRINT_BAR_SETTINGS}
          />
        </div>
      );
    case 'table': {
      const columns = record && typeof record === 'object' ? Object.keys(record) : [];
      return (
        <TableView el={el} rowValue={(row, position) => tableRowValue(el, row, position, record, fieldMap, columns)} />
      );
    }
    default:
      return null;
  }
}

/**
 * One element placed in its box (design pixels), mirrored and turned about its
 * centre, at its opacity; blending is not applied in print. Every box but a
 * photo's and a shape's is cut by the element's clip path.
 */
export default function PrintElementView({ el, record, fieldMap, elements }) {
  const styled = useContext(CardStyleContext);
  if (!el || typeof el !== 'object') return null;
  const style = {
    position: 'absolute',
    left: Number(el.x) || 0,
    top: Number(el.y) || 0,
    width: Number(el.width) || 0,
    height: Number(el.height) || 0,
    transform: elementTransform(el),
    opacity: elementOpacity(el),
  };
  if (el.type !== 'photo' && el.type !== 'shape') {
    const clipPath = elementClipPath(el);
    if (clipPath !== 'none') style.clipPath = clipPath;
  }
  return (
    <div {...styled(style)} data-print-el={el.type}>
      <Content el={el} record={record} fieldMap={fieldMap} elements={elements} />
    </div>
  );
}
