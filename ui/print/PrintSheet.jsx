// The printable tree of all pages of one side: what a print job prints. The print center keeps
// one of each side mounted out of sight, every card drawn, so a job always prints the current
// records, design and tuning.
import { memo } from 'react';
import { isLandscapeCard } from '../model/cardSize.js';
import SheetPageContent from './SheetPageContent.jsx';
import { cardTuningOf, SlotCard } from './cardTuning.js';
import { pageSlots, sheetGeometry } from './sheetGeometry.js';

// Stable stand-ins for absent values, so that the cards are not redrawn for a new empty one.
const NO_RECORDS = Object.freeze([]);
const NO_TUNING = Object.freeze({});
const NO_FIELDS = Object.freeze({});
const NO_CUSTOM_FIELDS = Object.freeze([]);

function PrintSheet({
  ref, data = NO_RECORDS, design, layout, side, tuning = NO_TUNING, fieldMap = NO_FIELDS, forceHTML = false, refreshKey = 0,
  customFields = NO_CUSTOM_FIELDS,
}) {
  const records = Array.isArray(data) ? data : [];
  const orientation = isLandscapeCard(design, tuning) ? 'landscape' : 'portrait';
  const geometry = sheetGeometry(layout, tuning, orientation, records.length);
  const pages = records.length === 0 ? 0 : geometry.pageCount;
  const cardTuning = cardTuningOf(tuning);
  const emptySlot = { width: `${geometry.slotWidth}mm`, height: `${geometry.slotHeight}mm` };

  return (
    <div ref={ref} className="printable-root" data-side={side}>
      {Array.from({ length: pages }, (_, page) => (
        <div
          key={page}
          className={`print-page ${layout}`}
          style={{
            width: `${geometry.pageWidth}mm`,
            maxWidth: `${geometry.pageWidth}mm`,
            height: '100vh',
            maxHeight: '100vh',
            overflow: 'hidden',
            display: 'flex',
            flexDirection: 'column',
            alignItems: 'center',
            justifyContent: geometry.pageAlignment,
            background: '#ffffff',
            breakAfter: page < pages - 1 ? 'page' : 'auto',
            pageBreakAfter: page < pages - 1 ? 'always' : 'auto',
            breakInside: 'avoid',
            pageBreakInside: 'avoid',
            boxSizing: 'border-box',
            // Out of sight until printed: the browser keeps every card of the page in the
            // document but lays it out only when it is shown or printed.
            contentVisibility: 'auto',
          }}
        >
          <SheetPageContent
            geometry={geometry}
            tuning={tuning}
            side={side}
            slots={pageSlots(records, geometry, page, side)}
            renderSlot={(slot) => (slot.record ? (
              <SlotCard
                design={design}
                side={side}
                record={slot.record}
                index={slot.index}
                isFullSize
                tuning={cardTuning}
                fieldMap={fieldMap}
                forceHTML={forceHTML}
                refreshKey={refreshKey}
                layout={layout}
                customFields={customFields}
              />
            ) : <div style={emptySlot} />)}
          />
        </div>
      ))}
    </div>
  );
}

/** Redrawn only when one of its properties changes, not with every change of the page around it. */
export default memo(PrintSheet);
