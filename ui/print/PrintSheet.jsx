// The printable tree of all pages of one side: what a print job prints. The print center keeps
// one of each side mounted out of sight, every card drawn, so a job always prints the current
// records, design and tuning.
import { memo, useContext, useMemo } from 'react';
import { isLandscapeCard } from '../model/cardSize.js';
import { CardStyleContext, sharedCardStyle } from '../model/cardStyleSheet.js';
import SheetPageContent, { SheetSlots } from './SheetPageContent.jsx';
import { cardTuningOf, SlotCard } from './cardTuning.js';
import { pageSlots, sheetGeometry } from './sheetGeometry.js';

// Stable stand-ins for absent values, so that the cards are not redrawn for a new empty one.
const NO_RECORDS = Object.freeze([]);
const NO_TUNING = Object.freeze({});
const NO_FIELDS = Object.freeze({});
const NO_CUSTOM_FIELDS = Object.freeze([]);

/** The slots of page `page` with their cards; redrawn only when one of its properties changes. */
const PrintPageSlots = memo(function PrintPageSlots({
  records, geometry, page, side, design, cardTuning, fieldMap, forceHTML, refreshKey, layout, customFields,
}) {
  const styled = useContext(CardStyleContext);
  const emptySlot = { width: `${geometry.slotWidth}mm`, height: `${geometry.slotHeight}mm` };
  return (
    <SheetSlots
      geometry={geometry}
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
      ) : <div {...styled(emptySlot)} />)}
    />
  );
});

function PrintSheet({
  ref, data = NO_RECORDS, design, layout, side, tuning = NO_TUNING, fieldMap = NO_FIELDS, forceHTML = false, refreshKey = 0,
  customFields = NO_CUSTOM_FIELDS,
}) {
  const records = Array.isArray(data) ? data : NO_RECORDS;
  const orientation = isLandscapeCard(design, tuning) ? 'landscape' : 'portrait';
  // One geometry object while its values stay (margins are not part of it), so that a change
  // of margins redraws the pages' grids and leaves their slots and cards as they are.
  const geometryKey = JSON.stringify(sheetGeometry(layout, tuning, orientation, records.length));
  const geometry = useMemo(() => JSON.parse(geometryKey), [geometryKey]);
  const pages = records.length === 0 ? 0 : geometry.pageCount;
  const cardTuning = cardTuningOf(tuning);

  // Every card of the sheet takes its styles from the shared card style sheet.
  return (
    <CardStyleContext value={sharedCardStyle}>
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
            <SheetPageContent geometry={geometry} tuning={tuning} side={side}>
              <PrintPageSlots
                records={records}
                geometry={geometry}
                page={page}
                side={side}
                design={design}
                cardTuning={cardTuning}
                fieldMap={fieldMap}
                forceHTML={forceHTML}
                refreshKey={refreshKey}
                layout={layout}
                customFields={customFields}
              />
            </SheetPageContent>
          </div>
        ))}
      </div>
    </CardStyleContext>
  );
}

/** Redrawn only when one of its properties changes, not with every change of the page around it. */
export default memo(PrintSheet);
