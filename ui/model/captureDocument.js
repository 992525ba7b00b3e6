// A small document of its own for capturing cards. html2canvas clones the whole
// document that holds the node on every call; inside the application's page that is
// thousands of elements per card. A hidden frame holding only the card keeps each
// capture as cheap as on a bare page.

/**
 * Creates a hidden same-origin frame of the given size (CSS pixels) placed off
 * screen, with a `container` element to render into. `dispose()` removes it.
 */
export function createCaptureDocument({ width = 1200, height = 1200, parent = document.body } = {}) {
  const frame = parent.ownerDocument.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.setAttribute('tabindex', '-1');
  Object.assign(frame.style, {
    position: 'fixed', left: '-20000px', top: '0', width: `${width}px`, height: `${height}px`, border: '0', visibility: 'visible',
  });
  parent.appendChild(frame);
  const doc = frame.contentDocument;
  doc.open();
  doc.write('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="margin:0;background:transparent"></body></html>');
  doc.close();
  const container = doc.createElement('div');
  container.style.display = 'inline-block';
  doc.body.appendChild(container);
  return {
    frame,
    document: doc,
    container,
    dispose: () => frame.remove(),
  };
}

/** Resolves once every image under `node` has loaded (or failed) and is decoded. */
export async function imagesSettled(node) {
  const images = Array.from(node.querySelectorAll('img'));
  await Promise.all(images.map((image) => (image.complete && image.naturalWidth > 0
    ? image.decode().catch(() => {})
    : new Promise((resolve) => {
      image.addEventListener('load', resolve, { once: true });
      image.addEventListener('error', resolve, { once: true });
    }))));
}
