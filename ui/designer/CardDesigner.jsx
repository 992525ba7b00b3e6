// CardDesigner: the card designer page. The root creates it once and keeps it
// mounted while other tabs are shown (rebuilt only when the root changes its key):
//   savedDesign (DesignDocument or null): the design to start from; a later value
//     whose dimensions, unit, orientation, front and back differ from the last
//     report replaces the working design and restarts the histories of its sides;
//   onDesignSave(design, takenDesign): called with the whole design once at creation,
//     after every change and again 300 ms after the last one; `takenDesign` is the last
//     savedDesign the designer had taken when it made the report (null before any);
//   isActive: true while the designer is the tab on show (its keys act only then);
//   refreshAppTemplates, defaultTemplates, serverTemplates, syncServerTemplates:
//     the template catalogue's hooks; setActiveTab and storeUrl are taken and not used.
// The state lives in one store (designerStore.js); the page's parts read it
// through designerContext.js.
import {
  memo, useEffect, useLayoutEffect, useRef, useState,
} from 'react';
import { createDesignerStore } from './state/designerStore.js';
import { DesignerContext, useDesigner } from './state/designerContext.js';
import DesignerToolbar from './toolbar/DesignerToolbar.jsx';
import LeftToolbox from './toolbar/LeftToolbox.jsx';
import CardCanvas from './canvas/CardCanvas.jsx';
import GridMenu from './toolbar/GridMenu.jsx';
import { PhotoShapePickList, ShapePickList } from './toolbar/ShapePickList.jsx';
import EraserMenu from './tools/eraser/EraserMenu.jsx';
import PropertiesPanel from './panels/PropertiesPanel.jsx';
import BackgroundPanel from './panels/BackgroundPanel.jsx';
import LayersPanel from './panels/LayersPanel.jsx';
import SaveTemplateDialog from './templates/SaveTemplateDialog.jsx';
import TemplatesBrowser from './templates/TemplatesBrowser.jsx';
import PngExportDialog from './export/PngExportDialog.jsx';
import { handleCanvasPointer, handleCanvasPointerUp } from './canvas/windowPointer.js';
import { attachDesignerKeys } from './canvas/designerKeys.js';
import { endEraseStroke } from './tools/eraser/eraserStroke.js';
import { importTemplateFile } from './templates/templateStorage.js';
import './CardDesigner.css';

const EMPTY_LIST = Object.freeze([]);

function FileChooser({ chooserRef, className, accept, onFile }) {
  return (
    <input
      ref={chooserRef}
      type="file"
      className={className}
      accept={accept}
      style={{ display: 'none' }}
      onChange={(e) => {
        const file = e.target.files?.[0];
        // Emptied so that choosing the same file again adds it again.
        e.target.value = '';
        if (file) onFile(file);
      }}
    />
  );
}

// Memoised: the root hands a new design back after every change, which must not
// redraw the page; its parts redraw from the store members they read.
const DesignerPage = memo(function DesignerPage({ store }) {
  const imageChooser = useRef(null);
  const signatureChooser = useRef(null);
  const templateChooser = useRef(null);
  const backgroundChooser = useRef(null);
  const gridMenuOpen = useDesigner((s) => s.gridMenuOpen);
  const eraserMenuOpen = useDesigner((s) => s.eraserMenuOpen);
  const shapeMenuOpen = useDesigner((s) => s.shapeMenuOpen);
  const photoMenuOpen = useDesigner((s) => s.photoMenuOpen);
  const choosers = {
    openImageChooser: () => imageChooser.current?.click(),
    openSignatureChooser: () => signatureChooser.current?.click(),
    openTemplateChooser: () => templateChooser.current?.click(),
    openBackgroundChooser: () => backgroundChooser.current?.click(),
  };
  store.choosers = choosers;

  return (
    <div className="design-studio">
      {gridMenuOpen && <GridMenu />}
      {eraserMenuOpen && <EraserMenu />}
      <FileChooser chooserRef={imageChooser} className="image-chooser" accept="image/*"
        onFile={(file) => store.actions.addImageFromFile(file)} />
      <FileChooser chooserRef={signatureChooser} className="signature-chooser" accept="image/*"
        onFile={(file) => store.actions.addSignatureFromFile(file)} />
      <FileChooser chooserRef={templateChooser} className="template-chooser" accept=".json,.plixdesign"
        onFile={(file) => importTemplateFile(store, file)} />
      <FileChooser chooserRef={backgroundChooser} className="background-chooser" accept="image/*"
        onFile={(file) => store.actions.setBackgroundImageFromFile(file)} />
      <DesignerToolbar openImageChooser={choosers.openImageChooser} />
      <div className="studio-content-grid">
        <LeftToolbox openImageChooser={choosers.openImageChooser} openSignatureChooser={choosers.openSignatureChooser} />
        <CardCanvas />
        <div className="studio-right-panels">
          <div className="right-panel-column left-col">
            <PropertiesPanel />
          </div>
          <div className="right-panel-column layers-col">
            <BackgroundPanel />
            <LayersPanel />
          </div>
        </div>
      </div>
      <SaveTemplateDialog />
      <TemplatesBrowser />
      <PngExportDialog />
      {shapeMenuOpen && <ShapePickList />}
      {photoMenuOpen && <PhotoShapePickList />}
    </div>
  );
});

export default function CardDesigner({
  savedDesign = null,
  onDesignSave,
  isActive = true,
  refreshAppTemplates,
  defaultTemplates = EMPTY_LIST,
  serverTemplates = EMPTY_LIST,
  syncServerTemplates = null,
  storeOptions,
}) {
  const [store] = useState(() => createDesignerStore({ savedDesign, onDesignSave, ...storeOptions }));
  useLayoutEffect(() => {
    store.setProps({
      savedDesign, onDesignSave, isActive, refreshAppTemplates, defaultTemplates, serverTemplates, syncServerTemplates,
    });
  });

  useEffect(() => {
    store.history.syncFromSavedDesign(savedDesign);
  }, [store, savedDesign]);

  // A hidden designer gets no button release: its eraser stroke ends here.
  useEffect(() => {
    if (!isActive) endEraseStroke(store);
  }, [store, isActive]);

  useEffect(() => {
    store.start();
    store.publishDesign();
    const move = (event) => handleCanvasPointer(store, event);
    const up = (event) => handleCanvasPointerUp(store, event);
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
    const detachKeys = attachDesignerKeys(store);
    return () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
      detachKeys();
      store.dispose();
    };
  }, [store]);

  return (
    <DesignerContext.Provider value={store}>
      <DesignerPage store={store} />
    </DesignerContext.Provider>
  );
}
