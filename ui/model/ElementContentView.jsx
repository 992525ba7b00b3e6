// ElementContentView: what one element shows inside its box on the designer canvas.
// The canvas shows the design as designed: placeholders as typed, photos as a
// placeholder that previews the frame, zoom and shift.
import { QRCodeSVG } from 'qrcode.react';
import { Image as ImageIcon, PenLine, User } from 'lucide-react';
import BarcodeView, { DESIGNER_BAR_SETTINGS } from './BarcodeView.jsx';
import SvgGradientDef from './SvgGradientDef.jsx';
import TableView from './TableView.jsx';
import {
  elementColor, hasPoints, isImagePlaceholder, isShapedPhoto, isSignaturePicture, numberOrDefault, photoStyle,
  qrContent, shapeStyle,
} from './cardElement.js';
import { isGradient } from './colors.js';
import {
  curvedPolygonPath, elementClipPath, HEART_VIEW_BOX, heartShapePath, roundedPolygonPath, shapePolygonSvgPoints,
} from './shapeGeometry.js';
import { textBlockStyle } from './textBlockStyle.js';

const FILL = { width: '100%', height: '100%' };
const POLYGON_SHAPES = ['triangle', 'star', 'hexagon', 'pentagon', 'diamond'];

/** The content box: the whole box, or a shaped photo's centred square; cut by the element's clip path. */
export function contentBoxStyle(el) {
  const clipPath = elementClipPath(el);
  const style = { position: 'absolute', left: 0, top: 0, width: '100%', height: '100%' };
  if (isShapedPhoto(el)) {
    const w = Number(el.width) || 0;
    const h = Number(el.height) || 0;
    const m = Math.min(w, h);
    Object.assign(style, { left: (w - m) / 2, top: (h - m) / 2, width: m, height: m });
  }
  if (clipPath !== 'none') style.clipPath = clipPath;
  return style;
}

function ShapeContent({ el }) {
  const { shapeType, color, borderRadius } = shapeStyle(el);
  if (shapeType === 'circle') return <div style={{ ...FILL, background: color, borderRadius: '50%' }} />;
  if (shapeType === 'rect') return <div style={{ ...FILL, background: color, borderRadius: `${borderRadius}px` }} />;
  const gradientId = `shape_grad_${el.id}`;
  const fill = isGradient(color) ? `url(#${gradientId})` : color;
  if (POLYGON_SHAPES.includes(shapeType)) {
    return (
      <svg style={{ ...FILL, display: 'block' }} viewBox="0 0 100 100" preserveAspectRatio="none">
        {isGradient(color) && <SvgGradientDef id={gradientId} value={color} />}
        <polygon points={shapePolygonSvgPoints(shapeType)} fill={fill} />
      </svg>
    );
  }
  if (shapeType === 'heart') {
    return (
      <svg style={{ ...FILL, display: 'block' }} viewBox={HEART_VIEW_BOX}>
        {isGradient(color) && <SvgGradientDef id={gradientId} value={color} />}
        <path d={heartShapePath} fill={fill} />
      </svg>
    );
  }
  return null;
}

function CustomShapeContent({ el }) {
  const color = elementColor(el);
  if (!hasPoints(el)) return <div style={{ ...FILL, background: color }} />;
  const radius = numberOrDefault(el.cornerRadius, 0, true);
  const d = radius > 0
    ? roundedPolygonPath(el.points, radius, el.width, el.height)
    : curvedPolygonPath(el.points, el.curves, el.width, el.height);
  const gradientId = `custom_shape_grad_${el.id}`;
  return (
    <svg style={{ ...FILL, display: 'block', overflow: 'visible' }}>
      {isGradient(color) && <SvgGradientDef id={gradientId} value={color} />}
      <path d={d} fill={isGradient(color) ? `url(#${gradientId})` : color} />
    </svg>
  );
}

function ImageContent({ el }) {
  const radius = `${numberOrDefault(el.borderRadius, 0, true)}px`;
  const box = {
    ...FILL, borderRadius: radius, overflow: 'hidden', display: 'flex', alignItems: 'center', justifyContent: 'center',
  };
  if (isImagePlaceholder(el)) {
    return (
      <div className="studio-img-box" style={{ ...box, background: '#f1f5f9' }}>
        <ImageIcon size={32} color="#999" />
      </div>
    );
  }
  return (
    <div className="studio-img-box" style={{ ...box, background: 'transparent' }}>
      <img src={el.content} alt="" draggable={false} style={{ ...FILL, display: 'block', pointerEvents: 'none' }} />
    </div>
  );
}

function PhotoContent({ el }) {
  const p = photoStyle(el);
  return (
    <div
      className="studio-photo-box"
      style={{
        ...FILL,
        background: '#f1f5f9',
        color: '#94a3b8',
        fontSize: '10px',
        fontWeight: 800,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        borderRadius: `${p.borderRadius}px`,
        overflow: 'hidden',
      }}
    >
      <div
        style={{
          ...FILL,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          transform: `scale(${p.photoScale}) translate(${p.photoX}%, ${p.photoY}%)`,
          transformOrigin: 'center 10%',
          transition: 'transform 0.1s ease',
        }}
      >
        <User size={(Number(el.width) || 0) * 0.4} color="#94a3b8" />
        <span>PHOTO</span>
      </div>
    </div>
  );
}

function SignatureContent({ el }) {
  const radius = `${numberOrDefault(el.borderRadius, 0, true)}px`;
  const box = {
    ...FILL,
    borderRadius: radius,
    overflow: 'hidden',
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    boxSizing: 'border-box',
  };
  if (isSignaturePicture(el.content)) {
    return (
      <div
        className="studio-photo-box"
        style={{
          ...box,
          background: 'transparent',
          border: 'none',
          backgroundImage: `url("${el.content}")`,
          backgroundSize: 'contain',
          backgroundPosition: 'center',
          backgroundRepeat: 'no-repeat',
        }}
      />
    );
  }
  return (
    <div className="studio-photo-box" style={{ ...box, background: '#f8fafc', border: '1px dashed #cbd5e1' }}>
      <PenLine size={(Number(el.width) || 0) * 0.2} color="#64748b" />
      <span style={{ fontSize: '9px', color: '#64748b', fontWeight: 'bold' }}>SIGN</span>
    </div>
  );
}

function QrContent({ el }) {
  const size = Math.max(0, Math.min(Number(el.width) || 0, Number(el.height) || 0) - 4);
  return (
    <div
      style={{
        ...FILL,
        background: 'white',
        padding: '2px',
        boxSizing: 'border-box',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        overflow: 'hidden',
      }}
    >
      <QRCodeSVG value={qrContent(el.content)} size={size} />
    </div>
  );
}

function BarcodeContent({ el }) {
  return (
    <div
      style={{
        ...FILL,
        background: 'white',
        padding: '5px',
        boxSizing: 'border-box',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        overflow: 'hidden',
      }}
    >
      <BarcodeView value={el.content} width={el.width} height={el.height} {...DESIGNER_BAR_SETTINGS} />
    </div>
  );
}

function TypeContent({ el }) {
  switch (el.type) {
    case 'text': return <div style={textBlockStyle(el)}>{el.content ?? ''}</div>;
    case 'shape': return <ShapeContent el={el} />;
    case 'image': return <ImageContent el={el} />;
    case 'photo': return <PhotoContent el={el} />;
    case 'signature': return <SignatureContent el={el} />;
    case 'qr': return <QrContent el={el} />;
    case 'barcode': return <BarcodeContent el={el} />;
    case 'table': return <TableView el={el} />;
    case 'custom_shape': return <CustomShapeContent el={el} />;
    default: return null;
  }
}

/** The content of one element, filling the box it is placed in. Takes no part in pointer handling. */
export default function ElementContentView({ el }) {
  if (!el) return null;
  return (
    <div style={contentBoxStyle(el)} data-el-content={el.type}>
      <TypeContent el={el} />
    </div>
  );
}
