// BarcodePicture: the barcode of a print-scale card as one picture filling its box
// (barcodePicture.js). Looks as BarcodeView does; a value CODE128 cannot encode keeps
// what was shown before and writes "Barcode error:" to the console.
import { useEffect, useState } from 'react';
import { barcodePicture } from './barcodePicture.js';

/** `width` and `height`: the box the barcode fills, CSS pixels. */
export default function BarcodePicture({
  value, width, height, barWidth, barHeight,
}) {
  const picture = barcodePicture(value, {
    barWidth, barHeight, width, height,
  });
  const [lastShown, setLastShown] = useState(null);
  if (picture.src && picture.src !== lastShown) setLastShown(picture.src);
  useEffect(() => {
    if (picture.error) console.error('Barcode error:', picture.error);
  }, [picture]);
  const src = picture.src ?? lastShown;
  if (!src) return null;
  return <img src={src} alt="" data-barcode="" style={{ width: '100%', height: '100%', display: 'block' }} />;
}
