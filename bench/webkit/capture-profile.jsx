// Where a card side's time goes in the web view: the same build, capture and PNG steps as the
// benchmark, with the capture split at the library's own steps. html2canvas clones the
// document into a frame of its own, then polls every 50 ms until that frame is ready, then
// paints; watching the 50 ms poll being set and cleared splits the capture into cloning,
// waiting and painting.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import CardRenderer from '../../ui/model/CardRenderer.jsx';
import { canvasToPng, captureNodeToCanvas } from '../../ui/model/captureNodeToPng.js';
import { createCaptureDocument, imagesSettled } from '../../ui/model/captureDocument.js';

function watchPoll() {
  const { setInterval: set, clearInterval: clear } = window;
  const marks = { setAt: 0, clearedAt: 0 };
  let pollId = null;
  window.setInterval = (fn, delay, ...rest) => {
    const id = set.call(window, fn, delay, ...rest);
    if (delay === 50) {
      pollId = id;
      marks.setAt = performance.now();
    }
    return id;
  };
  window.clearInterval = (id) => {
    if (id !== undefined && id === pollId) marks.clearedAt = performance.now();
    return clear.call(window, id);
  };
  return { marks, stop: () => { window.setInterval = set; window.clearInterval = clear; } };
}

/** Per-phase ms of `n` cards, front and back, captured one side at a time in a document of their own. */
export async function profileCapture({ n = 20, scale = 2, withPhoto = true } = {}) {
  const { sampleDesign, sampleRecord, makePhoto } = window.plixRender;
  const design = sampleDesign(false);
  if (!withPhoto) design.front.elements = design.front.elements.filter((el) => el.type !== 'photo');
  const photo = makePhoto(1200, 1600, 'image/jpeg');
  const place = createCaptureDocument({ width: 600, height: 600 });
  const root = createRoot(place.container);
  const phases = { build: [], clone: [], wait: [], paint: [], encode: [], total: [] };
  const poll = watchPoll();
  try {
    for (let i = 0; i < n; i += 1) {
      for (const side of ['front', 'back']) {
        const t0 = performance.now();
        flushSync(() => root.render(
          <CardRenderer design={design} side={side} record={sampleRecord(photo, i)} index={i} layout="pvc-direct" isFullSize forceHTML />,
        ));
        await imagesSettled(place.container);
        const t1 = performance.now();
        poll.marks.setAt = 0;
        poll.marks.clearedAt = 0;
        const canvas = await captureNodeToCanvas(place.container.firstElementChild, { scale, backgroundColor: '#ffffff' });
        const t2 = performance.now();
        canvasToPng(canvas);
        const t3 = performance.now();
        const { setAt, clearedAt } = poll.marks;
        phases.build.push(t1 - t0);
        phases.clone.push(setAt - t1);
        phases.wait.push(clearedAt - setAt);
        phases.paint.push(t2 - clearedAt);
        phases.encode.push(t3 - t2);
        phases.total.push(t3 - t0);
      }
    }
  } finally {
    poll.stop();
    root.unmount();
    place.dispose();
  }
  return phases;
}
