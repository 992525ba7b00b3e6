// The manual crop dialog's settings and what they mean on the 1200 by 1600 output: the
// 270 by 360 preview frame is the output at 0.225, so an offset in preview pixels moves the
// photo 1200 / 270 times as far on the output.
import { OUTPUT_HEIGHT, OUTPUT_WIDTH } from './faceCrop.js';

export const PREVIEW_WIDTH = 270;
export const PREVIEW_HEIGHT = 360;
export const PREVIEW_TO_OUTPUT = OUTPUT_WIDTH / PREVIEW_WIDTH;
export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 3;
export const ZOOM_STEP = 0.1;
export const ZOOM_SLIDER_STEP = 0.05;

export const INITIAL_ADJUSTMENT = Object.freeze({ zoom: 1, rotation: 0, offset: Object.freeze({ x: 0, y: 0 }) });

const twoDecimals = (value) => Math.round(value * 100) / 100;

export const zoomOut = (zoom) => Math.max(MIN_ZOOM, twoDecimals(zoom - ZOOM_STEP));
export const zoomIn = (zoom) => Math.min(MAX_ZOOM, twoDecimals(zoom + ZOOM_STEP));
export const zoomPercent = (zoom) => `${Math.round(zoom * 100)}%`;

// JavaScript's remainder keeps the sign: turning left from 0 gives -90, -180, -270, 0.
export const rotateLeft = (rotation) => (rotation - 90) % 360;
export const rotateRight = (rotation) => (rotation + 90) % 360;

// The drawn size of a w by h photo on the output at `zoom`: it covers the output's height
// when wider than 3 : 4, else its width.
export function adjustedDrawSize(w, h, zoom) {
  const ratio = w / h;
  if (ratio > OUTPUT_WIDTH / OUTPUT_HEIGHT) {
    const height = OUTPUT_HEIGHT * zoom;
    return { width: height * ratio, height };
  }
  const width = OUTPUT_WIDTH * zoom;
  return { width, height: width / ratio };
}

// The centre of the drawn photo on the output for an offset in preview pixels.
export function adjustedCentre(offset) {
  return {
    x: OUTPUT_WIDTH / 2 + offset.x * PREVIEW_TO_OUTPUT,
    y: OUTPUT_HEIGHT / 2 + offset.y * PREVIEW_TO_OUTPUT,
  };
}
