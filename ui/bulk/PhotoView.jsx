// The "AI Photo Import" view of the import page: the photo zone, the processing block and
// the gallery of processed photos.
import { memo, useEffect, useRef, useState } from 'react';
import { useDropzone } from 'react-dropzone';
import { Check, CircleAlert, Scan, Scissors, Sparkles, Trash2 } from 'lucide-react';
import { PHOTO_STATUS, PHOTO_ZONE_ACCEPT } from './photoImport.js';

// A school's batch brings thousands of photos: the gallery draws this many cards, and as many
// more each time its end comes within reach of the visible area, so that a finished batch
// appears at once and the page stays responsive while the user scrolls.
export const GALLERY_PAGE_SIZE = 60;
const GALLERY_REACH = '800px';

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

export default function PhotoView({ onDropPhotos, processing, progress, gallery, onClearGallery, onAdjust }) {
  const { marker, drawn } = useDrawnCount(gallery.length);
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
          <div className="import-gallery">
            {gallery.slice(0, drawn).map((photo, index) => <PhotoCard key={`${index}:${photo.id}`} photo={photo} onAdjust={onAdjust} />)}
          </div>
          {drawn < gallery.length && <div ref={marker} className="import-gallery-more" aria-hidden="true" />}
        </section>
      )}
    </div>
  );
}
