// Fixture page of the card-rendering browser tests and benchmark: one design with every
// element type, drawn as the designer's element views and through CardRenderer filled
// from a record, plus helpers that capture and inspect the result inside the page.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import jsQR from 'jsqr';
import CardRenderer from '../model/CardRenderer.jsx';
import ElementContentView from '../model/ElementContentView.jsx';
import PhotoBorderOverlay from '../model/PhotoBorderOverlay.jsx';
import { captureNodeToPng } from '../model/captureNodeToPng.js';
import { createCaptureDocument, imagesSettled } from '../model/captureDocument.js';
import { elementOpacity, elementTransform } from '../model/cardElement.js';

/** A test photo drawn on a canvas: left quarter red, middle half green, right quarter blue. */
function makePhoto(width, height, type = 'image/jpeg') {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#ff0000';
  ctx.fillRect(0, 0, width / 4, height);
  ctx.fillStyle = '#00c000';
  ctx.fillRect(width / 4, 0, width / 2, height);
  ctx.fillStyle = '#0000ff';
  ctx.fillRect((3 * width) / 4, 0, width / 4, height);
  return canvas.toDataURL(type, 0.92);
}

function sampleDesign(photoShapes = true) {
  const logo = makePhoto(40, 40, 'image/png');
  const front = [
    { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 50, content: '{Name}', fontSize: 36, bold: true, color: 'linear-gradient(90deg, #ff0000, #0000ff)' },
    { id: 'photo', type: 'photo', x: 20, y: 80, width: 120, height: 160, content: 'PHOTO' },
    { id: 'class', type: 'text', x: 20, y: 250, width: 200, height: 24, content: 'Class: 3', fontSize: 16, textStrokeEnabled: true, textStrokeColor: '#ffcc00', color: '#111111' },
    { id: 'qr', type: 'qr', x: 20, y: 290, width: 120, height: 120, content: '{Roll}' },
    { id: 'barcode', type: 'barcode', x: 160, y: 290, width: 170, height: 60, content: '{Roll}' },
    { id: 'tbl', type: 'table', x: 160, y: 360, width: 170, height: 60, fontSize: 12, borderWidth: 1, rows: [{ id: 'r1', label: 'Roll', value: '{Roll}' }, { id: 'r2', label: 'Class', value: '{Class}' }] },
    { id: 'logo', type: 'image', x: 20, y: 420, width: 60, height: 60, content: logo, borderRadius: 6 },
    { id: 'sign', type: 'signature', x: 100, y: 430, width: 100, height: 40, content: 'SIGNATURE' },
    { id: 'poly', type: 'custom_shape', x: 220, y: 430, width: 110, height: 50, color: '#6366f1', cornerRadius: 10, points: [{ x: 0, y: 100 }, { x: 50, y: 0 }, { x: 100, y: 100 }] },
    { id: 'star', type: 'shape', shapeType: 'star', x: 260, y: 80, width: 70, height: 60, color: '#f59e0b', rotation: 15 },
    { id: 'heart', type: 'shape', shapeType: 'heart', x: 260, y: 150, width: 70, height: 60, color: 'linear-gradient(0deg, #ec4899, #8b5cf6)' },
    { id: 'bar', type: 'shape', x: 160, y: 250, width: 90, height: 24, color: '#10b981', borderRadius: 8, flipX: true, opacity: 0.8 },
  ];
  if (photoShapes) {
    front.push({ id: 'round', type: 'photo', x: 160, y: 80, width: 90, height: 80, photoShape: 'circle', photoBorderWidth: 3, photoBorderColor: '#111111' });
  }
  return {
    name: 'Fixture',
    dimensions: { width: 350, height: 500 },
    unit: 'px',
    orientation: 'portrait',
    front: { elements: front, bg: '#ffffff' },
    back: {
      elements: [
        { id: 'back_title', type: 'text', x: 20, y: 30, width: 310, height: 40, content: 'If found, return to', fontSize: 20, color: '#ffffff', textAlign: 'center' },
        { id: 'back_name', type: 'text', x: 20, y: 80, width: 310, height: 40, content: 'Holder: {Name}', fontSize: 18, color: '#ffffff', textAlign: 'center' },
        { id: 'back_qr', type: 'qr', x: 115, y: 150, width: 120, height: 120, content: '{Roll}' },
        { id: 'back_barcode', type: 'barcode', x: 40, y: 320, width: 270, height: 70, content: '{Roll}' },
      ],
      bg: 'linear-gradient(135deg, #1e3a8a, #0f766e)',
    },
  };
}

function sampleRecord(photo, i = 0) {
  return { Name: 'Asha Rao', Roll: `STU-${101 + i}`, Class: '5', plix_id: `rec_school_${i}`, recordIndex: i, photoData: { main: photo } };
}

/** The designer's frame around one element view: its box, turn, mirror and opacity. */
function DesignerElement({ el }) {
  return (
    <div style={{ position: 'absolute', left: el.x, top: el.y, width: el.width, height: el.height, opacity: elementOpacity(el) }}>
      <div className="studio-el-container" data-el-id={el.id} style={{ position: 'relative', width: '100%', height: '100%', transform: elementTransform(el), mixBlendMode: el.multiply ? 'multiply' : 'normal' }}>
        <ElementContentView el={el} />
        <PhotoBorderOverlay el={el} />
      </div>
    </div>
  );
}

function DesignerFace({ design }) {
  const { width, height } = design.dimensions;
  return (
    <div id="designer-face" style={{ position: 'relative', width, height, overflow: 'hidden', background: design.front.bg }}>
      {design.front.elements.map((el) => <DesignerElement key={el.id} el={el} />)}
    </div>
  );
}

// Inside the application's page (the benchmark) there is no fixture node: add one.
const host = document.getElementById('fixture') ?? document.body.appendChild(Object.assign(document.createElement('div'), { id: 'fixture' }));
const roots = [];

function mountInto(id, element) {
  const node = document.createElement('div');
  node.id = id;
  node.style.display = 'inline-block';
  node.style.margin = '8px';
  node.style.verticalAlign = 'top';
  host.appendChild(node);
  const root = createRoot(node);
  roots.push(root);
  flushSync(() => root.render(element));
  return node;
}

async function settle(node) {
  await imagesSettled(node);
  await new Promise((resolve) => requestAnimationFrame(() => resolve()));
  await imagesSettled(node);
}

async function loadPixels(dataUrl) {
  const image = new Image();
  image.src = dataUrl;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const ctx = canvas.getContext('2d');
  ctx.drawImage(image, 0, 0);
  return ctx.getImageData(0, 0, canvas.width, canvas.height);
}

function cropRect(img, rect) {
  const x0 = Math.round(rect.x * img.width);
  const y0 = Math.round(rect.y * img.height);
  const w = Math.max(1, Math.round(rect.w * img.width));
  const h = Math.max(1, Math.round(rect.h * img.height));
  return { x0, y0, w, h };
}

const fixture = {
  makePhoto,
  sampleDesign,
  sampleRecord,

  async mountViews() {
    const node = mountInto('views', <DesignerFace design={sampleDesign()} />);
    await settle(node);
    return node.id;
  },

  async mountCard(props) {
    const photo = makePhoto(1200, 900);
    const design = props.design ?? sampleDesign();
    const node = mountInto(props.id, (
      <CardRenderer design={design} record={sampleRecord(photo)} index={0} layout="a4-grid" isFullSize forceHTML {...props} />
    ));
    await settle(node);
    await new Promise((resolve) => setTimeout(resolve, 50));
    await settle(node);
    return node.id;
  },

  async capture(selector, settings) {
    const node = document.querySelector(selector);
    return captureNodeToPng(node, settings);
  },

  async size(dataUrl) {
    const img = await loadPixels(dataUrl);
    return { width: img.width, height: img.height };
  },

  /** Counts of coloured pixels in a rectangle given in fractions of the image. */
  async regionCounts(dataUrl, rect) {
    const img = await loadPixels(dataUrl);
    const { x0, y0, w, h } = cropRect(img, rect);
    const counts = { total: 0, red: 0, green: 0, blue: 0, dark: 0, nonWhite: 0 };
    for (let y = y0; y < y0 + h; y += 1) {
      for (let x = x0; x < x0 + w; x += 1) {
        const i = (y * img.width + x) * 4;
        const [r, g, b] = [img.data[i], img.data[i + 1], img.data[i + 2]];
        counts.total += 1;
        if (r > 150 && g < 90 && b < 90) counts.red += 1;
        if (g > 120 && r < 90 && b < 90) counts.green += 1;
        if (b > 150 && r < 90 && g < 90) counts.blue += 1;
        if (r + g + b < 150) counts.dark += 1;
        if (r + g + b < 750) counts.nonWhite += 1;
      }
    }
    return counts;
  },

  async decodeQr(dataUrl, rect) {
    const img = await loadPixels(dataUrl);
    const { x0, y0, w, h } = cropRect(img, rect);
    const canvas = document.createElement('canvas');
    canvas.width = w + 40;
    canvas.height = h + 40;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.putImageData(img, 20 - x0, 20 - y0, x0, y0, w, h);
    const data = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const code = jsQR(data.data, data.width, data.height);
    return code ? code.data : null;
  },

  /**
   * Renders and captures `n` cards front and back; gives the ms of every side.
   * `ownDocument` captures each card inside a small document of its own.
   */
  async bench({ n = 20, scale = 2, ownDocument = true } = {}) {
    const photo = makePhoto(1200, 1600);
    const design = sampleDesign(false);
    const place = ownDocument ? createCaptureDocument({ width: 600, height: 600 }) : null;
    const container = place ? place.container : mountInto('bench-card', null);
    const root = createRoot(container);
    const times = [];
    let peakHeap = 0;
    const started = performance.now();
    for (let i = 0; i < n; i += 1) {
      const record = sampleRecord(photo, i);
      for (const side of ['front', 'back']) {
        const t0 = performance.now();
        flushSync(() => root.render(
          <CardRenderer design={design} side={side} record={record} index={i} layout="pvc-direct" isFullSize forceHTML />,
        ));
        await imagesSettled(container);
        const png = await captureNodeToPng(container.firstElementChild, { scale, backgroundColor: '#ffffff' });
        if (!png.startsWith('data:image/png')) throw new Error('capture failed');
        times.push(performance.now() - t0);
        if (performance.memory) peakHeap = Math.max(peakHeap, performance.memory.usedJSHeapSize);
      }
    }
    const total = performance.now() - started;
    root.unmount();
    place?.dispose();
    return { times, total, peakHeap };
  },
};

window.plixRender = fixture;
window.plixRenderReady = true;
