// The eraser's stroke. Not offered yet: the eraser tool draws nothing.
export function startEraseStroke() {}
export function eraserPointerMove() {}
export function endEraseStroke() {}
