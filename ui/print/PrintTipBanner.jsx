// The light-blue tip above the sheets: how many cards and pages, and how they will print.

export default function PrintTipBanner({ cardCount, pageCount, printSides, previewSide }) {
  const both = printSides === 'both';
  return (
    <div className="pdf-tip-banner">
      <span>💡 </span>
      <b>{`Tip for batch printing (${cardCount} cards / ${pageCount} pages):`}</b>
      {' Mode: '}
      <b>{both ? 'Double-Sided (Manual Duplex)' : `Single-Sided (${String(previewSide).toUpperCase()})`}</b>
      {'. Click '}
      <b>{both ? 'Start Double-Sided Print' : 'Start Print'}</b>
      {' to begin printing or save as exact PDF!'}
    </div>
  );
}
