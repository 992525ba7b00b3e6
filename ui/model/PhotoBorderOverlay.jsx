// PhotoBorderOverlay: the outline of a photo element's frame, drawn over its content.
import { numberOrDefault, textOrDefault } from './cardElement.js';
import { photoFrameSize, isRectFrame } from './photoFitting.js';
import { shapePolygonSvgPoints } from './shapeGeometry.js';

const POLYGON_FRAMES = ['triangle', 'star', 'hexagon', 'pentagon', 'diamond', 'heart'];

export default function PhotoBorderOverlay({ el }) {
  if (!el || el.type !== 'photo') return null;
  const t = numberOrDefault(el.photoBorderWidth, 0, true);
  if (!(t > 0)) return null;
  const shape = el.photoShape;
  const color = textOrDefault(el.photoBorderColor, '#000000');
  const width = Number(el.width) || 0;
  const height = Number(el.height) || 0;
  const frame = photoFrameSize(width, height, shape);
  const m = Math.min(width, height);
  const rect = isRectFrame(shape);
  if (!rect && shape !== 'circle' && shape !== 'oval' && !POLYGON_FRAMES.includes(shape)) return null;
  const style = {
    position: 'absolute',
    left: rect ? 0 : (width - m) / 2,
    top: rect ? 0 : (height - m) / 2,
    width: frame.width,
    height: frame.height,
    overflow: 'visible',
    zIndex: 2,
    pointerEvents: 'none',
  };
  if (rect) {
    return (
      <svg style={style} width={frame.width} height={frame.height} data-photo-border="">
        <rect
          x={t / 2}
          y={t / 2}
          width={Math.max(0, frame.width - t)}
          height={Math.max(0, frame.height - t)}
          rx={numberOrDefault(el.borderRadius, 0, true)}
          fill="none"
          stroke={color}
          strokeWidth={t}
        />
      </svg>
    );
  }
  if (shape === 'circle' || shape === 'oval') {
    return (
      <svg style={style} width={m} height={m} data-photo-border="">
        <circle cx={m / 2} cy={m / 2} r={Math.max(0, (m - t) / 2)} fill="none" stroke={color} strokeWidth={t} />
      </svg>
    );
  }
  return (
    <svg style={style} width={m} height={m} viewBox="0 0 100 100" data-photo-border="">
      <polygon
        points={shapePolygonSvgPoints(shape)}
        fill="none"
        stroke={color}
        strokeWidth={m > 0 ? (t / m) * 100 : t}
        strokeLinejoin="round"
        strokeLinecap="round"
      />
    </svg>
  );
}
