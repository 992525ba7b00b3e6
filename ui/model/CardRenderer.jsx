// CardRenderer: one side of one record as a card of its printed size. It shows, in
// this order of preference, a finished card image the record carries, a card image
// the generator wrote into the working folder, or the live design filled from the record.
import { useContext, useEffect, useState } from 'react';
import PrintElementView from './PrintElementView.jsx';
import { cardBackgroundStyle } from './cardBackground.js';
import { cardGeometry } from './cardSize.js';
import { CardStyleContext } from './cardStyleSheet.js';
import { loadCachedCardImage, recordCardImage } from './cachedCardImage.js';
import { isPlainDesign } from './isPlainDesign.js';

/** The side's custom fields: on the back those whose `side` (else `targetSide`) is "back", on the front the others. */
export function customFieldsOfSide(customFields, side) {
  if (!Array.isArray(customFields)) return [];
  return customFields.filter((field) => {
    if (!field || typeof field !== 'object') return false;
    const fieldSide = field.side ?? field.targetSide;
    return side === 'back' ? fieldSide === 'back' : fieldSide !== 'back';
  });
}

/** The elements drawn on a side: the face's elements, then the side's custom fields. */
export function sideElements(design, side, customFields) {
  const face = isPlainDesign(design) && design[side] && typeof design[side] === 'object' ? design[side] : {};
  const own = Array.isArray(face.elements) ? face.elements.filter((el) => el && typeof el === 'object') : [];
  return [...own, ...customFieldsOfSide(customFields, side)];
}

function designOrientationIsLandscape(design) {
  return isPlainDesign(design) && typeof design.orientation === 'string' && design.orientation.toLowerCase() === 'landscape';
}

function SlotTag({ index, side }) {
  const front = side !== 'back';
  return (
    <div
      className="no-print slot-number-badge"
      style={{
        position: 'absolute',
        top: 4,
        left: 4,
        zIndex: 50,
        pointerEvents: 'none',
        background: front ? 'linear-gradient(135deg, #00e699, #059669)' : 'linear-gradient(135deg, #8b5cf6, #6366f1)',
        color: front ? '#041f15' : '#ffffff',
        fontSize: '9px',
        fontWeight: 900,
        letterSpacing: '0.3px',
        padding: '2px 6px',
        borderRadius: 4,
        border: '1px solid rgba(255,255,255,0.4)',
        boxShadow: '0 1px 3px rgba(0,0,0,0.25)',
        display: 'flex',
        alignItems: 'baseline',
        gap: 3,
        lineHeight: 1.2,
      }}
    >
      <span>{`#${index + 1}`}</span>
      <span style={{ fontSize: '7.5px', opacity: 0.9 }}>{front ? 'FRONT' : 'BACK'}</span>
    </div>
  );
}

/** The live design of a side: background, elements and custom fields, filled from the record. */
export function LiveCardFace({ design, side, record, fieldMap, customFields }) {
  const face = isPlainDesign(design) ? design[side] : undefined;
  const background = cardBackgroundStyle(face, side, design, 'placed');
  const elements = sideElements(design, side, customFields);
  const styled = useContext(CardStyleContext);
  return (
    <>
      <div {...styled({ position: 'absolute', inset: 0, ...background.faceStyle })} />
      {background.src && (
        <div {...styled(background.layerStyle)}>
          <img src={background.src} alt="" {...styled(background.imageStyle)} />
        </div>
      )}
      {elements.map((el, position) => (
        <PrintElementView
          key={`${el.id ?? 'el'}_${position}`}
          el={el}
          record={record}
          fieldMap={fieldMap}
          elements={elements}
        />
      ))}
    </>
  );
}

export default function CardRenderer({
  design, side, record, index, isFullSize = false, isPreview = false, tuning = {}, fieldMap = {},
  customFields = [], forceHTML = false, refreshKey = 0, layout, showSlotTags = false,
}) {
  const finished = recordCardImage(record, side);
  const plixId = record ? record.plix_id : undefined;
  const recordIndex = record ? record.recordIndex : undefined;
  const searchKey = JSON.stringify([plixId, recordIndex, side, index, isFullSize, forceHTML, refreshKey]);
  const [found, setFound] = useState({ key: null, src: null });
  const [finishedFailed, setFinishedFailed] = useState(null);
  const styled = useContext(CardStyleContext);

  useEffect(() => {
    if (finished || forceHTML) return undefined;
    let latest = true; // only the latest search may set the image
    loadCachedCardImage({ plix_id: plixId, recordIndex }, side, index).then((src) => {
      if (latest) setFound({ key: searchKey, src });
    });
    return () => {
      latest = false;
    };
  }, [finished, forceHTML, plixId, recordIndex, side, index, searchKey]);

  const g = cardGeometry({ design, side, tuning, layout });
  const generated = !finished && !forceHTML && found.key === searchKey ? found.src : null;
  const face = isPlainDesign(design) ? design[side] : undefined;
  const faceBg = cardBackgroundStyle(face, side, design, 'placed').faceStyle.background;

  const box = {
    position: 'relative',
    width: `${g.boxMm.width}mm`,
    height: `${g.boxMm.height}mm`,
    background: faceBg,
    overflow: 'hidden',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    boxSizing: 'border-box',
    flexShrink: 0,
  };
  if (!isFullSize) Object.assign(box, { border: '1px solid #ddd', borderRadius: 6, boxShadow: '0 2px 10px rgba(0,0,0,0.1)' });
  // Preview cards carry their slot's tag whatever they are drawn from; it never prints.
  const slotTag = isPreview && showSlotTags ? <SlotTag index={Number(index) || 0} side={side} /> : null;

  if (finished) {
    const w = g.quarterTurn ? g.boxPx.height : g.boxPx.width;
    const h = g.quarterTurn ? g.boxPx.width : g.boxPx.height;
    return (
      <div {...styled(box)} data-card-side={side} data-card-shows="record-image">
        <img
          src={finished}
          alt=""
          onError={() => setFinishedFailed(finished)}
          {...styled({
            position: 'absolute',
            left: `calc(50% - ${w / 2}px)`,
            top: `calc(50% - ${h / 2}px)`,
            width: w,
            height: h,
            maxWidth: 'none',
            transform: `rotate(${g.turn}deg)`,
            display: finishedFailed === finished ? 'none' : 'block',
          })}
        />
        {slotTag}
      </div>
    );
  }

  const designBox = {
    position: 'absolute',
    left: `calc(50% - ${g.designWidth / 2}px)`,
    top: `calc(50% - ${g.designHeight / 2}px)`,
    width: g.designWidth,
    height: g.designHeight,
    transform: `rotate(${g.turn}deg) scale(${g.scaleX}, ${g.scaleY})`,
    transformOrigin: 'center center',
    overflow: 'hidden',
  };

  if (generated) {
    const discard = () => setFound({ key: searchKey, src: null });
    return (
      <div {...styled(box)} data-card-side={side} data-card-shows="generated-image">
        <div {...styled(designBox)}>
          <img
            src={generated}
            alt=""
            {...styled({ width: '100%', height: '100%', display: 'block' })}
            onError={discard}
            onLoad={(event) => {
              const { naturalWidth, naturalHeight } = event.currentTarget;
              if ((naturalWidth > naturalHeight) !== designOrientationIsLandscape(design)) {
                console.warn('Discarding stale cached image due to orientation mismatch:', naturalWidth, 'x', naturalHeight,
                  'vs design', design && design.orientation);
                discard();
              }
            }}
          />
        </div>
        {slotTag}
      </div>
    );
  }

  if (!isPlainDesign(design)) {
    return (
      <div {...styled(box)} data-card-side={side} data-card-shows="nothing">
        <div style={{ fontSize: 11, color: '#94a3b8', textAlign: 'center', padding: 8 }}>No template selected</div>
      </div>
    );
  }

  return (
    <div {...styled(box)} data-card-side={side} data-card-shows="live-design">
      <div {...styled(designBox)}>
        <LiveCardFace design={design} side={side} record={record} fieldMap={fieldMap} customFields={customFields} />
      </div>
      {slotTag}
    </div>
  );
}
