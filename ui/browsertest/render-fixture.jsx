// Fixture page of the card-rendering browser tests and benchmark: one design with every
// element type, drawn as the designer's element views and through CardRenderer filled
// from a record, plus helpers that capture and inspect the result inside the page.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import jsQR from 'jsqr';
import CardRenderer from '../model/CardRenderer.jsx';
import ElementContentView from '../model/ElementContentView.jsx';
import PhotoBorderOverlay from '../model/PhotoBorderOverlay.jsx';
import {
  canvasToPng, captureNodeToCanvas, captureNodeToPng, captureNodesToPngs,
} from '../model/captureNodeToPng.js';
import { cardGeometry } from '../model/cardSize.js';
import { createCaptureDocument, imagesSettled } from '../model/captureDocument.js';
import { decodedPhoto } from '../model/decodedPhoto.js';
import { elementOpacity, elementTransform } from '../model/cardElement.js';

/**
 * A test photo drawn on a canvas: left quarter red, middle half green, right quarter
 * blue; a `variant` above 0 draws a small mark of its own so each photo differs.
 */
function makePhoto(width, height, type = 'image/jpeg', variant = 0) {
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
  if (variant > 0) {
    ctx.fillStyle = `rgb(${variant % 256}, 255, ${(variant * 7) % 256})`;
    ctx.fillRect(width / 2 - 20, height / 2 - 20, 40, 40);
  }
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

  /** Decodes one photo at several sizes: which answers are the same picture, and their pixel sizes. */
  async decodeAtSizes() {
    const photo = makePhoto(1200, 1600);
    const size = ({ picture }) => [picture.width, picture.height];
    const small = await decodedPhoto(photo, 240, 300);
    const smallAgain = await decodedPhoto(photo, 240, 300);
    const larger = await decodedPhoto(photo, 600, 600);
    const beyond = await decodedPhoto(photo, 2400, 100);
    const failed = await decodedPhoto('data:image/png;base64,AAAA', 10, 10).then(() => 'loaded', () => 'rejected');
    return {
      sameForSameSize: small === smallAgain,
      otherForOtherSize: small !== larger,
      small: size(small),
      larger: size(larger),
      beyond: size(beyond),
      photoSize: [small.photoWidth, small.photoHeight],
      failed,
    };
  },

  /**
   * As `bench`, with the front and back of each card side by side in the capture
   * document and captured together; each side's time is half the card's.
   */
  async benchPaired({
    n = 20, scale = 2, design = sampleDesign(false), distinctPhotos = false, keep = false,
  } = {}) {
    const photos = Array.from({ length: distinctPhotos ? n : 1 }, (_, i) => makePhoto(1200, 1600, 'image/jpeg', i));
    const { boxPx } = cardGeometry({ design, side: 'front', layout: 'pvc-direct' });
    const w = Math.ceil(boxPx.width);
    const h = Math.ceil(boxPx.height);
    const place = createCaptureDocument({ width: 2 * w + 40, height: h + 20 });
    const root = createRoot(place.container);
    const times = [];
    const phases = { build: [], capture: [], encode: [] };
    const kept = [];
    let peakHeap = 0;
    const started = performance.now();
    for (let i = 0; i < n; i += 1) {
      const record = sampleRecord(photos[i % photos.length], i);
      const t0 = performance.now();
      flushSync(() => root.render(
        <div style={{ position: 'relative', width: 2 * w + 8, height: h }}>
          {['front', 'back'].map((side, k) => (
            <div key={side} data-side-slot={side} style={{ position: 'absolute', left: k * (w + 8), top: 0 }}>
              <CardRenderer design={design} side={side} record={record} index={i} layout="pvc-direct" isFullSize forceHTML />
            </div>
          ))}
        </div>,
      ));
      await imagesSettled(place.container);
      const t1 = performance.now();
      const pair = place.container.firstElementChild;
      const sides = Array.from(pair.children, (slot) => slot.firstElementChild);
      const pngs = await captureNodesToPngs(pair, sides, { scale, backgroundColor: '#ffffff' });
      if (!pngs.every((png) => png.startsWith('data:image/png'))) throw new Error('capture failed');
      if (keep && i === 0) kept.push(...pngs);
      const t2 = performance.now();
      times.push((t2 - t0) / 2, (t2 - t0) / 2);
      phases.build.push((t1 - t0) / 2, (t1 - t0) / 2);
      phases.capture.push((t2 - t1) / 2, (t2 - t1) / 2);
      phases.encode.push(0, 0);
      if (performance.memory) peakHeap = Math.max(peakHeap, performance.memory.usedJSHeapSize);
    }
    const total = performance.now() - started;
    root.unmount();
    place.dispose();
    return { times, phases, total, peakHeap, kept };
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
   * `ownDocument` captures each card inside a small document of its own;
   * `distinctPhotos` gives every record a photo of its own, as a real list has.
   * `keep` gives back the PNGs of the first card too.
   */
  async bench({
    n = 20, scale = 2, ownDocument = true, design = sampleDesign(false), distinctPhotos = false, keep = false,
  } = {}) {
    const photos = Array.from({ length: distinctPhotos ? n : 1 }, (_, i) => makePhoto(1200, 1600, 'image/jpeg', i));
    const kept = [];
    const place = ownDocument ? createCaptureDocument({ width: 600, height: 600 }) : null;
    const container = place ? place.container : mountInto('bench-card', null);
    const root = createRoot(container);
    const times = [];
    const phases = { build: [], capture: [], encode: [] };
    let peakHeap = 0;
    const started = performance.now();
    for (let i = 0; i < n; i += 1) {
      const record = sampleRecord(photos[i % photos.length], i);
      for (const side of ['front', 'back']) {
        const t0 = performance.now();
        flushSync(() => root.render(
          <CardRenderer design={design} side={side} record={record} index={i} layout="pvc-direct" isFullSize forceHTML />,
        ));
        await imagesSettled(container);
        const t1 = performance.now();
        const canvas = await captureNodeToCanvas(container.firstElementChild, { scale, backgroundColor: '#ffffff' });
        const t2 = performance.now();
        const png = canvasToPng(canvas);
        if (!png.startsWith('data:image/png')) throw new Error('capture failed');
        if (keep && i === 0) kept.push(png);
        const t3 = performance.now();
        times.push(t3 - t0);
        phases.build.push(t1 - t0);
        phases.capture.push(t2 - t1);
        phases.encode.push(t3 - t2);
        if (performance.memory) peakHeap = Math.max(peakHeap, performance.memory.usedJSHeapSize);
      }
    }
    const total = performance.now() - started;
    root.unmount();
    place?.dispose();
    return { times, phases, total, peakHeap, kept };
  },
};

window.plixRender = fixture;
window.plixRenderReady = true;
