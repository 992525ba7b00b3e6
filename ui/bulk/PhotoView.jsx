// The "AI Photo Import" view of the import page: the photo zone, the processing block and
// the gallery of processed photos.
import { useDropzone } from 'react-dropzone';
import { Check, CircleAlert, Scan, Scissors, Sparkles, Trash2 } from 'lucide-react';
import { PHOTO_STATUS, PHOTO_ZONE_ACCEPT } from './photoImport.js';

function PhotoCard({ photo, onAdjust }) {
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
}

export default function PhotoView({ onDropPhotos, processing, progress, gallery, onClearGallery, onAdjust }) {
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
            {gallery.map((photo, index) => <PhotoCard key={`${index}:${photo.id}`} photo={photo} onAdjust={onAdjust} />)}
          </div>
        </section>
      )}
    </div>
  );
}
