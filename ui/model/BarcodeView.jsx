// BarcodeView: a CODE128 barcode drawn by JsBarcode into an SVG that fills its box.
import { useEffect, useRef } from 'react';
import JsBarcode from 'jsbarcode';
import { barcodeContent } from './cardElement.js';

/** Bar settings of the designer canvas; print and the generator's preview use 1.5 and 30. */
export const DESIGNER_BAR_SETTINGS = Object.freeze({ barWidth: 2, barHeight: 40 });
export const PRINT_BAR_SETTINGS = Object.freeze({ barWidth: 1.5, barHeight: 30 });

export default function BarcodeView({
  value, width, height, barWidth = DESIGNER_BAR_SETTINGS.barWidth, barHeight = DESIGNER_BAR_SETTINGS.barHeight,
}) {
  const svgRef = useRef(null);
  useEffect(() => {
    if (!svgRef.current) return;
    try {
      JsBarcode(svgRef.current, barcodeContent(value), {
        format: 'CODE128',
        width: barWidth,
        height: barHeight,
        displayValue: false,
        margin: 0,
      });
    } catch (error) {
      // A value CODE128 cannot encode keeps what the SVG showed before; the rest of the card is drawn.
      console.error('Barcode error:', error);
    }
  }, [value, width, height, barWidth, barHeight]);
  return <svg ref={svgRef} data-barcode="" style={{ width: '100%', height: '100%', display: 'block' }} />;
}
