// PLACEHOLDER: the card designer is a later task; this file is replaced whole. It keeps the
// root's contract so the root works end to end meanwhile:
//   savedDesign (DesignDocument or null): the design to start from; a later value whose
//     dimensions, unit, orientation, front and back differ from the last report replaces it;
//   onDesignSave(design): called with the whole design on creation, after every change and
//     again 300 ms after the last one;
//   isActive: true while the designer is the tab on show (its window-level keys act only then);
//   setActiveTab, refreshAppTemplates, defaultTemplates, serverTemplates, syncServerTemplates,
//   storeUrl: taken as the designer's own Parts say.
// The root remounts it (new key) for a new template and for a template opened elsewhere.
import { useEffect, useRef, useState } from 'react';
import { DEFAULT_DIMENSIONS, DEFAULT_ORIENTATION, DEFAULT_UNIT, emptyFace } from '../model/designDocument.js';

const SECOND_REPORT_DELAY_MS = 300;

function designFrom(savedDesign) {
  const saved = savedDesign ?? {};
  return {
    ...saved,
    name: saved.name || 'Current Edit',
    dimensions: saved.dimensions ?? { ...DEFAULT_DIMENSIONS },
    unit: saved.unit ?? DEFAULT_UNIT,
    orientation: saved.orientation ?? DEFAULT_ORIENTATION,
    front: { ...emptyFace(), ...saved.front },
    back: { ...emptyFace(), ...saved.back },
  };
}

const contentText = (d) => JSON.stringify([d.dimensions, d.unit, d.orientation, d.front, d.back]);

export default function CardDesigner({ savedDesign = null, onDesignSave }) {
  const [design, setDesign] = useState(() => designFrom(savedDesign));
  const lastReported = useRef(null);

  useEffect(() => {
    if (!savedDesign || !lastReported.current) return;
    if (contentText(savedDesign) === contentText(lastReported.current)) return;
    setDesign(designFrom(savedDesign));
  }, [savedDesign]);

  useEffect(() => {
    lastReported.current = design;
    onDesignSave?.(design);
    const timer = setTimeout(() => onDesignSave?.(design), SECOND_REPORT_DELAY_MS);
    return () => clearTimeout(timer);
  }, [design, onDesignSave]);

  return (
    <div className="placeholder-page">
      <h1>Card Designer</h1>
      <p className="placeholder-note">{design.name}</p>
    </div>
  );
}
