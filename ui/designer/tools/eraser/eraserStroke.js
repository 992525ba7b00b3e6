// The eraser stroke: press, moves and release with the eraser tool.
//
// At the press the stroke takes the side's elements as they are; every element
// a move reaches is drawn into a canvas of its own (as the card shows it) and
// the brush stamps into it along the pointer's path, mapped into the element's
// turned and mirrored box; the side's background picture likewise, in card
// coordinates. The working canvases stand on the card in place of what they
// erase while the stroke runs. At the end each touched element becomes a
// picture of its canvas and an erased background a card-sized stretched
// picture, all in one history entry on the side the stroke started on; a
// stroke that touched nothing writes nothing.
//
// Pictures load while the stroke goes on: stamps wait with their canvas until
// it holds its whole picture, so none is lost. A picture that cannot be drawn
// keeps its element (or background) as it was.
import { designPoint } from '../../canvas/designPoint.js';
import { eraserAxisLock } from './eraserAxisLock.js';
import { faceKey } from '../../state/designerDocument.js';
import { gestureStateOf } from '../../state/gestureState.js';
import {
  cardStampPoints, elementStampPoints, erasedBackground, erasedElement,
} from './eraserPath.js';
import { createCanvasPainter } from './eraserPainter.js';

const painters = new WeakMap();
const finishing = new WeakMap();

/**
 * Sets what the strokes of a store draw with (tests give an in-memory one):
 * `prepareElement(element, width, height)` and `prepareBackground(face, side,
 * card)` → promise of a surface or null; `stamp(surface, points, brush)`;
 * `show(surface)`; `encode(surface)` → PNG data URL; `release(surfaces, pictures)`; and
 * optionally `finishing(begins)`, told as each stroke begins and ends writing its pictures.
 */
export function setEraserPainter(store, painter) {
  painters.set(store, painter);
}

function painterOf(store) {
  if (!painters.has(store)) painters.set(store, createCanvasPainter());
  return painters.get(store);
}

/** Resolves once the last stroke of the store has written its pictures and left the card. */
export function eraseStrokeSettled(store) {
  return finishing.get(store) ?? Promise.resolve();
}

function target(record, loader) {
  return {
    record, status: 'idle', surface: null, pending: [], touched: false, ready: null, loader,
  };
}

function latestRecord(store, side, id) {
  return store.getState()[faceKey(side)].elements.find((el) => el.id === id) ?? null;
}

function prepare(stroke, entry) {
  entry.status = 'loading';
  // A stroke still writing its pictures goes first: this one starts from them.
  entry.ready = stroke.after
    .then(() => entry.loader())
    .catch(() => null)
    .then((surface) => {
      if (!surface) {
        entry.status = 'failed';
        entry.pending = [];
        return;
      }
      entry.surface = surface;
      entry.status = 'ready';
      stroke.painter.stamp(surface, entry.pending, stroke.brush);
      entry.pending = [];
      entry.touched = true;
      stroke.painter.show(surface);
    });
}

function addStamps(stroke, entry, points) {
  if (points.length === 0 || entry.status === 'failed') return;
  if (entry.status === 'ready') {
    stroke.painter.stamp(entry.surface, points, stroke.brush);
    entry.touched = true;
    return;
  }
  entry.pending.push(...points);
  if (entry.status === 'idle') prepare(stroke, entry);
}

/** A press with the eraser tool at a design point: the stroke starts and the press itself is stamped. */
export function startEraseStroke(store, point) {
  const g = gestureStateOf(store);
  if (g.eraser) endEraseStroke(store);
  const s = store.getState();
  const side = s.currentSide;
  const face = s[faceKey(side)];
  const card = { width: Number(s.dimensions.width) || 0, height: Number(s.dimensions.height) || 0 };
  const painter = painterOf(store);
  const stroke = {
    side,
    start: { x: point.x, y: point.y },
    last: { x: point.x, y: point.y },
    lock: null,
    brush: { size: s.eraserSize, shape: s.eraserShape, mode: s.eraseMode, edge: s.eraserEdge },
    painter,
    after: eraseStrokeSettled(store),
    entries: [],
    background: null,
  };
  stroke.entries = face.elements.map((el) => target(el, () => {
    // Drawn from the element as the card shows it now (a stroke before may have
    // just erased it), in the box it had at the press.
    const record = latestRecord(store, side, el.id) ?? el;
    return painter.prepareElement(record, Number(el.width) || 0, Number(el.height) || 0);
  }));
  if (face.bgImg) {
    stroke.background = target(null, () => painter.prepareBackground(store.getState()[faceKey(side)], side, card));
  }
  g.eraser = stroke;
  moveEraseStroke(store, point);
}

/** A move of the stroke to a design point (the Shift lock already applied). */
export function moveEraseStroke(store, point) {
  const stroke = gestureStateOf(store).eraser;
  if (!stroke) return;
  const a = stroke.last;
  const b = { x: point.x, y: point.y };
  stroke.last = b;
  const { size } = stroke.brush;
  for (const entry of stroke.entries) addStamps(stroke, entry, elementStampPoints(entry.record, a, b, size));
  if (stroke.background) addStamps(stroke, stroke.background, cardStampPoints(a, b, size));
}

async function encodedPictures(stroke) {
  const pictures = new Map();
  for (const entry of stroke.entries) {
    if (!entry.touched || !entry.surface) continue;
    try {
      pictures.set(entry.record.id, await stroke.painter.encode(entry.surface));
    } catch (error) {
      // A picture the page may not read back (another site's, without leave) keeps its element.
      console.error('Eraser: an element could not be erased:', error);
    }
  }
  let background = null;
  if (stroke.background?.touched && stroke.background.surface) {
    try {
      background = await stroke.painter.encode(stroke.background.surface);
    } catch (error) {
      console.error('Eraser: the background could not be erased:', error);
    }
  }
  return { pictures, background };
}

async function finishStroke(store, stroke) {
  const targets = [...stroke.entries, ...(stroke.background ? [stroke.background] : [])];
  await Promise.all(targets.map((entry) => entry.ready).filter(Boolean));
  const surfaces = targets.map((entry) => entry.surface).filter(Boolean);
  let shown = [];
  try {
    const { pictures, background } = await encodedPictures(stroke);
    const latest = store.getState()[faceKey(stroke.side)].elements;
    let replaced = false;
    const next = latest.map((el) => {
      if (!pictures.has(el.id)) return el;
      replaced = true;
      return erasedElement(el, pictures.get(el.id));
    });
    if (replaced || background !== null) {
      store.history.commit(next, background !== null ? erasedBackground(background) : undefined, stroke.side);
      shown = [...pictures.values(), ...(background !== null ? [background] : [])];
    }
  } finally {
    // The working canvases go whatever happened: the card shows the design again.
    if (surfaces.length > 0) await stroke.painter.release(surfaces, shown);
  }
}

/** The stroke's end (button released, pointer gone from the workspace, focus lost, designer hidden). */
export function endEraseStroke(store) {
  const g = gestureStateOf(store);
  const stroke = g.eraser;
  if (!stroke) return eraseStrokeSettled(store);
  g.eraser = null;
  stroke.painter.finishing?.(true);
  const done = stroke.after.then(() => finishStroke(store, stroke)).catch((error) => {
    console.error('Eraser stroke failed:', error);
  }).finally(() => stroke.painter.finishing?.(false));
  finishing.set(store, done);
  return done;
}

/**
 * A move in the window with the eraser chosen: with Shift held during a stroke
 * the point is held to the stroke's row or column; the outline goes to the
 * point, and with exactly the primary button held the stroke follows it.
 */
export function eraserPointerMove(store, event) {
  const s = store.getState();
  // Over the toolbox or the panels the outline stays hidden (the workspace's leave hid it).
  const outside = typeof event.target?.closest === 'function' && !event.target.closest('.studio-canvas-workspace');
  const point = outside ? null : designPoint(event, s.zoom);
  if (!point) return;
  const stroke = gestureStateOf(store).eraser;
  let at = point;
  if (stroke && event.shiftKey) {
    const locked = eraserAxisLock(stroke.start, point, stroke.lock);
    stroke.lock = locked.lock;
    at = { x: locked.x, y: locked.y };
  } else if (stroke) {
    stroke.lock = null;
  }
  store.setState({ eraserCursor: { x: at.x, y: at.y, visible: true } });
  if (stroke && event.buttons === 1) moveEraseStroke(store, at);
}
