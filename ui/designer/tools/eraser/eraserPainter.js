// What an eraser stroke does with canvases on the page: it draws each element it
// reaches (and the side's background picture) into a canvas of its own, shows
// that canvas on the card in place of the element's view while the stroke runs
// (so a move costs one stamp, not a PNG), encodes each picture once at the end
// and takes the canvases away once the card shows the stored pictures.
import { faceBackground } from '../../../model/cardBackground.js';
import {
  makeCanvas, rasterizeBackground, rasterizeElement, stampBrush,
} from './eraserCanvas.js';

const PREVIEW_ATTRIBUTE = 'data-eraser-preview';
// On the card while a stroke is still writing its pictures: the one mark of a stroke's end.
const FINISHING_ATTRIBUTE = 'data-eraser-finishing';

function cardCanvas(doc) {
  return doc.querySelector('.card-studio-canvas');
}

function elementView(doc, id) {
  const canvas = cardCanvas(doc);
  if (!canvas) return null;
  for (const node of canvas.querySelectorAll('[data-el-id]')) {
    if (node.getAttribute('data-el-id') === String(id)) return node;
  }
  return null;
}

const nextFrame = () => new Promise((resolve) => { requestAnimationFrame(() => resolve()); });

export function createCanvasPainter(doc = document) {
  let strokesFinishing = 0;

  function hide(surface, node) {
    surface.hidden.push([node, node.style.getPropertyValue('visibility'), node.style.getPropertyPriority('visibility')]);
    node.style.setProperty('visibility', 'hidden', 'important');
  }

  function place(surface, host, covered) {
    const { canvas } = surface;
    canvas.setAttribute(PREVIEW_ATTRIBUTE, '');
    Object.assign(canvas.style, {
      position: 'absolute', left: '0', top: '0', width: '100%', height: '100%', pointerEvents: 'none', display: 'block',
    });
    for (const node of covered) hide(surface, node);
    host.appendChild(canvas);
  }

  return {
    /** A canvas of the element's box holding its picture, or null when it cannot be drawn. */
    async prepareElement(element, width, height) {
      const surface = { ...makeCanvas(width, height, doc), kind: 'element', id: element.id, hidden: [] };
      const ok = await rasterizeElement(element, surface.ctx, width, height, { viewNode: elementView(doc, element.id) });
      return ok ? surface : null;
    },
    /** A card-sized canvas holding the side's background picture as shown, or null. */
    async prepareBackground(face, side, card) {
      if (!faceBackground(face, side, null).bgImg) return null;
      const surface = { ...makeCanvas(card.width, card.height, doc), kind: 'background', hidden: [] };
      return (await rasterizeBackground(face, side, card, surface.ctx)) ? surface : null;
    },
    stamp(surface, points, brush) {
      for (const p of points) stampBrush(surface.ctx, p.x, p.y, brush);
    },
    /** Counts a stroke that begins (true) or ends (false) writing its pictures; the card carries the mark meanwhile. */
    finishing(begins) {
      strokesFinishing = Math.max(0, strokesFinishing + (begins ? 1 : -1));
      const card = cardCanvas(doc);
      if (!card) return;
      if (strokesFinishing > 0) card.setAttribute(FINISHING_ATTRIBUTE, '');
      else card.removeAttribute(FINISHING_ATTRIBUTE);
    },
    /** Puts the working canvas on the card in place of what it stands for. */
    show(surface) {
      if (surface.canvas.isConnected) return;
      if (surface.kind === 'background') {
        const layer = cardCanvas(doc)?.querySelector('.card-bg-image-layer');
        if (layer) place(surface, layer, [...layer.querySelectorAll('img')]);
        return;
      }
      const view = elementView(doc, surface.id);
      if (!view) return;
      const covered = [...view.children].filter((n) => n.hasAttribute('data-el-content') || n.hasAttribute('data-photo-border'));
      place(surface, view, covered);
    },
    /** The picture of a working canvas as a PNG data URL (throws when the page may not read it). */
    encode(surface) {
      return surface.canvas.toDataURL('image/png');
    },
    /**
     * Takes the working canvases away once the stored pictures (`pictures`, PNG
     * data URLs) are decoded and the card has drawn them, so nothing blinks.
     */
    async release(surfaces, pictures = []) {
      await Promise.all(pictures.map((src) => {
        const img = new Image();
        img.src = src;
        return img.decode().catch(() => {});
      }));
      await nextFrame();
      await nextFrame();
      for (const surface of surfaces) {
        surface.canvas.remove();
        for (const [node, value, priority] of surface.hidden.reverse()) {
          if (value === '') node.style.removeProperty('visibility');
          else node.style.setProperty('visibility', value, priority);
        }
        surface.hidden = [];
        surface.canvas.width = 0;
        surface.canvas.height = 0;
      }
    },
  };
}
