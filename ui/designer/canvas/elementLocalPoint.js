// A design point as a point of an element's own box, in percent of its width
// and height: turned back by the element's rotation about its centre and
// mirrored back, so the spot under the pointer is found whatever the element's
// rotation and mirroring.

export function elementLocalPoint(element, designPoint) {
  const width = Number(element.width) || 0;
  const height = Number(element.height) || 0;
  const cx = (Number(element.x) || 0) + width / 2;
  const cy = (Number(element.y) || 0) + height / 2;
  const angle = (-(Number(element.rotation) || 0) * Math.PI) / 180;
  const dx = designPoint.x - cx;
  const dy = designPoint.y - cy;
  let x = dx * Math.cos(angle) - dy * Math.sin(angle) + width / 2;
  let y = dx * Math.sin(angle) + dy * Math.cos(angle) + height / 2;
  if (element.flipX) x = width - x;
  if (element.flipY) y = height - y;
  return { x: width ? (x / width) * 100 : 0, y: height ? (y / height) * 100 : 0 };
}
