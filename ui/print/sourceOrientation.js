// Which way the cards of the print source lie: measured from the first card's picture when it
// has one, else read from the design.

/** The design's own orientation: its `orientation`, else its dimensions; null when it tells neither. */
export function designOrientation(design) {
  if (!design || typeof design !== 'object') return null;
  if (design.orientation !== undefined && design.orientation !== null && design.orientation !== '') {
    return String(design.orientation).toLowerCase() === 'landscape' ? 'landscape' : 'portrait';
  }
  const width = Number(design.dimensions?.width);
  const height = Number(design.dimensions?.height);
  if (!width || !height) return null;
  return width > height ? 'landscape' : 'portrait';
}

/** The picture that shows the source's shape: the first record's front image, else its back image, else its photo. */
export function probeImageOf(records) {
  const first = Array.isArray(records) ? records[0] : undefined;
  if (!first || typeof first !== 'object') return null;
  for (const key of ['cardFrontImg', 'cardBackImg', 'photo']) {
    if (typeof first[key] === 'string' && first[key] !== '') return first[key];
  }
  return null;
}

/** Loads a picture and answers its natural size; rejects when it cannot be loaded. */
export function loadImageSize(src) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => reject(new Error(`Could not load ${String(src).slice(0, 64)}`));
    image.src = src;
  });
}

/**
 * Creates `detectSourceOrientation(records, design)`: measures the probe picture with
 * `loadImage` and reports the orientation through `onOrientation` ("landscape" when wider than
 * high, else "portrait"); a picture of zero size reports nothing, one that fails to load and a
 * source without a picture report the design's orientation (null when it has none). Only the
 * latest call may report: a probe overtaken by another is dropped, as is every probe after
 * `cancel()`.
 */
export function createOrientationProbe({ loadImage = loadImageSize, onOrientation }) {
  let latest = 0;
  async function detectSourceOrientation(records, design) {
    latest += 1;
    const mine = latest;
    const report = (value) => {
      if (mine === latest) onOrientation(value);
    };
    const probe = probeImageOf(records);
    if (!probe) {
      report(designOrientation(design));
      return;
    }
    let size;
    try {
      size = await loadImage(probe);
    } catch {
      report(designOrientation(design));
      return;
    }
    const width = Number(size?.width) || 0;
    const height = Number(size?.height) || 0;
    if (width === 0 || height === 0) return;
    report(width > height ? 'landscape' : 'portrait');
  }
  detectSourceOrientation.cancel = () => {
    latest += 1;
  };
  return detectSourceOrientation;
}
