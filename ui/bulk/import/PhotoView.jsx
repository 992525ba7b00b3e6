// The "AI Photo Import" view of the import page: the photo zone, the processing block and
// the gallery of processed photos.
import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useDropzone } from 'react-dropzone';
import { Check, CircleAlert, Scan, Scissors, Sparkles, Trash2 } from 'lucide-react';
import { PHOTO_STATUS, PHOTO_ZONE_ACCEPT } from './photoImport.js';

// A school's batch brings thousands of photos: the gallery draws this many cards, and as many
// more each time its end comes within reach of the visible area, so that a finished batch
// appears at once and the page stays responsive while the user scrolls.
export const GALLERY_PAGE_SIZE = 60;
const GALLERY_REACH = '800px';
// Of the drawn cards, only the rows near the visible part of the window are in the page: a
// gallery scrolled through thousands of photos keeps a few dozen thumbnails decoded, not all.
// This many rows above and below the visible ones stay drawn, so a scroll shows no gap.
export const GALLERY_ROWS_AROUND = 2;
// The gap between the gallery's cards (.import-gallery in ImportCenter.css).
const GALLERY_GAP = 20;

// A card changes only with its photo; the progress count of a later batch redraws none.
const PhotoCard = memo(function PhotoCard({ photo, onAdjust }) {
  const detected = photo.status === PHOTO_STATUS.detected;
  return (
    <div className="import-photo-card" data-photo-name={photo.name}>
      <div className="import-photo-frame">
        {(photo.thumbnail || photo.preview) && (
          <img src={photo.thumbnail || photo.preview} alt="face" loading="lazy" decoding="async" />
        )}
        <div className="import-photo-sweep" />
        <span className={`import-status-chip ${detected ? 'detected' : 'centered'}`}>
          {detected ? <><Check size={12} /> DETECTED</> : <><CircleAlert size={12} /> CENTERED</>}
        </span>
      </div>
      <dl className="import-photo-rows">
        <div><dt>FILENAME</dt><dd title={photo.name}>{photo.name}</dd></div>
        <div><dt>ID MATCH</dt><dd className="import-id-match">{photo.idMatched}</dd></div>
        <div>
          <dt>SAVED</dt>
          {photo.savedPath
            ? <dd className="import-saved-disk" title={photo.savedPath}>✓ Disk</dd>
            : <dd className="import-saved-memory">⚠ Memory only</dd>}
        </div>
      </dl>
      <button type="button" className="import-adjust-button" onClick={() => onAdjust(photo.id)}>
        <Scissors size={14} /> Adjust
      </button>
    </div>
  );
});

// How many of the gallery's cards are drawn: a page at first, then a page more whenever the
// marker after the last drawn card comes near the visible area. Where the web view cannot tell
// (no IntersectionObserver), every card is drawn.
function useDrawnCount(total) {
  const marker = useRef(null);
  const [drawn, setDrawn] = useState(GALLERY_PAGE_SIZE);
  const watching = typeof IntersectionObserver !== 'undefined';
  // A cleared gallery starts again from one page.
  if (total === 0 && drawn !== GALLERY_PAGE_SIZE) setDrawn(GALLERY_PAGE_SIZE);

  useEffect(() => {
    if (!watching || drawn >= total || !marker.current) return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setDrawn((count) => count + GALLERY_PAGE_SIZE);
    }, { rootMargin: GALLERY_REACH });
    observer.observe(marker.current);
    return () => observer.disconnect();
  }, [watching, drawn, total]);

  return { marker, drawn: watching ? Math.min(drawn, total) : total };
}

// The gallery grid's columns as laid out (the computed track list, "226px 226px 226px"), or
// 0 where the web view gives none: then every drawn card stays in the page.
function laidOutColumns(grid) {
  const tracks = getComputedStyle(grid).gridTemplateColumns.trim().split(/\s+/);
  return tracks.every((track) => /^[\d.]+px$/.test(track)) ? tracks.length : 0;
}

// Which of the `drawn` cards are in the page: whole rows from GALLERY_ROWS_AROUND above the
// visible part of the window to as many below it, with the height of the rows left out kept as
// the grid's padding, so that the page's length and the scroll bar stay as they were.
// Measured again on every scroll and resize, at most once a frame.
function useRowsInView(grid, drawn) {
  const [rows, setRows] = useState(null);
  useLayoutEffect(() => {
    const element = grid.current;
    if (!element || drawn === 0) return undefined;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const columns = laidOutColumns(element);
      const card = element.querySelector('.import-photo-card');
      const rowHeight = card ? card.getBoundingClientRect().height + GALLERY_GAP : 0;
      if (!columns || rowHeight <= GALLERY_GAP) {
        setRows(null);
        return;
      }
      const top = element.getBoundingClientRect().top;
      const lastRow = Math.ceil(drawn / columns) - 1;
      const firstShown = Math.min(lastRow, Math.max(0, Math.floor(-top / rowHeight) - GALLERY_ROWS_AROUND));
      const lastShown = Math.min(lastRow, Math.max(firstShown, Math.ceil((window.innerHeight - top) / rowHeight) - 1 + GALLERY_ROWS_AROUND));
      setRows((before) => (before && before.first === firstShown * columns && before.columns === columns
        && before.last === Math.min(drawn, (lastShown + 1) * columns) && before.rowHeight === rowHeight
        ? before
        : {
          first: firstShown * columns,
          last: Math.min(drawn, (lastShown + 1) * columns),
          columns,
          rowHeight,
          above: firstShown * rowHeight,
          below: (lastRow - lastShown) * rowHeight,
        }));
    };
    const later = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    window.addEventListener('scroll', later, { capture: true, passive: true });
    window.addEventListener('resize', later);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('scroll', later, { capture: true });
      window.removeEventListener('resize', later);
    };
  }, [grid, drawn]);
  return rows && rows.last <= drawn ? rows : { first: 0, last: drawn, above: 0, below: 0 };
}

export default function PhotoView({ onDropPhotos, processing, progress, gallery, onClearGallery, onAdjust }) {
  const { marker, drawn } = useDrawnCount(gallery.length);
  const grid = useRef(null);
  const inView = useRowsInView(grid, drawn);
  const { getRootProps, getInputProps, isDragActive } = useDropzone({
    accept: PHOTO_ZONE_ACCEPT,
    multiple: true,
    onDrop: (accepted) => onDropPhotos(accepted),
  });

  return (
    <div className="import-view">
      <div {...getRootProps({ className: `import-dropzone import-photo-zone${isDragActive ? ' drag-active' : ''}`, 'data-zone': 'photos' })}>
        <input {...getInputProps()} />
        <div className="import-zone-ring import-zone-ring-pink"><Sparkles size={30} /></div>
        <h2>AI-Powered Face Import</h2>
        <p>Upload bulk photos. We&apos;ll auto-detect, crop, and optimize faces.</p>
        <span className="import-ai-badge"><Scan size={14} /> AI ENABLED</span>
      </div>

      {processing && (
        <div className="import-processing" role="status">
          <div className="import-spinner" />
          <p>AI is processing your images...</p>
          {progress?.total > 0 && (
            <p className="import-progress-count">{progress.done} / {progress.total}</p>
          )}
          <div
            className="import-progress"
            role="progressbar"
            aria-valuemin={0}
            aria-valuemax={progress?.total ?? 0}
            aria-valuenow={progress?.done ?? 0}
          >
            <div className="import-progress-fill" style={progress?.total > 0 ? { width: `${(100 * progress.done) / progress.total}%`, animation: 'none' } : undefined} />
          </div>
        </div>
      )}

      {gallery.length > 0 && (
        <section className="import-gallery-section">
          <div className="import-section-head">
            <span className="import-count">{gallery.length}</span>
            <h3>Processed Assets</h3>
            <button type="button" className="import-danger-button" onClick={onClearGallery}>
              <Trash2 size={16} /> Clear Gallery
            </button>
          </div>
          <div
            ref={grid}
            className="import-gallery"
            style={inView.above || inView.below ? { paddingTop: inView.above, paddingBottom: inView.below } : undefined}
          >
            {gallery.slice(inView.first, inView.last).map((photo, at) => (
              <PhotoCard key={`${inView.first + at}:${photo.id}`} photo={photo} onAdjust={onAdjust} />
            ))}
          </div>
          {drawn < gallery.length && <div ref={marker} className="import-gallery-more" aria-hidden="true" />}
        </section>
      )}
    </div>
  );
}
