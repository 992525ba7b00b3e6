// The gradient definition that fills an SVG outline with a two-stop gradient colour value.
import { parseGradient, svgGradientVector } from './colors.js';

export default function SvgGradientDef({ id, value }) {
  const g = parseGradient(value);
  if (g.type === 'radial') {
    return (
      <defs>
        <radialGradient id={id} cx="50%" cy="50%" r="50%">
          <stop offset="0%" stopColor={g.color1} />
          <stop offset="100%" stopColor={g.color2} />
        </radialGradient>
      </defs>
    );
  }
  const v = svgGradientVector(g.angle);
  return (
    <defs>
      <linearGradient id={id} x1={`${v.x1}%`} y1={`${v.y1}%`} x2={`${v.x2}%`} y2={`${v.y2}%`}>
        <stop offset="0%" stopColor={g.color1} />
        <stop offset="100%" stopColor={g.color2} />
      </linearGradient>
    </defs>
  );
}
