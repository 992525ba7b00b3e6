// RecordPhotoView: a record's photo inside a photo element's frame on print-scale
// cards: fitted on a canvas when the element's settings ask for it, otherwise the
// photo as it is, and "NO PHOTO" when there is none.
import { useContext, useEffect, useState } from 'react';
import { numberOrDefault } from './cardElement.js';
import { CardStyleContext } from './cardStyleSheet.js';
import { needsPhotoProcessing, photoProcessingSettings } from './photoFitting.js';
import { processPhotoImage } from './processPhotoImage.js';

export default function RecordPhotoView({ photoUrl, el }) {
  const [processed, setProcessed] = useState({ source: null, result: null });
  const [failed, setFailed] = useState(null);
  const styled = useContext(CardStyleContext);
  const e = el || {};
  const {
    photoShape, photoScale, photoX, photoY, width, height, photoBorderWidth, photoBorderColor, borderRadius,
  } = e;
  const needed = needsPhotoProcessing(photoUrl, {
    photoShape, photoScale, photoX, photoY, photoBorderWidth, borderRadius,
  });

  useEffect(() => {
    if (!needed) return undefined;
    let current = true; // cleared by the next run or the removal of the view
    const s = photoProcessingSettings({
      photoShape, photoScale, photoX, photoY, width, height, photoBorderColor, borderRadius,
    });
    const key = JSON.stringify([photoUrl, s]);
    processPhotoImage(photoUrl, s.width, s.height, s.shape, s.zoom, s.shiftX, s.shiftY, 0, s.borderColor, s.cornerRadius)
      .then((result) => {
        if (current) setProcessed({ source: key, result });
      });
    return () => {
      current = false;
    };
  }, [needed, photoUrl, photoShape, photoScale, photoX, photoY, width, height, photoBorderWidth, photoBorderColor,
    borderRadius]);

  const key = needed ? JSON.stringify([photoUrl, photoProcessingSettings({
    photoShape, photoScale, photoX, photoY, width, height, photoBorderColor, borderRadius,
  })]) : null;
  const shown = needed && processed.source === key ? processed.result : photoUrl;

  if (!photoUrl && !shown) {
    return (
      <div
        {...styled({
          width: '100%',
          height: '100%',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          background: '#f1f5f9',
          color: '#94a3b8',
          fontSize: '9px',
          fontWeight: 'bold',
        })}
      >
        NO PHOTO
      </div>
    );
  }
  const src = shown || photoUrl;
  return (
    <img
      src={src}
      alt=""
      data-record-photo=""
      onError={() => setFailed(src)}
      {...styled({
        width: '100%',
        height: '100%',
        objectFit: 'cover',
        objectPosition: 'top center',
        borderRadius: `${numberOrDefault(borderRadius, 0, true)}px`,
        display: failed === src ? 'none' : 'block',
      })}
    />
  );
}
