// One side of one record as the generator writes it: the face's background and every
// element as an absolutely placed box at design-pixel size, filled from the record. The
// live preview draws the same boxes with its own differences (GeneratorPreview.jsx).
import { Component } from 'react';
import { QRCodeCanvas, QRCodeSVG } from 'qrcode.react';
import SvgGradientDef from '../../model/SvgGradientDef.jsx';
import TableView from '../../model/TableView.jsx';
import { cardBackgroundStyle, CSS_FORM } from '../../model/cardBackground.js';
import {
  barcodeContent, elementColor, elementOpacity, elementTransform, isImagePlaceholder, isShapedPhoto, isSignaturePicture,
  numberOrDefault, qrContent, shapeStyle,
} from '../../model/cardElement.js';
import { isGradient } from '../../model/colors.js';
import {
  resolveFieldValue, substitutePlaceholders, tableRowFieldId, tableRowValue,
} from '../../model/fieldValues.js';
import {
  elementClipPath, HEART_VIEW_BOX, heartShapePath, shapePolygonSvgPoints,
} from '../../model/shapeGeometry.js';
import { textBlockStyle } from '../../model/textBlockStyle.js';

const FILL = { width: '100%', height: '100%' };
export const POLYGON_SHAPES = Object.freeze(['triangle', 'star', 'hexagon', 'pentagon', 'diamond']);

/** The background values of a face: colour ("#ffffff" when none), picture and its placing. */
export function faceBackgroundStyle(face) {
  return cardBackgroundStyle(face, 'front', null, CSS_FORM).faceStyle;
}

/** The face's colour when it is a plain colour (the capture's fill), else "#ffffff". */
export function captureFillColor(face) {
  const bg = face && typeof face.bg === 'string' && face.bg !== '' ? face.bg : '#ffffff';
  return bg.includes('gradient') ? '#ffffff' : bg;
}

/** The filled text of an element for a record. */
export function elementText(el, record, fieldMap, elements) {
  const map = fieldMap && typeof fieldMap === 'object' ? fieldMap : {};
  const value = resolveFieldValue(record, map[el.id], el, elements);
  return substitutePlaceholders(el, value, record, elements);
}

/** The box of the element at position `position`: placed, turned, mirrored, faded, blended and cut. */
export function elementBoxStyle(el, position, { clip = true } = {}) {
  const style = {
    position: 'absolute',
    left: Number(el.x) || 0,
    top: Number(el.y) || 0,
    width: Number(el.width) || 0,
    height: Number(el.height) || 0,
    transform: elementTransform(el),
    opacity: elementOpacity(el),
    mixBlendMode: el.multiply ? 'multiply' : 'normal',
    zIndex: position + 10,
    boxSizing: 'border-box',
  };
  const clipPath = clip ? elementClipPath(el) : 'none';
  if (clipPath !== 'none') style.clipPath = clipPath;
  return style;
}

/** The photo frame: a shaped photo's centred square, else the whole box. */
export function photoFrameStyle(el, hasPhoto) {
  const w = Number(el.width) || 0;
  const h = Number(el.height) || 0;
  const shaped = isShapedPhoto(el);
  const s = Math.min(w, h);
  return {
    position: 'absolute',
    left: shaped ? (w - s) / 2 : 0,
    top: shaped ? (h - s) / 2 : 0,
    width: shaped ? s : w,
    height: shaped ? s : h,
    background: hasPhoto ? 'transparent' : '#f1f5f9',
    borderRadius: `${numberOrDefault(el.borderRadius, 0, true)}px`,
    overflow: 'hidden',
  };
}

export function TextContent({ el, text }) {
  const style = textBlockStyle(el);
  if (!(typeof el.color === 'string' && el.color !== '')) style.color = '#000';
  return <div style={style}>{text}</div>;
}

export function ShapeContent({ el, idPrefix = 'gen' }) {
  const { shapeType, color, borderRadius } = shapeStyle(el);
  if (shapeType === 'circle' || shapeType === 'rect') {
    return <div style={{ ...FILL, background: color, borderRadius: shapeType === 'circle' ? '50%' : `${borderRadius}px` }} />;
  }
  const gradientId = `${idPrefix}_grad_${el.id}`;
  const fill = isGradient(color) ? `url(#${gradientId})` : color;
  const size = { width: Number(el.width) || 0, height: Number(el.height) || 0 };
  if (shapeType === 'heart') {
    return (
      <svg {...size} style={{ display: 'block' }} viewBox={HEART_VIEW_BOX}>
        {isGradient(color) && <SvgGradientDef id={gradientId} value={color} />}
        <path d={heartShapePath} fill={fill} />
      </svg>
    );
  }
  // Any other shape type gives an empty polygon: nothing is drawn.
  return (
    <svg {...size} style={{ display: 'block' }} viewBox="0 0 100 100" preserveAspectRatio="none">
      {isGradient(color) && <SvgGradientDef id={gradientId} value={color} />}
      <polygon points={POLYGON_SHAPES.includes(shapeType) ? shapePolygonSvgPoints(shapeType) : ''} fill={fill} />
    </svg>
  );
}

export function PictureBox({ src, radius = 0 }) {
  return (
    <div
      style={{
        ...FILL,
        borderRadius: `${radius}px`,
        overflow: 'hidden',
        backgroundImage: `url("${src}")`,
        backgroundSize: 'contain',
        backgroundPosition: 'center',
        backgroundRepeat: 'no-repeat',
      }}
    />
  );
}

/** A QR code that cannot be drawn (too much text for any code size) shows its text instead. */
class QrOrText extends Component {
  constructor(props) {
    super(props);
    this.state = { failed: false };
  }

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    const { value, size, sharpness } = this.props;
    if (this.state.failed) return value;
    if (!sharpness) return <QRCodeSVG value={value} size={size} />;
    // Drawn at the capture's own scale: the capture copies a canvas as it is, where it would
    // serialise an SVG, load it as a picture and decode it again for every card.
    return <QRCodeCanvas value={value} size={size * sharpness} style={{ width: size, height: size }} />;
  }
}

/** The QR code of an element's text; `sharpness` (the capture's scale) draws it on a canvas of that many pixels per CSS pixel. */
export function QrContent({ text, el, sharpness = 0 }) {
  const size = Math.max(0, Math.min(Number(el.width) || 0, Number(el.height) || 0) - 4);
  const value = qrContent(text);
  const code = <QrOrText key={value} value={value} size={size} sharpness={sharpness} />;
  return (
    <div
      style={{
        ...FILL, background: 'white', padding: '2px', boxSizing: 'border-box', display: 'flex', alignItems: 'center', justifyContent: 'center', overflow: 'hidden',
      }}
    >
      {code}
    </div>
  );
}

/** A table's rows filled from the record; rows hidden from the field list are left out and the rest move up. */
export function TableContent({ el, record, fieldMap, hiddenFieldIds, dataColumns }) {
  const hidden = hiddenFieldIds instanceof Set ? hiddenFieldIds : new Set(hiddenFieldIds ?? []);
  const rows = (Array.isArray(el.rows) ? el.rows : [])
    .map((row, position) => ({ row, position }))
    .filter(({ row, position }) => row && typeof row === 'object' && !hidden.has(tableRowFieldId(el, row, position)));
  const positions = new Map(rows.map(({ row, position }) => [row, position]));
  const shown = { ...el, rows: rows.map(({ row }) => row) };
  return (
    <TableView
      el={shown}
      rowValue={(row) => tableRowValue(el, row, positions.get(row), record, fieldMap, dataColumns ?? [])}
    />
  );
}

function BarcodeCanvas({ picture }) {
  return (
    <canvas
      width={picture ? picture.width : 1}
      height={picture ? picture.height : 1}
      style={{ ...FILL, display: 'block' }}
      ref={(canvas) => {
        if (canvas && picture) canvas.getContext('2d').drawImage(picture, 0, 0);
      }}
    />
  );
}

/** A photo drawn at the size its frame is captured at: covering the frame, aligned to the top centre. */
function PhotoCanvas({ picture, radius }) {
  return (
    <canvas
      width={picture.width}
      height={picture.height}
      style={{ ...FILL, display: 'block', borderRadius: `${radius}px` }}
      ref={(canvas) => {
        if (canvas) canvas.getContext('2d').drawImage(picture, 0, 0);
      }}
    />
  );
}

function PhotoContent({ el, picture }) {
  const radius = numberOrDefault(el.borderRadius, 0, true);
  const has = Boolean(picture);
  let inner;
  if (!has) {
    inner = (
      <div style={{ ...FILL, display: 'flex', alignItems: 'center', justifyContent: 'center', color: '#94a3b8', fontSize: '9px', fontWeight: 'bold' }}>
        NO PHOTO
      </div>
    );
  } else if (picture.canvas) {
    inner = <PhotoCanvas picture={picture.canvas} radius={radius} />;
  } else {
    inner = (
      <img
        src={picture.src}
        alt=""
        style={{ ...FILL, display: 'block', objectFit: 'cover', objectPosition: 'top center', borderRadius: `${radius}px` }}
      />
    );
  }
  return <div style={photoFrameStyle(el, has)} data-photo-frame="">{inner}</div>;
}

/**
 * The boxes of a side. `pictures` holds what the builder prepared, by element
 * position: for a photo `{ canvas }` or `{ src }` (or null: "NO PHOTO"), for a
 * barcode its drawn canvas (or null: a white box).
 */
export function ElementBox({
  el, position, record, fieldMap, elements, hiddenFieldIds, dataColumns, picture, scale,
}) {
  let content = null;
  switch (el.type) {
    case 'text':
      content = <TextContent el={el} text={elementText(el, record, fieldMap, elements)} />;
      break;
    case 'shape':
      content = <ShapeContent el={el} />;
      break;
    case 'custom_shape':
      content = <div style={{ ...FILL, background: elementColor(el) }} />;
      break;
    case 'photo':
      content = <PhotoContent el={el} picture={picture} />;
      break;
    case 'signature': {
      const text = elementText(el, record, fieldMap, elements);
      if (isSignaturePicture(text)) content = <PictureBox src={text} />;
      break;
    }
    case 'image':
      if (!isImagePlaceholder(el)) content = <PictureBox src={el.content} radius={numberOrDefault(el.borderRadius, 0, true)} />;
      break;
    case 'qr':
      content = <QrContent el={el} text={elementText(el, record, fieldMap, elements)} sharpness={scale} />;
      break;
    case 'barcode':
      content = (
        <div style={{ ...FILL, background: 'white', padding: '4px', boxSizing: 'border-box', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <BarcodeCanvas picture={picture} />
        </div>
      );
      break;
    case 'table':
      content = <TableContent el={el} record={record} fieldMap={fieldMap} hiddenFieldIds={hiddenFieldIds} dataColumns={dataColumns} />;
      break;
    default:
      break;
  }
  return <div style={elementBoxStyle(el, position)} data-gen-el={el.type}>{content}</div>;
}

/** The text a barcode element encodes for a record. */
export function barcodeText(el, record, fieldMap, elements) {
  return barcodeContent(elementText(el, record, fieldMap, elements));
}

/** The container of one side: W by H design pixels, the face's background, the boxes in paint order. */
export default function OffscreenCardFace({
  face, width, height, elements, record, fieldMap, hiddenFieldIds, dataColumns, pictures = [], left = 0, scale = 2,
}) {
  // Boxes are keyed by position: a side's element list is fixed for the whole build.
  return (
    <div
      id="gen-temp-container"
      data-card-side=""
      style={{
        position: 'absolute', left, top: 0, width, height, overflow: 'hidden', zIndex: -1, ...faceBackgroundStyle(face),
      }}
    >
      {elements.map((el, position) => (el && typeof el === 'object' ? (
        <ElementBox
          key={position}
          el={el}
          position={position}
          record={record}
          fieldMap={fieldMap}
          elements={elements}
          hiddenFieldIds={hiddenFieldIds}
          dataColumns={dataColumns}
          picture={pictures[position]}
          scale={scale}
        />
      ) : null))}
    </div>
  );
}
