// Preparing the card canvas for a capture: what must not be in the picture is
// hidden and the canvas's zoom removed, and everything comes back afterwards,
// whether the capture worked or not. Used by the layer merge and the PNG export.

const IGNORED = '[data-html2canvas-ignore="true"]';

/**
 * Hides on `canvas` every element box whose id is not in `keepIds` (all kept
 * when `keepIds` is null), every part marked not to be captured and, with
 * `hideBackgroundImage`, the background picture layer; with `transparent` the
 * canvas's own background goes; its transform is removed. Returns `restore`.
 */
export function hideForCapture(canvas, { keepIds = null, hideBackgroundImage = false, transparent = false } = {}) {
  const changes = [];
  const set = (node, prop, value) => {
    changes.push([node, prop, node.style.getPropertyValue(prop), node.style.getPropertyPriority(prop)]);
    node.style.setProperty(prop, value, 'important');
  };
  if (keepIds !== null) {
    for (const box of canvas.querySelectorAll('[data-el-id]')) {
      if (!keepIds.includes(box.getAttribute('data-el-id'))) set(box.closest('.canvas-element-box') ?? box, 'visibility', 'hidden');
    }
  }
  for (const node of canvas.querySelectorAll(IGNORED)) set(node, 'display', 'none');
  if (hideBackgroundImage) {
    for (const node of canvas.querySelectorAll('.card-bg-image-layer')) set(node, 'display', 'none');
  }
  if (transparent) set(canvas, 'background', 'transparent');
  set(canvas, 'transform', 'none');
  let restored = false;
  return function restore() {
    if (restored) return;
    restored = true;
    for (const [node, prop, value, priority] of changes.reverse()) {
      if (value === '') node.style.removeProperty(prop);
      else node.style.setProperty(prop, value, priority);
    }
  };
}

/** Runs `capture(canvas)` on the prepared canvas and always restores it. */
export async function withCanvasPrepared(canvas, options, capture) {
  const restore = hideForCapture(canvas, options);
  try {
    return await capture(canvas);
  } finally {
    restore();
  }
}
