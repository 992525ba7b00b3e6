// The print center's source: the session's records, or a folder of finished card images
// chosen from the dataset folders, the directory dialog, the web view's folder input or
// handed over by the root. Holds the source state for the page and the orientation of the
// source's cards.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { dialog } from '../platform/index.js';
import { workingFolder, WORKING_SUBFOLDERS } from '../model/workingFolder.js';
import {
  FolderLoadError,
  folderLoadNotices,
  generatedCardsFolder,
  readCardImageFiles,
  readCardImageFolder,
  releaseFolderPictures,
  scanGeneratedFolders,
} from './cardImageFolder.js';
import { createOrientationProbe } from './sourceOrientation.js';

export const FOLDER_DIALOG_TITLE = 'Select Folder containing Generated Cards';
/** The least time between two updates of the reading progress. */
export const PROGRESS_INTERVAL_MS = 150;

function tell(message) {
  window.alert(message);
}

function errorMessage(error) {
  return error?.message ?? String(error);
}

/**
 * The source state and its operations. `folderInputRef` goes on the page's hidden folder
 * input, whose change calls `readBrowserFolderSelection`.
 */
export function usePrintSource({ data, design, initialFolder = '', onClearFolder }) {
  const [folderRecords, setFolderRecords] = useState(null);
  const [folderLabel, setFolderLabel] = useState(() => initialFolder || '');
  const [datasetFolders, setDatasetFolders] = useState([]);
  const [detectedOrientation, setDetectedOrientation] = useState(null);
  const [forceHTML, setForceHTML] = useState(true);
  const [refreshKey, setRefreshKey] = useState(0);
  const [progress, setProgress] = useState(null);
  const folderInputRef = useRef(null);
  // Every folder load and every clearing takes the next number; only the latest may change the source.
  const latestChoice = useRef(0);
  const mounted = useRef(true);
  const clearCallback = useRef(onClearFolder);
  clearCallback.current = onClearFolder;

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      latestChoice.current += 1;
    };
  }, []);

  // The pictures of a folder are let go when another source takes its place or the page is left.
  useEffect(() => () => releaseFolderPictures(folderRecords), [folderRecords]);

  const runLoad = useCallback(async (read) => {
    latestChoice.current += 1;
    const choice = latestChoice.current;
    const isLatest = () => mounted.current && choice === latestChoice.current;
    setProgress(null);
    let result;
    let shown = 0;
    try {
      result = await read((done, total) => {
        // A few updates a second: drawing the page for every one of thousands of files would
        // slow the reading down.
        const now = Date.now();
        if (!isLatest() || (now - shown < PROGRESS_INTERVAL_MS && done < total)) return;
        shown = now;
        setProgress({ done, total });
      });
    } catch (error) {
      if (!isLatest()) return false;
      setProgress(null);
      tell(error instanceof FolderLoadError ? error.message : `Error reading folder: ${errorMessage(error)}`);
      return false;
    }
    if (!isLatest()) {
      releaseFolderPictures(result.records);
      return false;
    }
    setProgress(null);
    setFolderRecords(result.records);
    setFolderLabel(result.label);
    setForceHTML(false);
    for (const notice of folderLoadNotices(result)) tell(notice);
    return true;
  }, []);

  const loadGeneratedCardsFolder = useCallback(
    (path) => runLoad((onProgress) => readCardImageFolder(path, { onProgress })),
    [runLoad],
  );

  const readBrowserFolderSelection = useCallback(
    (files) => runLoad((onProgress) => readCardImageFiles(files, { onProgress })),
    [runLoad],
  );

  const clearFolderSource = useCallback(() => {
    latestChoice.current += 1;
    setProgress(null);
    setFolderRecords(null);
    setDetectedOrientation(null);
    setFolderLabel('');
    setForceHTML(true);
    setRefreshKey((key) => key + 1);
    clearCallback.current?.();
  }, []);

  const openGeneratedFolderByName = useCallback(async (name) => {
    if (!name) {
      clearFolderSource();
      return false;
    }
    let path;
    try {
      path = await workingFolder(WORKING_SUBFOLDERS.generatedCards, name);
    } catch (error) {
      tell(`Could not open folder: ${errorMessage(error)}`);
      return false;
    }
    return loadGeneratedCardsFolder(path);
  }, [clearFolderSource, loadGeneratedCardsFolder]);

  const pickGeneratedCardsFolder = useCallback(async () => {
    let picked = null;
    try {
      let defaultPath;
      try {
        defaultPath = await generatedCardsFolder();
      } catch {
        defaultPath = undefined; // the dialog then starts where the system chooses
      }
      picked = await dialog.open({ directory: true, multiple: false, defaultPath, title: FOLDER_DIALOG_TITLE });
    } catch (error) {
      console.warn('Webhost open dialog error:', error);
    }
    if (typeof picked === 'string' && picked !== '') return loadGeneratedCardsFolder(picked);
    if (mounted.current) folderInputRef.current?.click();
    return false;
  }, [loadGeneratedCardsFolder]);

  // A folder handed over by the root is opened on every visit, and again when it changes.
  useEffect(() => {
    if (!initialFolder) return;
    setFolderLabel(initialFolder);
    loadGeneratedCardsFolder(initialFolder);
  }, [initialFolder, loadGeneratedCardsFolder]);

  useEffect(() => {
    let active = true;
    scanGeneratedFolders().then((names) => {
      if (active) setDatasetFolders(names);
    });
    return () => {
      active = false;
    };
  }, []);

  // While a folder is loaded its records are the ones printed, even when none could be read.
  const activeRecords = useMemo(() => folderRecords ?? (Array.isArray(data) ? data : []), [folderRecords, data]);

  const detectSourceOrientation = useMemo(() => createOrientationProbe({
    onOrientation: (value) => {
      if (mounted.current) setDetectedOrientation(value);
    },
  }), []);
  const designRef = useRef(design);
  designRef.current = design;
  const orientation = design && typeof design === 'object' ? design.orientation : undefined;
  const width = design && typeof design === 'object' ? design.dimensions?.width : undefined;
  const height = design && typeof design === 'object' ? design.dimensions?.height : undefined;
  useEffect(() => {
    detectSourceOrientation(activeRecords, designRef.current);
  }, [detectSourceOrientation, activeRecords, orientation, width, height]);
  useEffect(() => () => detectSourceOrientation.cancel(), [detectSourceOrientation]);

  return {
    folderRecords,
    folderLabel,
    datasetFolders,
    detectedOrientation,
    forceHTML,
    setForceHTML,
    refreshKey,
    setRefreshKey,
    progress,
    activeRecords,
    isFolderMode: folderRecords !== null,
    folderInputRef,
    loadGeneratedCardsFolder,
    openGeneratedFolderByName,
    pickGeneratedCardsFolder,
    readBrowserFolderSelection,
    clearFolderSource,
  };
}
