// The "Generation Log" panel. A run of 10,000 records writes some 40,000 lines: the panel
// draws only the lines in view (visibleLogLines.js), each one line high, over a scroll
// height of the whole log, so that every line can still be scrolled to while the page holds
// a few dozen. While the view is at the bottom it follows the new lines; scrolled up, it
// stays where the user put it.
import {
  memo, useLayoutEffect, useRef, useState,
} from 'react';
import { logLineCount, logLinesBetween } from './generationLog.js';
import { LOG_LINE_HEIGHT, LOG_VIEW_HEIGHT, visibleLogLines } from './visibleLogLines.js';

const LINE_COLORS = Object.freeze({ success: '#22c55e', error: '#ef4444', info: '#94a3b8' });

const LogLine = memo(function LogLine({ entry, index }) {
  return (
    <div
      style={{ color: LINE_COLORS[entry.type] ?? LINE_COLORS.info, height: LOG_LINE_HEIGHT, whiteSpace: 'pre' }}
      data-log-type={entry.type}
      data-log-line={index}
    >
      {`[${entry.time}] ${entry.msg}`}
    </div>
  );
});

export default function GenerationLogView({ chunks }) {
  const box = useRef(null);
  const following = useRef(true);
  const shown = useRef(0);
  const [scrollTop, setScrollTop] = useState(0);
  const total = logLineCount(chunks);

  useLayoutEffect(() => {
    // A new run's log follows its lines, wherever the last run's was left.
    if (total < shown.current) following.current = true;
    shown.current = total;
    const view = box.current;
    if (!view || !following.current) return;
    view.scrollTop = view.scrollHeight;
    setScrollTop(view.scrollTop);
  }, [chunks, total]);

  if (total === 0) return null;
  const { from, to } = visibleLogLines(scrollTop, total);
  const onScroll = () => {
    const view = box.current;
    following.current = view.scrollTop + view.clientHeight >= view.scrollHeight - LOG_LINE_HEIGHT / 2;
    setScrollTop(view.scrollTop);
  };
  return (
    <div className="glass-card" style={{ padding: 16, marginTop: 20 }}>
      <h3 style={{ marginTop: 0 }}>Generation Log</h3>
      <div
        ref={box}
        data-generation-log=""
        data-log-lines={total}
        onScroll={onScroll}
        style={{
          fontFamily: 'monospace', fontSize: 12, maxHeight: LOG_VIEW_HEIGHT, overflow: 'auto', lineHeight: `${LOG_LINE_HEIGHT}px`,
        }}
      >
        <div style={{ position: 'relative', height: total * LOG_LINE_HEIGHT }}>
          <div style={{ position: 'absolute', top: from * LOG_LINE_HEIGHT, left: 0, minWidth: '100%' }}>
            {logLinesBetween(chunks, from, to).map((entry, k) => <LogLine key={from + k} index={from + k} entry={entry} />)}
          </div>
        </div>
      </div>
    </div>
  );
}
