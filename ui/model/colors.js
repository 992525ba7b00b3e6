// Colour values and two-stop gradients.
//
// A colour value is a text: "#" and six hexadecimal digits, any other CSS colour
// text kept as typed, "linear-gradient(<angle>deg, <c1>, <c2>)" or
// "radial-gradient(circle, <c1>, <c2>)". It counts as a gradient when it contains
// the word "gradient". None of these helpers keeps state or throws.

/** Fill of shapes and custom shapes when they carry no `color`. */
export const DEFAULT_SHAPE_COLOR = '#3b82f6';
/** Second stop that `parseGradient` assumes when a gradient names fewer than two colours. */
export const DEFAULT_GRADIENT_SECOND_COLOR = '#ec4899';
/** Angle of a linear gradient that names none. */
export const DEFAULT_GRADIENT_ANGLE = 135;

const HEX_RUN = /#[0-9a-fA-F]{3,8}/;
const HEX_RUN_GLOBAL = /#[0-9a-fA-F]{3,8}/g;
const SIX_DIGIT_HEX = /^#[0-9a-fA-F]{6}$/;

/** True when the value is a text holding the word "gradient". */
export function isGradient(value) {
  return typeof value === 'string' && value.includes('gradient');
}

/**
 * A colour for a colour input: "#" and six hexadecimal digits in the letter case
 * written; a gradient's first "#" colour (3 to 8 digits) exactly as written;
 * "#000000" for everything else.
 */
export function normalizeHex(value) {
  if (typeof value !== 'string' || value === '') return '#000000';
  let text = value.trim();
  if (text.includes('gradient')) {
    const match = HEX_RUN.exec(text);
    return match ? match[0] : '#000000';
  }
  if (!text.startsWith('#')) text = `#${text}`;
  if (text.length === 4) {
    text = `#${text[1]}${text[1]}${text[2]}${text[2]}${text[3]}${text[3]}`;
  }
  return SIX_DIGIT_HEX.test(text) ? text : '#000000';
}

/**
 * Reads a colour value into `{ type, angle, color1, color2 }`.
 * A plain colour gives linear, 135, its `normalizeHex` and "#3b82f6".
 */
export function parseGradient(value) {
  if (!isGradient(value)) {
    return {
      type: 'linear',
      angle: DEFAULT_GRADIENT_ANGLE,
      color1: normalizeHex(value),
      color2: DEFAULT_SHAPE_COLOR,
    };
  }
  const text = value.trim();
  const angleMatch = /(\d+)deg/.exec(text);
  const colors = text.match(HEX_RUN_GLOBAL) || [];
  return {
    type: text.includes('radial') ? 'radial' : 'linear',
    angle: angleMatch ? parseInt(angleMatch[1], 10) : DEFAULT_GRADIENT_ANGLE,
    color1: colors[0] || DEFAULT_SHAPE_COLOR,
    color2: colors[1] || DEFAULT_GRADIENT_SECOND_COLOR,
  };
}

/**
 * The gradient text the designer writes for a parsed gradient record:
 * "linear-gradient(<angle>deg, <c1>, <c2>)" or "radial-gradient(circle, <c1>, <c2>)".
 * `parseGradient` reads it back without loss.
 */
export function formatGradient(gradient) {
  const g = gradient && typeof gradient === 'object' ? gradient : {};
  const color1 = typeof g.color1 === 'string' && g.color1 ? g.color1 : DEFAULT_SHAPE_COLOR;
  const color2 = typeof g.color2 === 'string' && g.color2 ? g.color2 : DEFAULT_GRADIENT_SECOND_COLOR;
  if (g.type === 'radial') return `radial-gradient(circle, ${color1}, ${color2})`;
  const angle = Number.isFinite(Number(g.angle)) && g.angle !== null && g.angle !== ''
    ? Math.round(Number(g.angle))
    : DEFAULT_GRADIENT_ANGLE;
  return `linear-gradient(${angle}deg, ${color1}, ${color2})`;
}

/** Nearest whole number, halves upward. */
function roundHalfUp(x) {
  const r = Math.floor(x + 0.5);
  return r === 0 ? 0 : r; // no negative zero
}

/**
 * The SVG linear-gradient vector `{ x1, y1, x2, y2 }` (percent of the bounding box)
 * that matches a CSS angle (0 up, 90 right, clockwise). A value that is not a
 * number is read as 135 degrees.
 */
export function svgGradientVector(angle) {
  let degrees = typeof angle === 'number' ? angle : Number(angle);
  if (angle === null || angle === '' || !Number.isFinite(degrees)) degrees = DEFAULT_GRADIENT_ANGLE;
  const t = ((degrees - 90) * Math.PI) / 180;
  return {
    x1: roundHalfUp(50 + 50 * Math.cos(t + Math.PI)),
    y1: roundHalfUp(50 + 50 * Math.sin(t + Math.PI)),
    x2: roundHalfUp(50 + 50 * Math.cos(t)),
    y2: roundHalfUp(50 + 50 * Math.sin(t)),
  };
}
