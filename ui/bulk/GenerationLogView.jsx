// The "Generation Log" panel. Lines come in chunks (generationLog.js); a chunk that did not
// change is not drawn again, so a long run's log costs one chunk's redraw per update.
import { memo, useEffect, useRef } from 'react';

const LINE_COLORS = Object.freeze({ success: '#22c55e', error: '#ef4444', info: '#94a3b8' });

const LogChunk = memo(function LogChunk({ entries }) {
  return entries.map((entry, k) => (
    <div key={k} style={{ color: LINE_COLORS[entry.type] ?? LINE_COLORS.info }} data-log-type={entry.type}>
      {`[${entry.time}] ${entry.msg}`}
    </div>
  ));
});

export default function GenerationLogView({ chunks }) {
  const box = useRef(null);
  useEffect(() => {
    if (box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [chunks]);
  if (!chunks || chunks.length === 0) return null;
  return (
    <div className="glass-card" style={{ padding: 16, marginTop: 20 }}>
      <h3 style={{ marginTop: 0 }}>Generation Log</h3>
      <div
        ref={box}
        data-generation-log=""
        style={{ fontFamily: 'monospace', fontSize: 12, maxHeight: 200, overflowY: 'auto', lineHeight: 1.5 }}
      >
        {chunks.map((entries, k) => <LogChunk key={k} entries={entries} />)}
      </div>
    </div>
  );
}
