// The CSS of a text element's block, shared by the designer canvas and the print renderer.
import { textStyle } from './cardElement.js';
import { isGradient, parseGradient } from './colors.js';
import { withScriptFallback } from './fontStack.js';

/**
 * Where an underline sits below the baseline and how thick it is. Given here rather than taken
 * from the font, so that a captured card (which draws the underline itself, from these values:
 * captureNodeToPng.js) puts it where the canvas does.
 */
const UNDERLINE_OFFSET = '0.1em';
const UNDERLINE_THICKNESS = '0.07em';

/** The block style of a text element: font, wrapping, colour (a gradient fills the letters), outline and shadow. */
export function textBlockStyle(el) {
  const t = textStyle(el);
  const style = {
    width: '100%',
    height: '100%',
    fontWeight: t.fontWeight,
    fontStyle: t.fontStyle,
    textDecoration: t.textDecoration,
    fontFamily: withScriptFallback(t.fontFamily),
    textAlign: t.textAlign,
    lineHeight: 1.2,
    whiteSpace: 'pre-wrap',
    wordBreak: 'break-word',
    overflowWrap: 'break-word',
    boxSizing: 'border-box',
    textShadow: t.shadow.enabled ? `${t.shadow.x}px ${t.shadow.y}px ${t.shadow.blur}px ${t.shadow.color}` : 'none',
  };
  if (t.fontSize !== null) style.fontSize = `${t.fontSize}px`;
  if (t.textDecoration === 'underline') {
    style.textUnderlineOffset = UNDERLINE_OFFSET;
    style.textDecorationThickness = UNDERLINE_THICKNESS;
  }
  if (isGradient(t.color)) {
    // The gradient is drawn only inside the glyphs, whose own fill is transparent. Drawn so, the
    // text would show differently on the canvas and in a captured card, so:
    // - the block grows with its lines: the gradient covers lines that run past the box too;
    // - the underline is drawn in the gradient's first colour (a capture leaves it out of the
    //   glyphs the gradient fills);
    // - the shadow is cast by the drawn letters, beneath them (a text shadow would be painted
    //   over the gradient and darken the letters).
    style.height = 'auto';
    style.minHeight = '100%';
    style.backgroundImage = t.color;
    style.backgroundClip = 'text';
    style.WebkitBackgroundClip = 'text';
    style.color = 'transparent';
    style.WebkitTextFillColor = 'transparent';
    if (t.textDecoration !== 'none') style.textDecorationColor = parseGradient(t.color).color1;
    if (t.shadow.enabled) {
      style.textShadow = 'none';
      style.filter = `drop-shadow(${t.shadow.x}px ${t.shadow.y}px ${t.shadow.blur / 2}px ${t.shadow.color})`;
    }
  } else {
    style.color = t.color;
  }
  if (t.stroke.visible) {
    style.WebkitTextStroke = `${t.stroke.width}px ${t.stroke.color}`;
    style.paintOrder = 'stroke fill';
  }
  return style;
}
