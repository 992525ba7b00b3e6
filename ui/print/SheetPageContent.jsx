// What one page side holds, shared by the printed sheet and the preview: the card grid of the
// multi-card layouts (with the cut line on "a4-grid") or the centred box of a single-card layout.
import { useContext } from 'react';
import { CardStyleContext } from '../model/cardStyleSheet.js';
import { sideMargins } from './sheetGeometry.js';
import EmojiText from '../shell/EmojiText.jsx';

const mm = (value) => `${value}mm`;

/** The dashed cut line down the middle of the column gap, with a scissors mark on each end. */
function CutLine({ geometry, sansSerif }) {
  const left = geometry.slotWidth + geometry.gapX / 2;
  const mark = {
    position: 'absolute',
    left: 0,
    transform: 'translate(-50%, -50%)',
    fontSize: '12px',
    lineHeight: 1,
    color: '#888888',
    background: '#ffffff',
    padding: '4px 0',
    fontFamily: sansSerif ? 'sans-serif' : undefined,
  };
  return (
    <div
      data-cut-line=""
      style={{
        position: 'absolute',
        left: mm(left),
        top: '-5mm',
        bottom: '-5mm',
        width: 0,
        borderLeft: '1px dashed #bbbbbb',
        transform: 'translateX(-0.5px)',
        zIndex: 10,
        pointerEvents: 'none',
      }}
    >
      <span style={{ ...mark, top: 0 }}>
        <EmojiText text="✂️" />
      </span>
      <span style={{ ...mark, top: '100%' }}>
        <EmojiText text="✂️" />
      </span>
    </div>
  );
}

const SINGLE_SLOT = { display: 'flex', alignItems: 'center', justifyContent: 'center' };

/** The slots of one page side, each centring its content; `renderSlot(slot)` draws it. */
export function SheetSlots({ geometry, slots, renderSlot }) {
  const styled = useContext(CardStyleContext);
  const slotStyle = geometry.singleCard ? SINGLE_SLOT : {
    width: mm(geometry.slotWidth),
    height: mm(geometry.slotHeight),
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
  };
  return slots.map((slot) => (
    <div key={slot.slot} data-slot={slot.slot} {...styled(slotStyle)}>
      {renderSlot(slot)}
    </div>
  ));
}

/**
 * The content of one page side. `renderSlot(slot)` draws a slot's content (its card, or what
 * an empty slot shows), or `children` stands for the slots as `SheetSlots` draws them (kept as
 * they are when only the margins change); `preview` only changes the cut marks' font.
 */
export default function SheetPageContent({ geometry, tuning, side, slots, renderSlot, children, preview = false }) {
  const margins = sideMargins(tuning, side);
  const content = children ?? <SheetSlots geometry={geometry} slots={slots} renderSlot={renderSlot} />;
  if (geometry.singleCard) {
    return (
      <div
        style={{
          width: '100%',
          height: '100%',
          boxSizing: 'border-box',
          paddingTop: mm(Math.max(0, margins.top)),
          paddingLeft: mm(Math.max(0, margins.left)),
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        {content}
      </div>
    );
  }
  return (
    <div
      data-card-grid=""
      style={{
        position: 'relative',
        display: 'grid',
        gridTemplateColumns: `${mm(geometry.slotWidth)} ${mm(geometry.slotWidth)}`,
        gridAutoRows: mm(geometry.slotHeight),
        rowGap: mm(geometry.gapY),
        columnGap: mm(geometry.gapX),
        width: mm(geometry.gridWidth),
        boxSizing: 'content-box',
        paddingTop: mm(Math.max(0, geometry.topOffset + margins.top)),
        marginLeft: mm(margins.left),
        flexShrink: 0,
      }}
    >
      {content}
      {geometry.layout === 'a4-grid' && <CutLine geometry={geometry} sansSerif={preview} />}
    </div>
  );
}
