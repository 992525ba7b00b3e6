// The design the bulk generator fills cards from, and what follows from it: the card size,
// the element lists of both sides (less the fields the user removed) and the default font.
import { builtinLayoutDesign, builtinLayouts, isBuiltinLayoutId } from './builtInLayouts.js';
import { DEFAULT_DIMENSIONS, DEFAULT_LANDSCAPE_DIMENSIONS, designDimensions } from '../../model/designDocument.js';

/** The font offered as "Auto" when no text element of the design names one. */
export const FALLBACK_TEXT_FONT = 'Inter';

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * The design generation uses for `selectedTemplate`, or null: "current" is the designer's
 * design; a built-in layout id its design; else the first server template whose `id` or
 * `fileName` equals it, the first saved template whose `fileName` equals it, the first default
 * template whose `fileName` equals it. Unlike the print center, an unmatched value gives null
 * (generation then uses the "vertical" layout's elements).
 */
export function generationDesign(selectedTemplate, design, lists = {}) {
  if (selectedTemplate === 'current') return isPlainObject(design) ? design : null;
  if (isBuiltinLayoutId(selectedTemplate)) return builtinLayoutDesign(selectedTemplate);
  if (typeof selectedTemplate !== 'string' || selectedTemplate === '') return null;
  const listOf = (name) => (Array.isArray(lists[name]) ? lists[name].filter(isPlainObject) : []);
  const is = (field) => (template) => template[field] === selectedTemplate;
  return (
    listOf('serverTemplates').find((t) => is('id')(t) || is('fileName')(t)) ??
    listOf('savedTemplates').find(is('fileName')) ??
    listOf('defaultTemplates').find(is('fileName')) ??
    null
  );
}

/**
 * Width and height in design pixels: the design's `dimensions` when it has them, else 350 by
 * 500 for a "portrait" `bulkOrientation` and 500 by 350 otherwise.
 */
export function generationCardSize(design, bulkOrientation) {
  if (isPlainObject(design) && isPlainObject(design.dimensions)) return designDimensions(design);
  return bulkOrientation === 'portrait' ? { ...DEFAULT_DIMENSIONS } : { ...DEFAULT_LANDSCAPE_DIMENSIONS };
}

/** The list as elements: a list of something else is no list; entries that are no objects drop out. */
function elementList(value) {
  return Array.isArray(value) ? value.filter(isPlainObject) : null;
}

function withoutHidden(elements, hiddenFieldIds) {
  if (!hiddenFieldIds || hiddenFieldIds.length === 0) return elements;
  const hidden = new Set(hiddenFieldIds);
  return elements.filter((element) => !hidden.has(element.id));
}

/**
 * The front elements: the design's `front.elements`, else its top-level `elements` (the
 * older form), else the "vertical" layout's; an empty list counts as present. Hidden ids
 * are left out.
 */
export function frontElements(design, hiddenFieldIds = []) {
  const d = isPlainObject(design) ? design : {};
  const face = isPlainObject(d.front) ? d.front : {};
  const elements = elementList(face.elements) ?? elementList(d.elements) ?? builtinLayouts.vertical.map((e) => ({ ...e }));
  return withoutHidden(elements, hiddenFieldIds);
}

/** The back elements: the design's `back.elements`, else none; hidden ids left out. */
export function backElements(design, hiddenFieldIds = []) {
  const d = isPlainObject(design) ? design : {};
  const face = isPlainObject(d.back) ? d.back : {};
  return withoutHidden(elementList(face.elements) ?? [], hiddenFieldIds);
}

/**
 * The `fontFamily` of the first text element that has one, front before back; "Inter" when
 * none has one. The custom-field form and the mapping rows offer it as their "Auto" font.
 */
export function defaultTextFont(front, back) {
  for (const element of [...(front ?? []), ...(back ?? [])]) {
    if (element?.type === 'text' && typeof element.fontFamily === 'string' && element.fontFamily !== '') {
      return element.fontFamily;
    }
  }
  return FALLBACK_TEXT_FONT;
}
