// Switching a card between portrait and landscape: the size is turned and the
// shown side's elements keep the relative position of their centres.

// Elements that keep their size: pictures of fixed proportion and round or square shapes.
const FIXED_SIZE_TYPES = ['photo', 'qr', 'barcode', 'signature'];
const FIXED_SIZE_SHAPES = ['circle', 'square'];

function movedElement(el, fx, fy) {
  const width = Number(el.width) || 0;
  const height = Number(el.height) || 0;
  const cx = ((Number(el.x) || 0) + width / 2) * fx;
  const cy = ((Number(el.y) || 0) + height / 2) * fy;
  let w = width * fx;
  let h = height * fy;
  if (FIXED_SIZE_TYPES.includes(el.type) || FIXED_SIZE_SHAPES.includes(el.shapeType)) {
    w = width;
    h = height;
  } else if (el.type === 'text') {
    h = height;
  }
  return { ...el, x: cx - w / 2, y: cy - h / 2, width: w, height: h };
}

/**
 * The other orientation with the width and height exchanged, and the elements
 * moved to it; elements stay where they are when the old size is not above 0.
 * @returns {{ elements: Array, dimensions: {width:number,height:number}, orientation: string }}
 */
export function toggleOrientation(elements, dimensions, orientation) {
  const oldW = Number(dimensions?.width) || 0;
  const oldH = Number(dimensions?.height) || 0;
  const next = {
    orientation: orientation === 'portrait' ? 'landscape' : 'portrait',
    dimensions: { width: oldH, height: oldW },
    elements,
  };
  if (oldW > 0 && oldH > 0) {
    const fx = oldH / oldW;
    const fy = oldW / oldH;
    next.elements = elements.map((el) => movedElement(el, fx, fy));
  }
  return next;
}
