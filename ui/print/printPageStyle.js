// The page style that goes with every print job: edge to edge, exact colours on white, no scroll
// bars, one page element per printed page, slot badges and "no-print" nodes hidden.

/** The style text for a sheet geometry (its `pageSize` and `pageAlignment`). */
export function printPageStyle({ pageSize, pageAlignment }) {
  const rules = [
    `@page { size: ${pageSize}; margin: 0mm; }`,
    '::-webkit-scrollbar { display: none !important; width: 0 !important; height: 0 !important; }',
    'html { margin: 0; padding: 0; background: white !important; height: 100% !important; }',
    'body { margin: 0; padding: 0; background: white !important; background-color: white !important; -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; text-rendering: optimizeLegibility !important; -webkit-font-smoothing: antialiased !important; scrollbar-width: none !important; overflow: hidden !important; height: 100% !important; }',
    '.printable-root { display: flex !important; flex-direction: column !important; background: white !important; background-color: white !important; -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; scrollbar-width: none !important; margin: 0 !important; padding: 0 !important; }',
    `.print-page { width: 210mm !important; height: 297mm !important; max-width: 100% !important; max-height: 100vh !important; overflow: hidden !important; display: flex !important; flex-direction: column !important; align-items: center !important; justify-content: ${pageAlignment} !important; box-sizing: border-box !important; scrollbar-width: none !important; background: white !important; margin: 0 auto !important; padding: 0 !important; border: none !important; page-break-inside: avoid !important; break-inside: avoid !important; }`,
    '* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; text-rendering: optimizeLegibility !important; scrollbar-width: none !important; }',
    '.no-print, .slot-number-badge { display: none !important; }',
    'img { image-rendering: high-quality !important; }',
  ];
  return `\n${rules.map((rule) => `    ${rule}`).join('\n')}\n  `;
}

/** The document title of a print job: "PLIX_ID_PRINT_FRONT_" or "PLIX_ID_PRINT_BACK_" and the layout id. */
export function printDocumentTitle(side, layout) {
  return `${side === 'back' ? 'PLIX_ID_PRINT_BACK_' : 'PLIX_ID_PRINT_FRONT_'}${layout}`;
}
