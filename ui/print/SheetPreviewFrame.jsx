// A preview page's frame: it draws its page only once it has come within 300 px of the visible
// area, and keeps it from then on, so a long run of pages does not draw every card on opening.
import { useEffect, useRef, useState } from 'react';

export const PREVIEW_MARGIN = '300px';

export default function SheetPreviewFrame({ width, height, children }) {
  const box = useRef(null);
  const [shown, setShown] = useState(() => typeof IntersectionObserver === 'undefined');

  useEffect(() => {
    if (shown || !box.current) return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        observer.disconnect();
        setShown(true);
      }
    }, { rootMargin: PREVIEW_MARGIN });
    observer.observe(box.current);
    return () => observer.disconnect();
  }, [shown]);

  return (
    <div ref={box} data-preview-frame="" style={{ width, height, flexShrink: 0 }}>
      {shown ? children : (
        <div
          style={{
            width: '100%',
            height: '100%',
            boxSizing: 'border-box',
            background: '#ffffff',
            border: '1px solid #ddd',
            borderRadius: '6px',
            boxShadow: '0 2px 10px rgba(0,0,0,0.05)',
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            color: '#94a3b8',
            fontSize: '14px',
            fontWeight: 500,
          }}
        >
          Page Loading...
        </div>
      )}
    </div>
  );
}
