// The column of preview sheets in one of three views: one side per sheet, front and back
// side by side, or each sheet as a card turned over in 3D.

function SheetPill({ children }) {
  return <div className="sheet-pill">{children}</div>;
}

function StandardSheet({ page, pageCount, previewSide, renderSheetPreview }) {
  return (
    <div className="sheet-block">
      <div className="sheet-caption">{`SHEET ${page + 1} OF ${pageCount} (${previewSide.toUpperCase()} SIDE)`}</div>
      {renderSheetPreview(page, previewSide)}
    </div>
  );
}

function CompareSheet({ page, pageCount, renderSheetPreview }) {
  return (
    <div className="sheet-block">
      <SheetPill>
        {`📄 SHEET ${page + 1} OF ${pageCount}`} • 🟢 Left: Front Side • 🟣 Right: Back Side (Mirrored Alignment)
      </SheetPill>
      <div className="compare-row">
        <div className="compare-side">
          <div className="compare-label" style={{ color: '#00e699' }}>FRONT SIDE</div>
          {renderSheetPreview(page, 'front')}
        </div>
        <div className="compare-side">
          <div className="compare-label" style={{ color: '#a78bfa' }}>BACK SIDE (MATCHING MIRRORED)</div>
          {renderSheetPreview(page, 'back')}
        </div>
      </div>
    </div>
  );
}

function FlipSheet({ page, pageCount, isSheetFlipped, onFlip, renderSheetPreview }) {
  return (
    <div className="sheet-block">
      <SheetPill>
        {`📄 SHEET ${page + 1} OF ${pageCount}`} •{' '}
        <span style={{ color: isSheetFlipped ? '#a78bfa' : '#00e699' }}>
          {`Currently Showing: ${isSheetFlipped ? '🟣 BACK SIDE' : '🟢 FRONT SIDE'} (Click Sheet or Button to Flip)`}
        </span>
      </SheetPill>
      <div className="flip-stage" title="Click to Flip Sheet" onClick={onFlip}>
        <div className={isSheetFlipped ? 'flip-card flipped' : 'flip-card'} data-flipped={isSheetFlipped}>
          <div className="flip-face flip-front">{renderSheetPreview(page, 'front')}</div>
          <div className="flip-face flip-back">{renderSheetPreview(page, 'back')}</div>
        </div>
      </div>
    </div>
  );
}

export default function SheetPreviews({
  pageCount, viewMode, previewSide, isSheetFlipped, onFlip, previewZoom, renderSheetPreview,
}) {
  const pages = Array.from({ length: Math.max(1, pageCount) }, (_, page) => page);
  return (
    <div className="sheet-container">
      <div className="sheets-zoom-container" style={{ transform: `scale(${previewZoom})` }}>
        {pages.map((page) => {
          if (viewMode === 'compare') {
            return <CompareSheet key={page} page={page} pageCount={pageCount} renderSheetPreview={renderSheetPreview} />;
          }
          if (viewMode === 'flip3d') {
            return (
              <FlipSheet
                key={page}
                page={page}
                pageCount={pageCount}
                isSheetFlipped={isSheetFlipped}
                onFlip={onFlip}
                renderSheetPreview={renderSheetPreview}
              />
            );
          }
          return (
            <StandardSheet key={page} page={page} pageCount={pageCount} previewSide={previewSide} renderSheetPreview={renderSheetPreview} />
          );
        })}
      </div>
    </div>
  );
}
