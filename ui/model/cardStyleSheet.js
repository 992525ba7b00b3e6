// How a card's boxes take their styles. Cards in the designer and the generator carry them
// inline. The print sheets hold thousands of cards of one design, whose boxes share the same few
// dozen styles: there each distinct style becomes one rule of a shared style sheet, and a box
// carries only its class. The desktop web view then parses each style once rather than once per
// card, and boxes with equal classes share their computed style.
import { createContext } from 'react';

// The properties whose numbers React writes without "px" (its own list).
const UNITLESS = new Set([
  'animationIterationCount', 'aspectRatio', 'borderImageOutset', 'borderImageSlice', 'borderImageWidth', 'boxFlex',
  'boxFlexGroup', 'boxOrdinalGroup', 'columnCount', 'columns', 'flex', 'flexGrow', 'flexPositive', 'flexShrink',
  'flexNegative', 'flexOrder', 'gridArea', 'gridRow', 'gridRowEnd', 'gridRowSpan', 'gridRowStart', 'gridColumn',
  'gridColumnEnd', 'gridColumnSpan', 'gridColumnStart', 'fontWeight', 'lineClamp', 'lineHeight', 'opacity', 'order',
  'orphans', 'scale', 'tabSize', 'widows', 'zIndex', 'zoom', 'fillOpacity', 'floodOpacity', 'stopOpacity',
  'strokeDasharray', 'strokeDashoffset', 'strokeMiterlimit', 'strokeOpacity', 'strokeWidth',
]);

const CLASS_PREFIX = 'plix-cs';
let sheetCount = 0; // each sheet names its classes apart from the others'

/** The declarations of a React style object as CSS text, each written as React writes it inline. */
export function cssTextOf(style) {
  let text = '';
  for (const [key, value] of Object.entries(style ?? {})) {
    if (value === null || value === undefined || typeof value === 'boolean' || value === '') continue;
    const name = key.startsWith('--') ? key : key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`).replace(/^ms-/, '-ms-');
    const written = typeof value === 'number' && value !== 0 && !key.startsWith('--') && !UNITLESS.has(key)
      ? `${value}px` : String(value).trim();
    text += `${name}: ${written}; `;
  }
  return text.trimEnd();
}

/**
 * A style sheet of card styles in `doc`'s head (made on first use): `classOf(style)` answers the
 * class of that style, adding its rule the first time. Rules stay for the page's life, so a
 * style seen again (the same design drawn again, a print job's copy of the sheets) adds nothing.
 */
export function createCardStyleSheet(doc) {
  const classes = new Map();
  const prefix = `${CLASS_PREFIX}${sheetCount}-`;
  sheetCount += 1;
  let sheet = null;
  return {
    classOf(style) {
      const text = cssTextOf(style);
      let name = classes.get(text);
      if (name) return name;
      name = `${prefix}${classes.size}`;
      classes.set(text, name);
      if (!sheet) {
        const element = doc.createElement('style');
        element.setAttribute('data-card-styles', '');
        doc.head.appendChild(element);
        sheet = element.sheet;
      }
      sheet.insertRule(`.${name} { ${text} }`, sheet.cssRules.length);
      return name;
    },
  };
}

let shared = null;

/** A box's style carried inline: the props `{ style }`. */
export function inlineCardStyle(style) {
  return { style };
}

/** A box's style as its class in the page's shared card style sheet: the props `{ className }`. */
export function sharedCardStyle(style) {
  shared ??= createCardStyleSheet(document);
  return { className: shared.classOf(style) };
}

/** How the boxes of the cards below take their styles: `inlineCardStyle` unless a sheet provides `sharedCardStyle`. */
export const CardStyleContext = createContext(inlineCardStyle);
