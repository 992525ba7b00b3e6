// The eraser's canvases: an element or the side's background drawn as the card
// canvas shows it (one canvas pixel per design pixel, the element's unturned,
// unmirrored box), and the brush stamped into them.
//
// Pictures and plain-coloured boxes are drawn here directly; every other
// element (text, QR code, barcode, table, placeholders, gradients, outlines)
// is its view copied into a small capture document of its own and captured
// there, so the erased picture holds its wrapping, modules and fills exactly.
import { captureNodeToCanvas } from '../../../model/captureNodeToPng.js';
import { createCaptureDocument, imagesSettled } from '../../../model/captureDocument.js';
import { faceBackground } from '../../../model/cardBackground.js';
import {
  isImagePlaceholder, isSignaturePicture, numberOrDefault, shapeStyle,
} from '../../../model/cardElement.js';
import { isGradient } from '../../../model/colors.js';
import { curvedPolygonPath, roundedPolygonPath } from '../../../model/shapeGeometry.js';
import { backgroundPlacement } from './eraserPath.js';

export const SOFT_EDGE_STOPS = Object.freeze([[0, 'rgba(0,0,0,1)'], [0.65, 'rgba(0,0,0,0.85)'], [1, 'rgba(0,0,0,0)']]);

const PICTURE_PREFIXES = ['data:image', 'blob:', 'http', '.'];

/** True when an element's content is the address of a picture. */
export function isPictureAddress(content) {
  return typeof content === 'string' && PICTURE_PREFIXES.some((p) => content.startsWith(p));
}

/** Loads a picture; addresses other than data URLs are fetched anonymously with cross-origin access. */
export function loadPicture(src) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    if (!src.startsWith('data:')) img.crossOrigin = 'anonymous';
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('picture could not be loaded'));
    img.src = src;
  });
}

/** A canvas of w × h pixels (at least 1 × 1) with high-quality smoothing. */
export function makeCanvas(width, height, doc = document) {
  const canvas = doc.createElement('canvas');
  canvas.width = Math.max(1, Math.round(width));
  canvas.height = Math.max(1, Math.round(height));
  const ctx = canvas.getContext('2d');
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  return { canvas, ctx };
}

/**
 * One stamp of the brush at (x, y) of a canvas: `brush` is { size, shape, mode,
 * edge }. Mode "inner" removes what lies under the stamp by its alpha; "outer"
 * keeps only that and clears the rest of the canvas.
 */
export function stampBrush(ctx, x, y, brush) {
  const r = brush.size / 2;
  ctx.save();
  ctx.globalCompositeOperation = brush.mode === 'outer' ? 'destination-in' : 'destination-out';
  if (brush.shape === 'rect') {
    ctx.fillStyle = 'rgba(0,0,0,1)';
    ctx.fillRect(x - r, y - r, 2 * r, 2 * r);
  } else {
    const radius = Math.max(1, r);
    if (brush.edge === 'hard') {
      ctx.fillStyle = 'rgba(0,0,0,1)';
    } else {
      const gradient = ctx.createRadialGradient(x, y, 0, x, y, radius);
      for (const [at, colour] of SOFT_EDGE_STOPS) gradient.addColorStop(at, colour);
      ctx.fillStyle = gradient;
    }
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, Math.PI * 2);
    ctx.fill();
  }
  ctx.restore();
}

function roundedBox(ctx, w, h, radius) {
  ctx.beginPath();
  if (radius > 0 && typeof ctx.roundRect === 'function') ctx.roundRect(0, 0, w, h, radius);
  else ctx.rect(0, 0, w, h);
}

/** A reshaped outline (points and curves), as the view cuts the element's content by it, or null. */
function outlineClip(el) {
  if (!(Array.isArray(el.points) && el.points.length > 0)) return null;
  const radius = numberOrDefault(el.cornerRadius, 0, true);
  return new Path2D(radius > 0
    ? roundedPolygonPath(el.points, radius, el.width, el.height)
    : curvedPolygonPath(el.points, el.curves, el.width, el.height));
}

function drawPicture(ctx, el, img, w, h) {
  ctx.save();
  roundedBox(ctx, w, h, numberOrDefault(el.borderRadius, 0, true));
  ctx.clip();
  if (el.type === 'signature') {
    // The signature view fits its picture inside the box, centred.
    const s = Math.min(w / img.naturalWidth, h / img.naturalHeight);
    const dw = img.naturalWidth * s;
    const dh = img.naturalHeight * s;
    ctx.drawImage(img, (w - dw) / 2, (h - dh) / 2, dw, dh);
  } else {
    // The image view stretches its picture over the whole box.
    ctx.drawImage(img, 0, 0, w, h);
  }
  ctx.restore();
}

/** The card's own decoded picture of the element, when it shows `src` whole: no second decode at the press. */
function shownPicture(viewNode, src) {
  // Only the page's own pictures: one from another site is fetched anew with leave to read it back.
  if (!src.startsWith('data:') && !src.startsWith('blob:')) return null;
  const img = viewNode?.querySelector?.('img');
  if (!img || img.getAttribute('src') !== src || !img.complete || !(img.naturalWidth > 0)) return null;
  return img;
}

function directKind(el) {
  if (el.type === 'image' && !isImagePlaceholder(el) && isPictureAddress(el.content)) return 'picture';
  if (el.type === 'signature' && isSignaturePicture(el.content)) return 'picture';
  if (el.type === 'shape' && !(Array.isArray(el.points) && el.points.length > 0)) {
    const { shapeType, color } = shapeStyle(el);
    if (!isGradient(color) && (shapeType === 'rect' || shapeType === 'circle')) return 'box';
  }
  return null;
}

let captureRoom = null;

/**
 * A rule's text with its relative url(…) made absolute against its own sheet: copied into the
 * capture document, a font file named beside the sheet would otherwise be looked for beside the
 * page, and the text drawn in a fallback font.
 */
export function withAbsoluteUrls(cssText, base) {
  return cssText.replace(/url\((['"]?)([^'")]+)\1\)/g, (whole, quote, url) => {
    if (/^(data|blob):/i.test(url)) return whole;
    try {
      return `url("${new URL(url, base).href}")`;
    } catch {
      return whole;
    }
  });
}

/** The capture document the eraser copies element views into, with the page's styles. */
function captureDocument() {
  if (captureRoom && captureRoom.frame.isConnected) return captureRoom;
  captureRoom = createCaptureDocument({ width: 1200, height: 1200 });
  const rules = [];
  for (const sheet of document.styleSheets) {
    try {
      const base = sheet.href ?? document.baseURI;
      for (const rule of sheet.cssRules) rules.push(withAbsoluteUrls(rule.cssText, base));
    } catch {
      // A sheet from another origin cannot be read: its rules stay out.
    }
  }
  const style = captureRoom.document.createElement('style');
  style.textContent = rules.join('\n');
  captureRoom.document.head.appendChild(style);
  return captureRoom;
}

const INHERITED = ['font-family', 'font-size', 'font-weight', 'font-style', 'line-height', 'color', 'letter-spacing'];

let captureQueue = Promise.resolve();

/** The element's view copied into the capture document and captured at w × h; one capture at a time. */
function captureView(viewNode, w, h) {
  const run = captureQueue.then(() => captureViewNow(viewNode, w, h));
  captureQueue = run.catch(() => {});
  return run;
}

async function captureViewNow(viewNode, w, h) {
  const room = captureDocument();
  const holder = room.document.createElement('div');
  const seen = getComputedStyle(viewNode);
  holder.style.cssText = `position:relative;width:${w}px;height:${h}px;overflow:hidden;`;
  for (const name of INHERITED) holder.style.setProperty(name, seen.getPropertyValue(name));
  for (const child of viewNode.children) {
    if (child.getAttribute('data-html2canvas-ignore') === 'true' || child.hasAttribute('data-eraser-preview')) continue;
    holder.appendChild(room.document.importNode(child, true));
  }
  room.container.replaceChildren(holder);
  try {
    await imagesSettled(holder);
    void holder.offsetWidth; // lays the copy out, so the fonts it uses start loading
    await room.document.fonts?.ready;
    return await captureNodeToCanvas(holder, { scale: 1, backgroundColor: null, width: w, height: h });
  } finally {
    holder.remove();
  }
}

/**
 * Draws one element's picture, as the card canvas shows it, into a canvas of
 * `width` × `height`. `viewNode`: the element's container on the card canvas
 * (needed for elements drawn through a capture). Resolves to true when drawn,
 * false when its picture could not be had (the element is then left alone).
 */
export async function rasterizeElement(element, ctx, width, height, { viewNode = null } = {}) {
  const el = element ?? {};
  const w = ctx.canvas.width;
  const h = ctx.canvas.height;
  const kind = directKind(el);
  try {
    if (kind === 'picture') {
      const img = shownPicture(viewNode, el.content) ?? await loadPicture(el.content);
      ctx.clearRect(0, 0, w, h);
      drawPicture(ctx, el, img, width, height);
    } else if (kind === 'box') {
      const { shapeType, color, borderRadius } = shapeStyle(el);
      ctx.clearRect(0, 0, w, h);
      ctx.fillStyle = color;
      if (shapeType === 'circle') {
        ctx.beginPath();
        ctx.ellipse(width / 2, height / 2, width / 2, height / 2, 0, 0, Math.PI * 2);
      } else {
        roundedBox(ctx, width, height, borderRadius);
      }
      ctx.fill();
    } else {
      if (!viewNode) return false;
      const shot = await captureView(viewNode, w, h);
      if (!shot) return false;
      ctx.clearRect(0, 0, w, h);
      ctx.drawImage(shot, 0, 0, w, h, 0, 0, w, h);
      shot.width = 0;
      shot.height = 0;
    }
  } catch {
    return false;
  }
  // A capture is cut by the view's own clip path already (a shaped photo's frame
  // outline stays whole); a picture drawn here is cut by the element's outline.
  const clip = kind === 'picture' ? outlineClip(el) : null;
  if (clip) {
    ctx.save();
    ctx.globalCompositeOperation = 'destination-in';
    ctx.fillStyle = '#000000';
    ctx.fill(clip);
    ctx.restore();
  }
  return true;
}

/**
 * Draws the side's background picture into a card-sized canvas as the card
 * canvas shows it: its fit, scale, offset and turn. Resolves to true when
 * drawn, false when the picture could not be loaded.
 */
export async function rasterizeBackground(face, side, card, ctx) {
  const background = faceBackground(face, side, null);
  if (!background.bgImg) return false;
  let img;
  try {
    img = await loadPicture(background.bgImg);
  } catch {
    return false;
  }
  const p = backgroundPlacement(background, card, { width: img.naturalWidth, height: img.naturalHeight });
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  ctx.save();
  ctx.translate(p.centerX, p.centerY);
  ctx.rotate((p.rotation * Math.PI) / 180);
  ctx.translate(-p.boxWidth / 2, -p.boxHeight / 2);
  ctx.beginPath();
  ctx.rect(0, 0, p.boxWidth, p.boxHeight);
  ctx.clip();
  ctx.drawImage(img, p.drawX, p.drawY, p.drawWidth, p.drawHeight);
  ctx.restore();
  return true;
}
