// One page of one side as the print center shows it: a simulated sheet in a lazy frame, the
// cards drawn as previews, empty slots marked "Slot n".
import { isLandscapeCard } from '../model/cardSize.js';
import SheetPageContent from './SheetPageContent.jsx';
import SheetPreviewFrame from './SheetPreviewFrame.jsx';
import { cardTuningOf, SlotCard } from './cardTuning.js';
import { pageSlots, sheetGeometry } from './sheetGeometry.js';

function EmptySlot({ geometry, slot }) {
  return (
    <div
      className="card-mockup"
      style={{
        width: `${geometry.slotWidth}mm`,
        height: `${geometry.slotHeight}mm`,
        boxSizing: 'border-box',
        border: '1px dashed #ccc',
        borderRadius: '6px',
        background: '#f9f9f9',
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        color: '#ddd',
        fontSize: '10px',
      }}
    >
      {`Slot ${slot + 1}`}
    </div>
  );
}

/**
 * The preview of page `page` (from 0) on `side`, from the page's current state: `records` (the
 * prepared records), `design`, `layout`, `tuning`, `fieldMap`, `forceHTML`, `refreshKey`,
 * `customFields` and `showSlotTags`.
 */
export function renderSheetPreview(page, side, {
  records = [], design, layout, tuning = {}, fieldMap = {}, forceHTML = false, refreshKey = 0, customFields = [], showSlotTags = true,
}) {
  const orientation = isLandscapeCard(design, tuning) ? 'landscape' : 'portrait';
  const geometry = sheetGeometry(layout, tuning, orientation, records.length);
  const cardTuning = cardTuningOf(tuning);
  return (
    <SheetPreviewFrame key={`${side}-${page}`} width={`${geometry.pageWidth}mm`} height={`${geometry.pageHeight}mm`}>
      <div
        className={`simulated-sheet ${layout}`}
        data-side={side}
        data-page={page}
        style={{
          position: 'relative',
          width: '100%',
          height: '100%',
          boxSizing: 'border-box',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: geometry.pageAlignment,
          background: '#ffffff',
          boxShadow: '0 15px 35px rgba(0,0,0,0.5)',
          borderRadius: '4px',
        }}
      >
        <SheetPageContent
          geometry={geometry}
          tuning={tuning}
          side={side}
          slots={pageSlots(records, geometry, page, side)}
          preview
          renderSlot={(slot) => (slot.record ? (
            <SlotCard
              key={`${refreshKey}-${side}-${slot.slot}`}
              design={design}
              side={side}
              record={slot.record}
              index={slot.index}
              isPreview
              showSlotTags={showSlotTags}
              tuning={cardTuning}
              fieldMap={fieldMap}
              forceHTML={forceHTML}
              refreshKey={refreshKey}
              layout={layout}
              customFields={customFields}
            />
          ) : <EmptySlot geometry={geometry} slot={slot.slot} />)}
        />
      </div>
    </SheetPreviewFrame>
  );
}
