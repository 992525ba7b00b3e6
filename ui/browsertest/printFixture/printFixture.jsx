// Print sheets fixture: the print center's sheets, previews, print buttons and back-side prompt
// composed as the page places them, driven from outside through window.plixPrint. It runs as a
// page of its own in Chromium and, built as one script, inside the desktop program's page.
import { useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import BackSidePrompt from '../../print/BackSidePrompt.jsx';
import { BothSidesPrintButton, SingleSidePrintButton } from '../../print/PrintButtons.jsx';
import PrintSheet from '../../print/PrintSheet.jsx';
import { applyLayoutDefaults } from '../../print/layoutDefaults.js';
import { printPageStyle } from '../../print/printPageStyle.js';
import { resolvePrintOrientation } from '../../print/printOrientation.js';
import { initialPrintTuning } from '../../print/printTuning.js';
import { renderSheetPreview } from '../../print/renderSheetPreview.jsx';
import { sheetGeometry } from '../../print/sheetGeometry.js';
import { usePrintFlow } from '../../print/usePrintFlow.js';
import { usePrintRecords } from '../../print/usePrintRecords.js';

/** Record i's colours: a light top half and a dark bottom half of one hue. */
export function cardColours(i) {
  const hue = (i * 33) % 360;
  return [`hsl(${hue}, 100%, 50%)`, `hsl(${hue}, 100%, 25%)`];
}

/** A plain test card as a PNG data URL: its top half one colour, its bottom half another. */
export function plainCard([top, bottom], landscape = false) {
  const canvas = document.createElement('canvas');
  canvas.width = landscape ? 178 : 114;
  canvas.height = landscape ? 114 : 178;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = top;
  ctx.fillRect(0, 0, canvas.width, canvas.height / 2);
  ctx.fillStyle = bottom;
  ctx.fillRect(0, canvas.height / 2, canvas.width, canvas.height / 2);
  return canvas.toDataURL('image/png');
}

/** `count` folder records of plain test cards, the same colours front and back. */
export function plainCardRecords(count, landscape = false) {
  return Array.from({ length: count }, (_, i) => {
    const image = plainCard(cardColours(i), landscape);
    return { plix_id: `card${i}`, name: `card${i}`, recordIndex: i, cardFrontImg: image, cardBackImg: image };
  });
}

/** A live design: a plain front with a name and a photo, a plain back. */
export function liveDesign(landscape = false) {
  return {
    name: 'Fixture',
    orientation: landscape ? 'landscape' : 'portrait',
    dimensions: landscape ? { width: 500, height: 350 } : { width: 350, height: 500 },
    front: {
      bg: '#ffffff',
      elements: [
        { id: 'name', type: 'text', x: 20, y: 20, width: 300, height: 40, content: '{Name}', fontSize: 28, color: '#111111' },
        { id: 'photo', type: 'photo', x: 20, y: 80, width: 150, height: 200 },
      ],
    },
    back: { bg: '#1e3a8a', elements: [{ id: 'back_name', type: 'text', x: 20, y: 30, width: 300, height: 40, content: 'Holder: {Name}', fontSize: 20, color: '#ffffff' }] },
  };
}

/** `count` session records, each with a photo of its own (a JPEG data URL of `width` × `height`). */
export function photoRecords(count, width = 150, height = 200) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  return Array.from({ length: count }, (_, i) => {
    ctx.fillStyle = `hsl(${(i * 7) % 360}, 60%, 70%)`;
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = `hsl(${(i * 13) % 360}, 70%, 35%)`;
    ctx.fillRect(width / 4, height / 5, width / 2, (height * 3) / 5);
    return { Name: `Person ${i}`, plix_id: `rec_bench_${i}`, photo: canvas.toDataURL('image/jpeg', 0.8) };
  });
}

function FixtureView({ state, onFlow, onTuningSetter }) {
  const frontRef = useRef(null);
  const backRef = useRef(null);
  const [printSides, setPrintSides] = useState('both');
  const [tuningPatch, setTuningPatch] = useState(state.tuning);
  onTuningSetter(setTuningPatch);
  const orientation = resolvePrintOrientation(state.detectedOrientation, state.design);
  const tuning = useMemo(
    () => ({ ...applyLayoutDefaults(state.layout, orientation, initialPrintTuning()), ...tuningPatch }),
    [state.layout, orientation, tuningPatch],
  );
  const records = usePrintRecords({
    records: state.records, design: state.design, copies: state.copies, findRecordPhoto: state.findRecordPhoto,
  });
  const geometry = sheetGeometry(state.layout, tuning, orientation, records.length);
  const flow = usePrintFlow({ frontRef, backRef, layout: state.layout, pageStyle: printPageStyle(geometry), page: geometry, setPrintSides });
  onFlow({ records, geometry, tuning, printSides, promptOpen: flow.promptOpen });
  const sheet = { data: records, design: state.design, layout: state.layout, tuning, forceHTML: true };
  const preview = { records, design: state.design, layout: state.layout, tuning, forceHTML: true, showSlotTags: state.showSlotTags };

  return (
    <div id="print-fixture">
      <style id="job-page-style">{state.jobStyle ? printPageStyle(geometry) : ''}</style>
      <div id="toolbar" className="no-print" style={{ display: 'flex', gap: 8, padding: 8 }}>
        <SingleSidePrintButton viewMode="standard" previewSide={state.previewSide} recordCount={records.length} onPrint={flow.printSingleSide} />
        <BothSidesPrintButton pageCount={geometry.pageCount} recordCount={records.length} onPrint={flow.printBothSides} />
      </div>
      {state.show === 'previews' && (
        <div id="previews" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 40 }}>
          {Array.from({ length: geometry.pageCount }, (_, page) => renderSheetPreview(page, state.side, preview))}
        </div>
      )}
      <div
        id="sheets"
        style={state.show === 'sheet'
          ? {}
          : { position: 'absolute', left: '-10000px', top: 0, width: '210mm', zIndex: -1000, pointerEvents: 'none', overflow: 'visible' }}
      >
        {(state.show !== 'sheet' || state.side === 'front') && <PrintSheet ref={frontRef} side="front" {...sheet} />}
        {(state.show !== 'sheet' || state.side === 'back') && <PrintSheet ref={backRef} side="back" {...sheet} />}
      </div>
      <BackSidePrompt open={flow.promptOpen} pageCount={geometry.pageCount} onCancel={flow.cancelBackPrint} onContinue={flow.continueBackPrint} />
    </div>
  );
}

/**
 * Mounts the fixture into `container` and publishes window.plixPrint:
 * `mount(options)` draws it (layout, tuning over the layout defaults, records, design, side,
 * show: "sheet" for one printed side on the page, "previews" or "offscreen"), `state()` gives
 * what it shows, `setTuning(patch)` changes the tuning, and `cardColours`, `plainCardRecords`,
 * `photoRecords`, `liveDesign` make test data.
 */
export function installPrintFixture(container) {
  const root = createRoot(container);
  let latest = null;
  let setTuning = null;
  const api = {
    cardColours,
    plainCardRecords,
    photoRecords,
    liveDesign,
    /** Changes tuning fields of the mounted fixture, as the page's inputs do. */
    setTuning: (patch) => setTuning((current) => ({ ...current, ...patch })),
    mount(options = {}) {
      const state = {
        layout: 'a4-grid', tuning: {}, records: [], design: null, copies: 1, side: 'front', show: 'sheet',
        previewSide: 'front', showSlotTags: true, jobStyle: true, detectedOrientation: null, ...options,
      };
      flushSync(() => root.render(<FixtureView key={Math.random()} state={state} onFlow={(f) => { latest = f; }} onTuningSetter={(f) => { setTuning = f; }} />));
    },
    state: () => latest && {
      recordCount: latest.records.length,
      geometry: latest.geometry,
      tuning: latest.tuning,
      printSides: latest.printSides,
      promptOpen: latest.promptOpen,
    },
  };
  window.plixPrint = api;
  return api;
}
