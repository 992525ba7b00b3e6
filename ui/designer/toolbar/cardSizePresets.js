// Card size presets, listed as their printed size.
export const cardSizePresets = Object.freeze([
  Object.freeze({ name: 'Standard (CR80)', width: 324, height: 204 }),
  Object.freeze({ name: 'Business Card', width: 336, height: 192 }),
  Object.freeze({ name: 'A6 Size', width: 397, height: 559 }),
  Object.freeze({ name: 'Custom', width: 0, height: 0 }),
]);

/** The toolbar's label of a preset: the first word of its name. */
export const presetLabel = (preset) => preset.name.split(' ')[0];

/**
 * The dimensions a preset gives in an orientation, or null for "Custom". The
 * card takes the shape of its orientation: portrait is taller than wide,
 * landscape wider than tall, whichever way the preset is listed (a portrait
 * card 324 wide and 204 high would be stretched in print).
 */
export function presetDimensions(preset, orientation) {
  if (!preset || !(preset.width > 0)) return null;
  const long = Math.max(preset.width, preset.height);
  const short = Math.min(preset.width, preset.height);
  return orientation === 'landscape' ? { width: long, height: short } : { width: short, height: long };
}

/** A preset's button is marked when the card's width or its height equals the preset's width. */
export function isPresetActive(preset, dimensions) {
  return dimensions.width === preset.width || dimensions.height === preset.width;
}
