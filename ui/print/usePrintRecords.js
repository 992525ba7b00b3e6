// The print center's prepared records: prepared again whenever the active records, the design or
// the photo lookup (photos, field map, folder label) change, and only the newest run kept. A
// change of copies alone reuses the last run's photos.
import { useEffect, useMemo, useState } from 'react';
import { createFindRecordPhoto, PRINT_VARIANT } from '../model/recordPhoto.js';
import { preparePrintRecords, withCopies } from './expandPrintRecords.js';
import { withoutSrgbProfileUrl } from './srgbPhotoUrl.js';

// Stable stand-ins for absent lists: a new empty list on each render would count as new photos
// and start the preparation again after every render.
const NO_PHOTOS = Object.freeze([]);
const NO_FIELDS = Object.freeze({});

/**
 * The list of `PrintRecord`s for `records` (the active records), `design` and the applied
 * `copies`; empty until the first run has finished, the previous list kept while a later run is
 * busy. `findRecordPhoto` replaces the print center's own lookup (tests and benchmarks).
 */
export function usePrintRecords({
  records, design, copies = 1, photos = NO_PHOTOS, fieldMap = NO_FIELDS, folderLabel = '', findRecordPhoto,
}) {
  const lookup = useMemo(() => {
    const find = findRecordPhoto ?? createFindRecordPhoto({ variant: PRINT_VARIANT, photos, fieldMap, folderSource: folderLabel });
    // Each photo's sRGB profile is turned off once here, for every card and copy that shows it.
    return async (...query) => withoutSrgbProfileUrl(await find(...query));
  }, [findRecordPhoto, photos, fieldMap, folderLabel]);
  const [prepared, setPrepared] = useState(null);

  useEffect(() => {
    let current = true; // a run overtaken by newer inputs, or by leaving the page, is dropped
    preparePrintRecords(records, design, lookup, () => !current).then((list) => {
      if (current && list) setPrepared(list);
    });
    return () => {
      current = false;
    };
  }, [records, design, lookup]);

  return useMemo(() => (prepared ? withCopies(prepared, copies) : []), [prepared, copies]);
}
