// The store's view manager: zoom, panning and the menus' screen positions.
// None of these is part of the design; they make no history entry.
import { clampZoom, zoomIn, zoomOut } from '../canvas/zoomSteps.js';

export function createViewManager(store) {
  return {
    setZoom: (zoom) => store.setState({ zoom: clampZoom(zoom) }),
    zoomIn: () => store.setState((s) => ({ zoom: zoomIn(s.zoom) })),
    zoomOut: () => store.setState((s) => ({ zoom: zoomOut(s.zoom) })),
    setPanning: (isPanning) => store.setState({ isPanning: Boolean(isPanning) }),
    panBy: (dx, dy) => store.setState((s) => ({ panOffset: { x: s.panOffset.x + dx, y: s.panOffset.y + dy } })),
    /** Opens one pop-up ("grid", "eraser", "shape", "photo") at a screen position. */
    openMenu: (name, position) => store.setState({ [`${name}MenuOpen`]: true, [`${name}MenuPosition`]: position }),
    closeMenu: (name) => store.setState({ [`${name}MenuOpen`]: false }),
  };
}
