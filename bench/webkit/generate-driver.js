// Runs inside the desktop program's own page (passed as its automation script, so at every
// page load) and drives the application itself: for each size it writes a 1200 × 1600 photo
// of its own per record into the working folder's "Photos", stores the records and a design
// as the project state, reloads, then opens "Bulk Generate", picks "Both Sides" and presses
// Generate, timing the progress as the page shows it. Each run's cards are counted on disk
// and removed before the next size. Reports go through the automation channel.
//
// The card is the one schools use, the built-in "School ID" (a framed photo, a details table,
// a header and footer), saved as a template, chosen in the generator and mapped by the page
// itself, with a class list's columns; the switch "light" takes the lighter card of earlier
// figures instead (texts, a plain photo, a QR code and a barcode).
import { fs, paths } from '../../ui/platform/index.js';
import { builtinCardTemplates } from '../../ui/designer/templates/builtinCards.js';

const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
const config = window.plixBenchConfig ?? { sizes: [100] };
const switches = new Set(config.switches ?? []);
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });
const STATE = 'plix-bench-state';

addEventListener('error', (e) => report({ type: 'page-error', message: String(e.message) }));
addEventListener('unhandledrejection', (e) => report({ type: 'page-error', message: String(e.reason?.message ?? e.reason) }));

const light = switches.has('light');
const TEMPLATE_NAME = 'Bench School ID';

const lightDesign = {
  name: 'Benchmark card',
  dimensions: { width: 350, height: 500 },
  unit: 'px',
  orientation: 'portrait',
  front: {
    bg: 'linear-gradient(180deg, #fde68a, #1e3a8a)',
    elements: [
      { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 50, content: '{Name}', fontSize: 30, bold: true, color: '#111111' },
      { id: 'photo', type: 'photo', x: 20, y: 90, width: 150, height: 200, content: 'PHOTO' },
      { id: 'roll', type: 'text', x: 190, y: 250, width: 140, height: 30, content: 'Roll: {Roll}', fontSize: 16 },
      { id: 'qr', type: 'qr', x: 190, y: 90, width: 140, height: 140, content: '{Roll}' },
      { id: 'barcode', type: 'barcode', x: 20, y: 320, width: 310, height: 70, content: '{Roll}' },
    ],
  },
  back: {
    bg: '#ffffff',
    elements: [
      { id: 'back_note', type: 'text', x: 20, y: 20, width: 310, height: 60, content: 'If found, return to the school office.\nHolder: {Name}', fontSize: 16 },
      { id: 'back_qr', type: 'qr', x: 105, y: 120, width: 140, height: 140, content: '{Roll}' },
      { id: 'back_barcode', type: 'barcode', x: 40, y: 320, width: 270, height: 70, content: '{Roll}' },
    ],
  },
};

/** A few distinct 1200 × 1600 JPEGs as bytes (120 × 160 with the switch "small-photos"). */
async function basePhotos(count) {
  const list = [];
  const small = switches.has('small-photos');
  for (let v = 0; v < count; v += 1) {
    const canvas = document.createElement('canvas');
    canvas.width = 1200;
    canvas.height = 1600;
    const ctx = canvas.getContext('2d');
    if (small) {
      canvas.width = 120;
      canvas.height = 160;
      ctx.scale(0.1, 0.1);
    }
    const g = ctx.createLinearGradient(0, 0, 1200, 1600);
    g.addColorStop(0, `hsl(${v * 40}, 70%, 60%)`);
    g.addColorStop(1, `hsl(${v * 40 + 120}, 70%, 30%)`);
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, 1200, 1600);
    ctx.fillStyle = '#f5d0b5';
    ctx.beginPath();
    ctx.ellipse(600, 700, 330, 430, 0, 0, Math.PI * 2);
    ctx.fill();
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/jpeg', 0.9); });
    list.push(new Uint8Array(await blob.arrayBuffer()));
  }
  return list;
}

/** Record i's own photo file: a base photo with a comment naming the record, so no two records share one picture. */
function photoBytes(bases, i) {
  const base = bases[i % bases.length];
  const note = new TextEncoder().encode(`record ${i}`);
  const bytes = new Uint8Array(base.length + 4 + note.length);
  bytes.set([0xff, 0xd8, 0xff, 0xfe, 0, note.length + 2]);
  bytes.set(note, 6);
  bytes.set(base.subarray(2), 6 + note.length);
  return bytes;
}

async function until(test, what, ms) {
  const started = performance.now();
  for (;;) {
    const found = test();
    if (found) return found;
    if (performance.now() - started > ms) throw new Error(`waited in vain for ${what}`);
    await sleep(20);
  }
}

/** The log's lines: those drawn, or the count the log panel gives for all of them. */
function logLineCount() {
  const box = document.querySelector('[data-generation-log]');
  if (!box) return 0;
  return Number(box.getAttribute('data-log-lines') ?? box.querySelectorAll('[data-log-type]').length);
}

const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim().includes(text));

const design = light ? lightDesign : { ...structuredClone(builtinCardTemplates.school), name: TEMPLATE_NAME };

/** Record i: the light card's few columns, or a class list's as a school's workbook holds them. */
function benchRecord(i, dataset, withPhotos) {
  const photo = withPhotos ? { Photo: `${i}.jpg` } : {};
  const id = { plix_id: `rec_${dataset}_${i}` };
  if (light) return { Name: `Student ${i + 1}`, Roll: `STU-${100000 + i}`, Class: String(1 + (i % 12)), ...photo, ...id };
  return {
    Name: `Student ${i + 1}`,
    'Roll No': `7B-${String(i + 1).padStart(5, '0')}`,
    'Father Name': `Father ${i + 1}`,
    'Mother Name': `Mother ${i + 1}`,
    Class: '7',
    Section: 'B',
    DOB: `${String((i % 28) + 1).padStart(2, '0')}/0${(i % 9) + 1}/2013`,
    'Blood Group': ['A+', 'B+', 'O+', 'AB+'][i % 4],
    Address: `${i + 1} Green Park Society, Near City Hospital, Shivaji Nagar, Pune`,
    Mobile: String(9800000000 + i * 7919),
    Remarks: i % 3 === 0 ? 'New admission' : '',
    ...photo,
    ...id,
  };
}

async function workingFolder(...parts) {
  return paths.join(await paths.documentDir(), 'PLIX CARDWRIGHT', ...parts);
}

async function prepare(n) {
  const dataset = `bench${n}`;
  const folder = await workingFolder('Photos', dataset);
  await fs.mkdir(folder, { recursive: true });
  const withPhotos = !switches.has('no-photos') && !switches.has('writes-only');
  const bases = withPhotos ? await basePhotos(8) : [];
  for (let i = 0; withPhotos && i < n; i += 1) {
    await fs.writeFile(await paths.join(folder, `${i}.jpg`), photoBytes(bases, i));
  }
  const records = Array.from({ length: n }, (_, i) => benchRecord(i, dataset, withPhotos));
  if (!light) {
    // Saved as the designer saves a template, for the generator's chooser.
    const templates = await workingFolder('Templates');
    await fs.mkdir(templates, { recursive: true });
    await fs.writeTextFile(await paths.join(templates, 'Bench_School_ID.json'), JSON.stringify({ ...design, timestamp: new Date().toISOString() }, null, 2));
  }
  localStorage.setItem('plix_default_imported_data', JSON.stringify(records));
  localStorage.setItem('plix_default_saved_design', JSON.stringify(design));
  localStorage.setItem('plix_default_imported_photos', '[]');
  localStorage.setItem('plix_default_field_map', '{}');
  localStorage.setItem('plix_default_custom_fields', '[]');
}

/**
 * The switch "writes-only": only the cards' writes, as the generator sends them (each side's
 * 700 × 1000 pixels to the host, which encodes and writes the file), five at once, without the
 * page building any card: what the write road alone keeps in memory per card.
 */
async function writeOnly(n) {
  const folder = await workingFolder('Generated Cards', `bench${n}`);
  await fs.mkdir(folder, { recursive: true });
  report({ type: 'start', n });
  const started = performance.now();
  const perSide = [];
  let shown = 0;
  let next = 0;
  const pixels = new Uint8Array(700 * 1000 * 4).fill(200);
  async function lane() {
    while (next < n) {
      const i = next;
      next += 1;
      for (const side of ['Front', 'Back']) {
        const at = performance.now();
        // A fresh buffer per side, as each capture gives one.
        await fs.writePngPixels(await paths.join(folder, `rec_bench${n}_${i}_${side}.png`), { width: 700, height: 1000, pixels: pixels.slice() });
        perSide.push(performance.now() - at);
      }
      const percent = Math.floor(((i + 1) / n) * 100);
      if (Math.floor(percent / 10) > Math.floor(shown / 10)) {
        shown = percent;
        report({ type: 'tenth', percent, at: performance.now() - started, elements: document.getElementsByTagName('*').length, logLines: 0 });
      }
    }
  }
  await Promise.all([lane(), lane(), lane(), lane(), lane()]);
  const written = (await fs.readDir(folder)).filter((entry) => entry.name.endsWith('.png')).length;
  report({ type: 'result', n, total: performance.now() - started, perSide, written, errors: [], heading: 'writes only' });
  await fs.remove(folder, { recursive: true });
  await fs.remove(await workingFolder('Photos', `bench${n}`), { recursive: true });
}

async function generate(n) {
  if (switches.has('writes-only')) {
    await writeOnly(n);
    return;
  }
  (await until(() => button('Bulk Generate'), 'the sidebar', 20000)).click();
  await until(() => button(`Generate ${n} Cards`), 'the generator page', 60000);
  if (!light) {
    // The saved card chosen, and its columns mapped by the page itself, as a user finds it.
    const chooser = await until(() => [...document.querySelectorAll('select')]
      .find((s) => [...s.options].some((o) => o.textContent === TEMPLATE_NAME)), 'the saved card in the chooser', 30000);
    const option = [...chooser.options].find((o) => o.textContent === TEMPLATE_NAME);
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(chooser, option.value);
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    await until(() => document.body.innerText.includes('✓ Mapped:'), 'the columns mapped by themselves', 30000);
    await sleep(800);
  }
  button(switches.has('front') ? 'Front Only' : 'Both Sides').click();
  if (switches.has('hide-log')) {
    const style = document.createElement('style');
    style.textContent = '[data-generation-log] { display: none !important; }';
    document.head.appendChild(style);
  }
  await sleep(500);
  report({ type: 'start', n });
  const stamps = [];
  let shown = -1;
  const started = performance.now();
  button(`Generate ${n} Cards`).click();
  for (;;) {
    if (document.querySelector('[data-generation-result]')) break;
    const text = button('Generating')?.textContent ?? '';
    const percent = Number(/(\d+)%/.exec(text)?.[1] ?? -1);
    if (percent > shown) {
      stamps.push([percent, performance.now()]);
      // Each tenth of the run reported as it passes, so that the bench reads the program's CPU
      // time there: a cost that grows with the records done shows as rising tenths.
      if (Math.floor(percent / 10) > Math.floor(Math.max(shown, 0) / 10)) {
        report({
          type: 'tenth', percent, at: performance.now() - started, elements: document.getElementsByTagName('*').length, logLines: logLineCount(),
        });
      }
      shown = percent;
    }
    await sleep(25);
  }
  const total = performance.now() - started;
  // Ms per side from the progress the page showed: each step's time over the sides it covers.
  const perSide = [];
  for (let k = 1; k < stamps.length; k += 1) {
    const records = ((stamps[k][0] - stamps[k - 1][0]) / 100) * n;
    if (records > 0) perSide.push((stamps[k][1] - stamps[k - 1][1]) / (2 * records));
  }
  const log = document.querySelector('[data-generation-log]')?.innerText ?? '';
  const errors = log.split('\n').filter((line) => /Error in|failed|Stopped/.test(line)).slice(0, 3);
  const folder = await workingFolder('Generated Cards', `bench${n}`);
  const written = (await fs.readDir(folder)).filter((entry) => entry.name.endsWith('.png')).length;
  report({
    type: 'result', n, total, perSide, written, errors, heading: document.querySelector('[data-generation-result] h3')?.textContent,
  });
  if (isFirstRun(n)) await keepSamples(folder, n);
  await fs.remove(folder, { recursive: true });
  await fs.remove(await workingFolder('Photos', `bench${n}`), { recursive: true });
  if (!light) await fs.remove(await workingFolder('Templates', 'Bench_School_ID.json'));
}

const isFirstRun = (n) => n === config.sizes[0];

/**
 * The first record's front and back kept beside the working folder ("samples"), each as
 * written and as the web view's own PNG encoder writes the same pixels ("-webview"): the
 * PNG encoder's bench (bench/host-png-encode.sh) compares its sizes and times on them.
 */
async function keepSamples(folder, n) {
  const samples = await workingFolder('samples');
  await fs.mkdir(samples, { recursive: true });
  for (const side of ['Front', 'Back']) {
    const bytes = await fs.readFile(await paths.join(folder, `rec_bench${n}_0_${side}.png`));
    await fs.writeFile(await paths.join(samples, `${side}.png`), bytes);
    const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').drawImage(picture, 0, 0);
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
    await fs.writeFile(await paths.join(samples, `${side}-webview.png`), new Uint8Array(await blob.arrayBuffer()));
  }
}

async function run() {
  if (document.readyState !== 'complete') await new Promise((resolve) => { addEventListener('load', resolve, { once: true }); });
  await until(() => /Total Records/.test(document.getElementById('root')?.innerText ?? ''), 'the dashboard', 30000);
  const state = JSON.parse(localStorage.getItem(STATE) ?? 'null') ?? { index: 0, phase: 'prepare' };
  if (state.index === 0 && state.phase === 'prepare') {
    report({ type: 'ready', dashboard: true, elements: document.getElementsByTagName('*').length, userAgent: navigator.userAgent });
  }
  if (state.index >= config.sizes.length) {
    localStorage.removeItem(STATE);
    report({ type: 'done' });
    return;
  }
  const n = config.sizes[state.index];
  if (state.phase === 'prepare') {
    await prepare(n);
    localStorage.setItem(STATE, JSON.stringify({ index: state.index, phase: 'run' }));
  } else {
    await generate(n);
    localStorage.setItem(STATE, JSON.stringify({ index: state.index + 1, phase: 'prepare' }));
  }
  location.reload();
}

run().catch((e) => report({ type: 'error', message: `${e?.message ?? e} ${e?.stack ?? ''}` }));
