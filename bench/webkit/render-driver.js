// Runs inside the desktop program's own page (passed as its automation script): waits for the
// application to show its dashboard, then renders and captures cards with the same measuring
// code as the Chromium benchmark and reports each result through the automation channel.
import '../../ui/browsertest/render-fixture.jsx';
import { profileCapture } from './capture-profile.jsx';

const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
const config = window.plixBenchConfig ?? { n: 50 };
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

addEventListener('error', (e) => report({ type: 'page-error', message: String(e.message) }));
addEventListener('unhandledrejection', (e) => report({ type: 'page-error', message: String(e.reason?.message ?? e.reason) }));

async function dashboardShown(timeoutMs) {
  const started = performance.now();
  while (performance.now() - started < timeoutMs) {
    if (/Total Records/.test(document.getElementById('root')?.innerText ?? '')) return true;
    await sleep(20);
  }
  return false;
}

// Only what the report needs: the PNGs kept for inspection stay in the page.
const slim = ({ times, phases, total }) => ({ times, phases, total });

async function run() {
  const dashboard = await dashboardShown(20000);
  await sleep(500); // let the application finish its own start-up work first
  report({
    type: 'ready',
    dashboard,
    elements: document.getElementsByTagName('*').length,
    userAgent: navigator.userAgent,
  });
  const { n } = config;
  await window.plixRender.bench({ n: 3 }); // warm-up
  const runs = [
    ['own capture document', () => window.plixRender.bench({ n, ownDocument: true })],
    ['own document, front and back captured together', () => window.plixRender.benchPaired({ n })],
    ['own document, a photo of its own per record', () => window.plixRender.bench({ n, distinctPhotos: true })],
    ['in the page itself  ', () => window.plixRender.bench({ n: Math.min(n, 20), ownDocument: false })],
  ];
  for (const [label, measure] of runs) {
    report({ type: 'start', label });
    report({ type: 'result', label, ...slim(await measure()) });
  }
  const sides = Math.min(n, 30);
  report({ type: 'profile', label: 'own document, one side at a time', phases: await profileCapture({ n: sides }) });
  report({ type: 'profile', label: 'the same without the photo', phases: await profileCapture({ n: sides, withPhoto: false }) });
  report({ type: 'done' });
}

run().catch((e) => report({ type: 'error', message: String(e?.stack ?? e) }));
