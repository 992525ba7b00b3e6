// The root of the application: it owns every list that more than one page needs, runs the
// start-up work, keeps the card designer mounted for the whole run and shows the active tab.
// Pages never call one another; each gets its slice of state and reports back by callbacks.
import { Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import Dashboard from './Dashboard.jsx';
import HeaderBar from './HeaderBar.jsx';
import Sidebar from './Sidebar.jsx';
import TabErrorBoundary from './TabErrorBoundary.jsx';
import {
  BulkGenerator,
  CardDesigner,
  FolderManager,
  ImportCenter,
  PrintCenter,
  SettingsPage,
  UpdateDialog,
  UserManualViewer,
  preloadWhenIdle,
} from './lazyPages.js';
import { APP_VERSION } from './appVersion.js';
import { designAfterReport } from './designReports.js';
import { NO_REMOVED_COLUMNS } from './removedColumns.js';
import { DEFAULT_STORE_URL, STORE_URL_KEY, readSetting } from './serverSettings.js';
import { DEFAULT_TAB, pageOfTab, rescansTemplatesOnEntry } from './tabs.js';
import { loadShellServices } from './shellServices.js';

// The designer reports every edit; the design is written only after a pause of this length.
export const DESIGN_WRITE_DELAY_MS = 500;
// Components that measure themselves lay out again after a tab change.
export const RESIZE_AFTER_TAB_CHANGE_MS = 50;

const DESIGNER_SHOWN_STYLE = { position: 'relative', visibility: 'visible', zIndex: 1, pointerEvents: 'auto', height: '100%' };
const DESIGNER_HIDDEN_STYLE = {
  position: 'absolute',
  top: 0,
  left: 0,
  width: '100%',
  height: '100%',
  visibility: 'hidden',
  zIndex: -1,
  pointerEvents: 'none',
};

export default function AppShell() {
  const [activeTab, setActiveTab] = useState(DEFAULT_TAB);
  const [printFolder, setPrintFolder] = useState('');
  const [isSidebarOpen, setIsSidebarOpen] = useState(false);
  const [defaultTemplates, setDefaultTemplates] = useState([]);
  const [isManualOpen, setIsManualOpen] = useState(false);
  const [storeUrl] = useState(() => readSetting(STORE_URL_KEY) ?? DEFAULT_STORE_URL);
  const [updateInfo, setUpdateInfo] = useState(null);
  const [updateProgress, setUpdateProgress] = useState(null);
  const [updateDone, setUpdateDone] = useState(false);
  const [updateError, setUpdateError] = useState(null);
  const [serverTemplates, setServerTemplates] = useState([]);
  // The template catalogue, server client and update check, loaded right after the first paint.
  const [services, setServices] = useState(null);
  const [records, setRecords] = useState([]);
  const [design, setDesign] = useState(null);
  const [designerKey, setDesignerKey] = useState(0);
  const [photos, setPhotos] = useState([]);
  const [fieldMap, setFieldMap] = useState({});
  const [customFields, setCustomFields] = useState([]);
  // Columns whose placed field the user removed; a new sheet starts without any.
  const [removedColumns, setRemovedColumns] = useState(NO_REMOVED_COLUMNS);
  const [selectedTemplate, setSelectedTemplate] = useState('current');
  const [bulkOrientation, setBulkOrientation] = useState('portrait');
  const [savedTemplates, setSavedTemplates] = useState([]);
  // Nothing is written before the stored project state has been read back.
  const [isRestored, setIsRestored] = useState(false);

  const mounted = useRef(false);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // The designer is built right after the first paint (at once when its tab is asked for first)
  // and kept for the whole run; the likely next pages load while the program is idle. The start-up
  // work waits for the designer's first report (or for its loading to fail), so that a restored
  // design still replaces the designer's default one, as when the designer was built first.
  const [isDesignerBuilt, setIsDesignerBuilt] = useState(false);
  const [designerFirstReport] = useState(() => {
    let settle;
    const reported = new Promise((resolve) => {
      settle = resolve;
    });
    return { reported, settle };
  });
  // The design the root last handed the designer itself (restored, opened, or none).
  const handedInDesign = useRef(null);
  const handDesign = useCallback((next) => {
    handedInDesign.current = next ?? null;
    setDesign(next);
  }, []);
  const takeDesignerReport = useCallback(
    (next, takenDesign) => {
      setDesign((current) => designAfterReport(current, handedInDesign.current, next, takenDesign));
      designerFirstReport.settle();
    },
    [designerFirstReport],
  );
  useEffect(() => {
    let stopPreloading = () => {};
    const frame = window.requestAnimationFrame(() => {
      CardDesigner.preload().catch(() => designerFirstReport.settle());
      setIsDesignerBuilt(true);
      stopPreloading = preloadWhenIdle();
    });
    return () => {
      window.cancelAnimationFrame(frame);
      stopPreloading();
    };
  }, [designerFirstReport]);

  const refreshSavedTemplates = useCallback(async () => {
    try {
      const { templateCatalogue } = await loadShellServices();
      const list = await templateCatalogue.listSavedTemplates();
      if (mounted.current && Array.isArray(list)) setSavedTemplates(list);
    } catch (error) {
      console.error('Template scan failed:', error);
    }
  }, []);

  const syncServerTemplates = useCallback(async () => {
    try {
      const { templateServer } = await loadShellServices();
      const list = (await templateServer.fetchServerTemplates(storeUrl)).map(templateServer.normalizeServerTemplate);
      if (mounted.current) setServerTemplates(list);
      return list;
    } catch (error) {
      console.error('Server template sync failed:', error);
      return [];
    }
  }, [storeUrl]);

  // Starts the check at once when the services are at hand (the start-up order relies on it).
  const checkWith = useCallback(async ({ updateCheck }, manual) => {
    try {
      const offer = await updateCheck.checkForUpdate({ appVersion: APP_VERSION, manual });
      if (offer && mounted.current) setUpdateInfo(offer);
    } catch (error) {
      console.error('Update check failed:', error);
    }
  }, []);
  const runUpdateCheck = useCallback(
    (manual) => loadShellServices().then((loaded) => checkWith(loaded, manual)),
    [checkWith],
  );

  // Start-up work, in order, once the services it needs have loaded (right after the first paint).
  useEffect(() => {
    let active = true;
    let restoreAlert = () => {};
    Promise.all([loadShellServices(), designerFirstReport.reported])
      .then(([loaded]) => {
        if (!active) return;
        setServices(loaded);
        restoreAlert = loaded.startupWork.runStartupWork(loaded, {
          isActive: () => active,
          isMounted: () => mounted.current,
          setServerTemplates,
          setDefaultTemplates,
          setSavedTemplates,
          checkForUpdate: () => checkWith(loaded, false),
          restore: (restored) => {
            setRecords(restored.records);
            handDesign(restored.design);
            setPhotos(restored.photos);
            setFieldMap(restored.fieldMap);
            setCustomFields(restored.customFields);
            setRemovedColumns(restored.removedColumns);
            setIsRestored(true);
          },
        });
      })
      .catch((error) => console.error('Start-up failed to load its services:', error));
    return () => {
      active = false;
      restoreAlert();
    };
  }, [checkWith, designerFirstReport, handDesign]);

  // Tab watcher.
  useEffect(() => {
    if (rescansTemplatesOnEntry(activeTab)) refreshSavedTemplates();
    const timer = setTimeout(() => window.dispatchEvent(new Event('resize')), RESIZE_AFTER_TAB_CHANGE_MS);
    return () => clearTimeout(timer);
  }, [activeTab, refreshSavedTemplates]);

  // Project state: each item written whenever it changes; the design after a pause.
  // Writes start only once the stored state has been read back, so the services are at hand.
  const [tellRefusedWrite] = useState(() => {
    let tell = null;
    return (itemName) =>
      loadShellServices().then(({ projectState }) => {
        tell ??= projectState.createRefusedWriteNotice((message) => window.alert(message));
        tell(itemName);
      });
  });
  const persist = useCallback(
    (itemName, value) => {
      const { projectState } = services;
      if (!projectState.writeProjectItem(projectState.pageStorage(), itemName, value)) tellRefusedWrite(itemName);
    },
    [services, tellRefusedWrite],
  );
  useEffect(() => {
    if (isRestored) persist('imported_data', records);
  }, [isRestored, records, persist]);
  useEffect(() => {
    if (isRestored) persist('imported_photos', photos);
  }, [isRestored, photos, persist]);
  useEffect(() => {
    if (isRestored) persist('field_map', fieldMap);
  }, [isRestored, fieldMap, persist]);
  useEffect(() => {
    if (isRestored) persist('custom_fields', customFields);
  }, [isRestored, customFields, persist]);
  useEffect(() => {
    if (isRestored) persist('removed_columns', removedColumns);
  }, [isRestored, removedColumns, persist]);
  useEffect(() => {
    if (!isRestored || design === null || design === undefined) return undefined;
    const timer = setTimeout(() => persist('saved_design', design), DESIGN_WRITE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isRestored, design, persist]);

  const chooseTabInSidebar = useCallback((tabId) => {
    setActiveTab(tabId);
    setIsSidebarOpen(false);
  }, []);
  const openPrintWithFolder = useCallback((folderPath) => {
    setPrintFolder(folderPath);
    setActiveTab('print');
  }, []);
  const openDesignerWithTemplate = useCallback((template) => {
    if (template) {
      setSelectedTemplate('current');
      handDesign(template);
      setDesignerKey((key) => key + 1);
    }
    setActiveTab('designer');
  }, [handDesign]);
  const startNewTemplate = useCallback(() => {
    handDesign(null);
    setDesignerKey((key) => key + 1);
    setActiveTab('designer');
  }, [handDesign]);
  const takeImportedRecords = useCallback((list) => {
    setRecords(list);
    setRemovedColumns(NO_REMOVED_COLUMNS);
  }, []);
  const clearRecords = useCallback(() => takeImportedRecords([]), [takeImportedRecords]);
  const clearPhotos = useCallback(() => setPhotos([]), []);
  const clearPrintFolder = useCallback(() => setPrintFolder(''), []);
  const openManual = useCallback(() => setIsManualOpen(true), []);
  const closeManual = useCallback(() => setIsManualOpen(false), []);
  const checkForUpdateNow = useCallback(() => runUpdateCheck(true), [runUpdateCheck]);

  const installUpdate = useCallback(() => {
    setUpdateError(null);
    loadShellServices().then(({ updateCheck }) =>
      updateCheck.autoInstallUpdate(updateInfo, { setUpdateProgress, setUpdateDone, setUpdateError }),
    );
  }, [updateInfo]);
  const downloadUpdate = useCallback(
    () => loadShellServices().then(({ updateCheck }) => updateCheck.openUpdateDownloadPage(updateInfo)),
    [updateInfo],
  );
  const putUpdateOff = useCallback(() => {
    setUpdateInfo(null);
    setUpdateProgress(null);
    setUpdateError(null);
    setUpdateDone(false);
  }, []);

  // Before the catalogue has loaded only the designer's design ("current") can be meant.
  const printDesign = useMemo(
    () =>
      services
        ? services.templateCatalogue.resolveSelectedTemplate(selectedTemplate, design, { serverTemplates, savedTemplates, defaultTemplates })
        : design,
    [services, selectedTemplate, design, serverTemplates, savedTemplates, defaultTemplates],
  );

  const designerShown = activeTab === 'designer';
  const designerBuilt = isDesignerBuilt || designerShown;

  function renderActiveTab() {
    switch (pageOfTab(activeTab)) {
      case 'designer':
        return null;
      case 'folders':
        return (
          <FolderManager onOpenPrintWithFolder={openPrintWithFolder} onOpenDesignerWithTemplate={openDesignerWithTemplate} />
        );
      case 'data':
        return <ImportCenter onDataLoaded={takeImportedRecords} onPhotosLoaded={setPhotos} />;
      case 'generate':
        return (
          <BulkGenerator
            data={records}
            design={design}
            photos={photos}
            selectedTemplate={selectedTemplate}
            setSelectedTemplate={setSelectedTemplate}
            bulkOrientation={bulkOrientation}
            setBulkOrientation={setBulkOrientation}
            fieldMap={fieldMap}
            setFieldMap={setFieldMap}
            savedTemplates={savedTemplates}
            defaultTemplates={defaultTemplates}
            refreshTemplates={refreshSavedTemplates}
            customFields={customFields}
            setCustomFields={setCustomFields}
            removedColumns={removedColumns}
            setRemovedColumns={setRemovedColumns}
            serverTemplates={serverTemplates}
            syncServerTemplates={syncServerTemplates}
            onOpenPrintWithFolder={openPrintWithFolder}
          />
        );
      case 'print':
        return (
          <PrintCenter
            data={records}
            design={printDesign}
            photos={photos}
            fieldMap={fieldMap}
            selectedTemplate={selectedTemplate}
            customFields={customFields}
            initialFolder={printFolder}
            onClearFolder={clearPrintFolder}
          />
        );
      case 'settings':
        return <SettingsPage version={APP_VERSION} onOpenManual={openManual} onCheckUpdate={checkForUpdateNow} />;
      default:
        return (
          <Dashboard
            setActiveTab={setActiveTab}
            onNewTemplate={startNewTemplate}
            importedData={records}
            onClearRecords={clearRecords}
            onClearPhotos={clearPhotos}
            savedTemplates={savedTemplates}
            importedPhotos={photos}
          />
        );
    }
  }

  return (
    <div className="app-container">
      {updateInfo && (
        <Suspense fallback={null}>
          <UpdateDialog
            updateInfo={updateInfo}
            version={APP_VERSION}
            updateProgress={updateProgress}
            updateDone={updateDone}
            updateError={updateError}
            onInstall={installUpdate}
            onDownload={downloadUpdate}
            onLater={putUpdateOff}
          />
        </Suspense>
      )}
      <div className={`sidebar-wrapper${isSidebarOpen ? ' open' : ''}`}>
        <Sidebar
          activeTab={activeTab}
          setActiveTab={chooseTabInSidebar}
          isOpen={isSidebarOpen}
          version={APP_VERSION}
          onOpenManual={openManual}
        />
        {isSidebarOpen && <div className="sidebar-overlay" onClick={() => setIsSidebarOpen(false)} />}
      </div>
      <div className="app-main-wrapper">
        <HeaderBar isSidebarOpen={isSidebarOpen} setIsSidebarOpen={setIsSidebarOpen} />
        <main className={`main-content${designerShown ? ' designer-active' : ''}`}>
          <div
            key="card-designer-wrapper"
            className="designer-holder"
            style={designerShown ? DESIGNER_SHOWN_STYLE : DESIGNER_HIDDEN_STYLE}
            inert={!designerShown}
          >
            {designerBuilt && (
              <Suspense fallback={null}>
                <CardDesigner
                  key={designerKey}
                  savedDesign={design}
                  onDesignSave={takeDesignerReport}
                  isActive={designerShown}
                  setActiveTab={setActiveTab}
                  refreshAppTemplates={refreshSavedTemplates}
                  defaultTemplates={defaultTemplates}
                  setSelectedTemplate={setSelectedTemplate}
                  serverTemplates={serverTemplates}
                  syncServerTemplates={syncServerTemplates}
                  storeUrl={storeUrl}
                />
              </Suspense>
            )}
          </div>
          {!designerShown && (
            <div key={activeTab} className="tab-page">
              <TabErrorBoundary key={activeTab}>
                <Suspense fallback={null}>{renderActiveTab()}</Suspense>
              </TabErrorBoundary>
            </div>
          )}
        </main>
      </div>
      {isManualOpen && (
        <Suspense fallback={null}>
          <UserManualViewer isOpen onClose={closeManual} />
        </Suspense>
      )}
    </div>
  );
}
