// The CSS of a text element's block, shared by the designer canvas and the print renderer.
import { textStyle } from './cardElement.js';
import { isGradient } from './colors.js';
import { withScriptFallback } from './fontStack.js';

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
  if (isGradient(t.color)) {
    // The gradient is drawn only inside the glyphs, whose own fill is transparent.
    style.backgroundImage = t.color;
    style.backgroundClip = 'text';
    style.WebkitBackgroundClip = 'text';
    style.color = 'transparent';
    style.WebkitTextFillColor = 'transparent';
  } else {
    style.color = t.color;
  }
  if (t.stroke.visible) {
    style.WebkitTextStroke = `${t.stroke.width}px ${t.stroke.color}`;
    style.paintOrder = 'stroke fill';
  }
  return style;
}
