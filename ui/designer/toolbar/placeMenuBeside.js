// Where a pop-up opened from a toolbox item goes: beside the item, lifted when
// it would run past the bottom of the window.

/** `rect`: the item's on-screen { top, bottom, right }; `height`: the menu's. */
export function placeMenuBeside(rect, height, windowHeight) {
  const left = rect.right + 10;
  const space = windowHeight - rect.top;
  const top = space < height && rect.bottom > space ? Math.max(10, rect.bottom - height) : rect.top;
  return { left, top };
}
