// The "Smart Import Center" page: spreadsheets become the root's records, dropped photos
// become face-centred portraits in the gallery, and saved spreadsheets reload with their photos.
import { useCallback, useEffect, useRef, useState } from 'react';
import { AnimatePresence, motion } from 'framer-motion';
import { Camera, FileSpreadsheet } from 'lucide-react';
import { askYesNo } from '../../shell/askYesNo.js';
import { SpreadsheetReadError } from './spreadsheetFiles.js';
import { readSpreadsheetFile } from './spreadsheetReader.js';
import {
  copySpreadsheetToDataFolder, listSavedDataFiles, readSavedDataFile, readSavedPhotos, SavedFileMissingError,
} from './savedDataFiles.js';
import {
  importPhotoBatch, PAGE_PICTURE_KEYS, PHOTO_STATUS, releasePhotoUrls, releaseReplacedPhotoUrls, renderAdjustedPhoto,
  saveAdjustedPhoto,
} from './photoImport.js';
import SpreadsheetView from './SpreadsheetView.jsx';
import PhotoView from './PhotoView.jsx';
import PhotoAdjustDialog from './PhotoAdjustDialog.jsx';
import './ImportCenter.css';

// A first worksheet without a single row gives nothing to import; the user is told so rather
// than left wondering whether the drop was seen.
function noRowsText(fileName) {
  return `"${fileName}" has no rows.`;
}

function unreadableSpreadsheetText(fileName, error) {
  return error instanceof SpreadsheetReadError
    ? error.message
    : `"${fileName}" could not be read: ${error?.message ?? error}`;
}

// The gallery last handed to the root. The root keeps it when the page is left; the first
// change of the gallery on the next visit replaces the root's list, and with it the pictures
// the old list still held (the in-memory photos that could not be saved) are given back.
let photosHeldByRoot = [];

export default function ImportCenter({ onDataLoaded, onPhotosLoaded }) {
  const [view, setView] = useState('excel');
  const [previewRecords, setPreviewRecords] = useState([]);
  const [headerRow, setHeaderRow] = useState([]);
  const [headerKeys, setHeaderKeys] = useState([]);
  const [sheetName, setSheetName] = useState('');
  const [savedToDataFolder, setSavedToDataFolder] = useState(false);
  const [savedDataFiles, setSavedDataFiles] = useState([]);
  const [selectedSavedFile, setSelectedSavedFile] = useState('');
  const [gallery, setGallery] = useState([]);
  const [processing, setProcessing] = useState(false);
  // Photos finished and photos dropped, over every batch under way.
  const [progress, setProgress] = useState({ done: 0, total: 0 });
  const [adjustingId, setAdjustingId] = useState(null);

  // Batches and background writes finish after other changes; they read the latest values here.
  const sheetNameRef = useRef('');
  const galleryRef = useRef([]);

  const changeSheetName = useCallback((name) => {
    sheetNameRef.current = name;
    setSheetName(name);
  }, []);

  // Every change of the gallery goes through here, and gives back the pictures that neither
  // the page nor the root holds any longer. A page already left (a batch that ended late)
  // gives back only its own.
  const leftRef = useRef(false);
  const changeGallery = useCallback((makeNext) => {
    const before = galleryRef.current;
    const next = makeNext(before);
    galleryRef.current = next;
    setGallery(next);
    let replaced = before;
    if (onPhotosLoaded) {
      if (!leftRef.current) replaced = [...before, ...photosHeldByRoot];
      photosHeldByRoot = next;
      onPhotosLoaded(next);
    }
    releaseReplacedPhotoUrls(replaced, next);
  }, [onPhotosLoaded]);

  // Leaving the page gives back the pictures only the page shows; the root keeps the photos,
  // and the in-memory ones their `preview`. A batch that ends after that does the same.
  useEffect(() => {
    leftRef.current = false;
    return () => {
      leftRef.current = true;
      releasePhotoUrls(galleryRef.current, PAGE_PICTURE_KEYS);
    };
  }, []);

  useEffect(() => {
    let shown = true;
    listSavedDataFiles()
      .then((names) => { if (shown) setSavedDataFiles(names); })
      .catch((error) => console.warn('Could not scan saved data files:', error));
    return () => { shown = false; };
  }, []);

  const showRecords = useCallback((result) => {
    setHeaderRow(result.header);
    setHeaderKeys(result.keys);
    setPreviewRecords(result.records);
    onDataLoaded?.(result.records);
  }, [onDataLoaded]);

  const importSpreadsheet = useCallback((files) => {
    const file = files[0];
    if (!file) return;
    changeSheetName(file.name);
    setSavedToDataFolder(false);
    const bytes = file.arrayBuffer().then((buffer) => new Uint8Array(buffer));

    bytes
      .then((data) => readSpreadsheetFile(data, file.name))
      .then((result) => {
        if (result) showRecords(result);
        else window.alert(noRowsText(file.name));
      })
      .catch((error) => {
        // The records already loaded stay as they were; the user learns which file and why.
        console.error('Spreadsheet import failed:', error);
        window.alert(unreadableSpreadsheetText(file.name, error));
      });

    copySpreadsheetToDataFolder(file.name, () => bytes).then((path) => {
      if (path) setSavedToDataFolder(true);
    });
  }, [changeSheetName, showRecords]);

  const loadSavedDataFile = useCallback(async (name) => {
    if (!name) {
      setSelectedSavedFile('');
      return;
    }
    try {
      let data;
      try {
        data = await readSavedDataFile(name);
      } catch (error) {
        if (!(error instanceof SavedFileMissingError)) throw error;
        window.alert(error.message);
        return;
      }
      const result = await readSpreadsheetFile(data, name);
      if (!result) {
        window.alert(noRowsText(name));
        return;
      }
      showRecords(result);
      changeSheetName(name);
      setSelectedSavedFile(name);
      setSavedToDataFolder(true);

      const photos = await readSavedPhotos(name);
      if (photos) changeGallery(() => photos);
    } catch (error) {
      console.error('Error loading saved school file:', error);
      window.alert(`Error loading file: ${error?.message ?? error}`);
    }
  }, [changeGallery, changeSheetName, showRecords]);

  const resetData = useCallback(() => {
    setPreviewRecords([]);
    changeSheetName('');
  }, [changeSheetName]);

  const batchesRef = useRef({ done: 0, total: 0, running: 0 });

  const autoCropPhoto = useCallback(async (files) => {
    if (files.length === 0) return;
    const batches = batchesRef.current;
    if (batches.running === 0) {
      batches.done = 0;
      batches.total = 0;
    }
    batches.running += 1;
    batches.total += files.length;
    setProgress({ done: batches.done, total: batches.total });
    setProcessing(true);
    try {
      const { assets, failed } = await importPhotoBatch(files, {
        sheetName: sheetNameRef.current,
        onProgress: () => {
          batches.done += 1;
          setProgress({ done: batches.done, total: batches.total });
        },
      });
      changeGallery((current) => [...current, ...assets]);
      if (leftRef.current) releasePhotoUrls(assets, PAGE_PICTURE_KEYS);
      if (failed.length > 0) {
        window.alert(`These files could not be read as photos and were skipped: ${failed.join(', ')}`);
      }
    } finally {
      batches.running -= 1;
      setProcessing(false);
    }
  }, [changeGallery]);

  const clearGallery = useCallback(async () => {
    if (!(await askYesNo('Clear all processed photos?'))) return;
    changeGallery(() => []);
  }, [changeGallery]);

  const applyPhotoAdjustment = useCallback(async (adjustment) => {
    const photo = galleryRef.current.find((p) => p.id === adjustingId);
    if (!photo) return;
    let rendered;
    try {
      rendered = await renderAdjustedPhoto(photo, adjustment);
    } catch (error) {
      console.error('Photo adjust failed:', error);
      window.alert(`"${photo.name}" could not be adjusted: ${error?.message ?? error}`);
      return;
    }
    // Until the adjusted photo is on disk, the page holds it; once written, its path does.
    const adjusted = {
      preview: URL.createObjectURL(rendered.jpeg),
      thumbnail: URL.createObjectURL(rendered.thumbnail),
      status: PHOTO_STATUS.detected,
    };
    changeGallery((current) => current.map((p) => (p.id === photo.id ? { ...p, ...adjusted } : p)));
    setAdjustingId(null);

    saveAdjustedPhoto(photo, rendered.jpeg, { sheetName: sheetNameRef.current })
      .then((path) => {
        changeGallery((current) => current.map((p) => (p.id === photo.id && p.preview === adjusted.preview
          ? { ...p, savedPath: path, preview: null }
          : p)));
      })
      .catch((error) => console.warn('Disk save during adjust:', error));
  }, [adjustingId, changeGallery]);

  const adjustingPhoto = gallery.find((p) => p.id === adjustingId) ?? null;

  return (
    <motion.div
      className="import-center"
      initial={{ opacity: 0, y: 10 }}
      animate={{ opacity: 1, y: 0 }}
    >
      <header className="import-head">
        <div className="import-head-icon"><FileSpreadsheet size={26} /></div>
        <div>
          <h1>Smart Import Center</h1>
          <p>Streamline your workflow with automated data ingestion and AI-powered photo processing.</p>
        </div>
      </header>

      <div className="import-switcher" role="tablist">
        <button type="button" role="tab" aria-selected={view === 'excel'} className={view === 'excel' ? 'active' : ''} onClick={() => setView('excel')}>
          <FileSpreadsheet size={18} /> Excel Data
        </button>
        <button type="button" role="tab" aria-selected={view === 'photo'} className={view === 'photo' ? 'active' : ''} onClick={() => setView('photo')}>
          <Camera size={18} /> AI Photo Import
        </button>
      </div>

      <AnimatePresence mode="wait">
        <motion.div
          key={view}
          initial={{ opacity: 0, scale: 0.98 }}
          animate={{ opacity: 1, scale: 1 }}
          exit={{ opacity: 0, scale: 0.98, transition: { duration: 0.2 } }}
        >
          {view === 'excel' ? (
            <SpreadsheetView
              savedDataFiles={savedDataFiles}
              selectedSavedFile={selectedSavedFile}
              onSelectSavedFile={loadSavedDataFile}
              sheetName={sheetName}
              savedToDataFolder={savedToDataFolder}
              onDropSpreadsheet={importSpreadsheet}
              headerRow={headerRow}
              headerKeys={headerKeys}
              records={previewRecords}
              onResetData={resetData}
            />
          ) : (
            <PhotoView
              onDropPhotos={autoCropPhoto}
              processing={processing}
              progress={progress}
              gallery={gallery}
              onClearGallery={clearGallery}
              onAdjust={setAdjustingId}
            />
          )}
        </motion.div>
      </AnimatePresence>

      {adjustingPhoto && (
        <PhotoAdjustDialog
          key={adjustingPhoto.id}
          photo={adjustingPhoto}
          onCancel={() => setAdjustingId(null)}
          onApply={applyPhotoAdjustment}
        />
      )}
    </motion.div>
  );
}
