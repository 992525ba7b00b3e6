// PNG export of the card sides.

/** Captures and saves the chosen side(s) as PNG images. */
export async function exportCardPng() {}
