// The print center: choose what to print (the session's records drawn live, or a folder of
// finished card images), a sheet layout and its tuning, look at the sheets in three views and
// print them single-sided or in the manual duplex flow.
import { useDeferredValue, useMemo, useRef, useState } from 'react';
import BackSidePrompt from './BackSidePrompt.jsx';
import { BothSidesPrintButton, SingleSidePrintButton } from './PrintButtons.jsx';
import PrintSheet from './PrintSheet.jsx';
import PrintSourceBar from './PrintSourceBar.jsx';
import PrintTuningPanel from './PrintTuningPanel.jsx';
import PrintPresets from './PrintPresets.jsx';
import PreviewToolbar from './PreviewToolbar.jsx';
import PrintTipBanner from './PrintTipBanner.jsx';
import SheetPreviews from './SheetPreviews.jsx';
import { applyLayoutDefaults } from './layoutDefaults.js';
import { DEFAULT_PRINT_LAYOUT, printLayouts } from './printLayouts.js';
import { resolvePrintOrientation } from './printOrientation.js';
import { printPageStyle } from './printPageStyle.js';
import { initialPrintTuning, withTuningEntry } from './printTuning.js';
import { renderSheetPreview } from './renderSheetPreview.jsx';
import { sheetGeometry } from './sheetGeometry.js';
import { useCopies } from './useCopies.js';
import { usePrintFlow } from './usePrintFlow.js';
import { usePrintRecords } from './usePrintRecords.js';
import { usePrintSource } from './usePrintSource.js';
import './PrintCenter.css';

export const INITIAL_PREVIEW_ZOOM = 0.7;
// Defaults that keep their identity between renders: the record preparation starts again
// whenever the photos or the field map it is handed change.
const NO_PHOTOS = Object.freeze([]);
const NO_FIELDS = Object.freeze({});

function LayoutSelection({ layouts, layout, onLayout }) {
  return (
    <div>
      <h3>Layout Selection</h3>
      {layouts.map((entry) => {
        const Icon = entry.icon;
        return (
          <div
            key={entry.id}
            role="button"
            tabIndex={0}
            data-layout={entry.id}
            className={entry.id === layout ? 'layout-option active' : 'layout-option'}
            onClick={() => onLayout(entry.id)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') onLayout(entry.id);
            }}
          >
            <div className="layout-icon">{Icon ? <Icon size={20} /> : null}</div>
            <div className="layout-info">
              <h4>{entry.name}</h4>
              <p>{entry.description}</p>
            </div>
          </div>
        );
      })}
    </div>
  );
}

/** The hidden input that picks a whole folder, the web view's way to choose one. */
function FolderInput({ source }) {
  return (
    <input
      ref={source.folderInputRef}
      type="file"
      multiple
      webkitdirectory=""
      directory=""
      style={{ display: 'none' }}
      data-testid="print-folder-input"
      onChange={(event) => {
        const files = Array.from(event.target.files ?? []);
        event.target.value = '';
        if (files.length > 0) source.readBrowserFolderSelection(files);
      }}
    />
  );
}

export default function PrintCenter({
  data, design, photos = NO_PHOTOS, fieldMap = NO_FIELDS, customFields = NO_PHOTOS, initialFolder = '', onClearFolder,
}) {
  const source = usePrintSource({ data, design, initialFolder, onClearFolder });
  const [previewSide, setPreviewSide] = useState('front');
  const [viewMode, setViewMode] = useState('standard');
  const [isSheetFlipped, setIsSheetFlipped] = useState(false);
  const [showSlotTags, setShowSlotTags] = useState(true);
  const [previewZoom, setPreviewZoom] = useState(INITIAL_PREVIEW_ZOOM);
  const [printSides, setPrintSides] = useState('both');

  const orientation = resolvePrintOrientation(source.detectedOrientation, design);
  const [layout, setLayout] = useState(DEFAULT_PRINT_LAYOUT);
  const [tuning, setTuning] = useState(() => applyLayoutDefaults(DEFAULT_PRINT_LAYOUT, orientation, initialPrintTuning()));
  // Another layout or another card orientation puts the tuning back to that layout's defaults,
  // in the same render, so no sheet is ever drawn with the old values.
  const defaultsFor = `${layout}|${orientation}`;
  const [defaultsApplied, setDefaultsApplied] = useState(defaultsFor);
  if (defaultsApplied !== defaultsFor) {
    setDefaultsApplied(defaultsFor);
    setTuning((current) => applyLayoutDefaults(layout, orientation, current));
  }
  const { shownCopies, appliedCopies, setCopiesDebounced } = useCopies(1);
  const sheetTuning = useMemo(() => ({ ...tuning, copies: appliedCopies }), [tuning, appliedCopies]);

  const printRecords = usePrintRecords({
    records: source.activeRecords,
    design,
    copies: appliedCopies,
    photos,
    fieldMap,
    folderLabel: source.folderLabel,
  });
  const cardCount = printRecords.length;
  const geometry = sheetGeometry(layout, sheetTuning, orientation, cardCount);
  const { pageCount } = geometry;

  const frontRef = useRef(null);
  const backRef = useRef(null);
  const flow = usePrintFlow({
    frontRef,
    backRef,
    layout,
    pageStyle: printPageStyle({ pageSize: geometry.pageSize, pageAlignment: geometry.pageAlignment }),
    page: geometry,
    setPrintSides,
  });

  const sheetProps = useMemo(() => ({
    data: printRecords,
    design,
    layout,
    tuning: sheetTuning,
    fieldMap,
    forceHTML: source.forceHTML,
    refreshKey: source.refreshKey,
    customFields,
  }), [printRecords, design, layout, sheetTuning, fieldMap, source.forceHTML, source.refreshKey, customFields]);
  // The print sheets hold every card of every page: they follow a change after the previews have
  // shown it, without holding up the page, and nothing prints until they have caught up.
  const printedSheetProps = useDeferredValue(sheetProps);
  const sheetsReady = printedSheetProps === sheetProps;
  const flip = () => setIsSheetFlipped((flipped) => !flipped);
  const preview = (page, side) => renderSheetPreview(page, side, { ...sheetProps, records: printRecords, showSlotTags });

  return (
    <div key={source.refreshKey} className="print-center-container">
      <div className="print-header">
        <h1>Print Center</h1>
        <p>Select your paper size and layout for batch printing.</p>
      </div>
      <FolderInput source={source} />
      <PrintSourceBar source={source} />
      <div className="print-offscreen" aria-hidden="true">
        <PrintSheet ref={frontRef} side="front" {...printedSheetProps} />
        <PrintSheet ref={backRef} side="back" {...printedSheetProps} />
      </div>
      <div className="print-main-layout">
        <aside className="print-sidebar glass-card">
          <LayoutSelection layouts={printLayouts} layout={layout} onLayout={setLayout} />
          <PrintTuningPanel
            tuning={tuning}
            copiesShown={shownCopies}
            copiesApplied={appliedCopies}
            activeCount={source.activeRecords.length}
            onFieldChange={(field, text) => setTuning((current) => withTuningEntry(current, field, text))}
            onCopiesChange={setCopiesDebounced}
          />
          <PrintPresets
            rotation={tuning.rotation}
            flipBack={tuning.flipBack}
            forceHTML={source.forceHTML}
            printSides={printSides}
            onRotation={(rotation) => setTuning((t) => ({ ...t, rotation }))}
            onFlipBack={(flipBack) => setTuning((t) => ({ ...t, flipBack }))}
            onForceHTML={source.setForceHTML}
            onPrintSides={setPrintSides}
          />
        </aside>
        <section className="print-preview-area">
          <PreviewToolbar
            viewMode={viewMode}
            onViewMode={setViewMode}
            previewSide={previewSide}
            onPreviewSide={setPreviewSide}
            isSheetFlipped={isSheetFlipped}
            onFlip={flip}
            showSlotTags={showSlotTags}
            onSlotTags={() => setShowSlotTags((shown) => !shown)}
            cardCount={cardCount}
            pageCount={pageCount}
            previewZoom={previewZoom}
            onZoom={setPreviewZoom}
            printButtons={(
              <>
                <SingleSidePrintButton viewMode={viewMode} previewSide={previewSide} recordCount={sheetsReady ? cardCount : 0} onPrint={flow.printSingleSide} />
                <BothSidesPrintButton pageCount={pageCount} recordCount={sheetsReady ? cardCount : 0} onPrint={flow.printBothSides} />
              </>
            )}
            onRefresh={() => source.setRefreshKey((key) => key + 1)}
            layout={layout}
          />
          <PrintTipBanner cardCount={cardCount} pageCount={pageCount} printSides={printSides} previewSide={previewSide} />
          <SheetPreviews
            pageCount={pageCount}
            viewMode={viewMode}
            previewSide={previewSide}
            isSheetFlipped={isSheetFlipped}
            onFlip={flip}
            previewZoom={previewZoom}
            renderSheetPreview={preview}
          />
        </section>
      </div>
      <BackSidePrompt
        open={flow.promptOpen}
        pageCount={pageCount}
        onCancel={flow.cancelBackPrint}
        onContinue={flow.continueBackPrint}
      />
    </div>
  );
}
