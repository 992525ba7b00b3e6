// The whole road in the desktop program, timed leg by leg: the road of the whole-road desktop
// test (host/tests/whole_road_e2e_test.cpp, with its page script host/tests/whole_road_page.js)
// with N records. A class list of N records and N photos (faces cut out of the photo set; one
// record's photo missing and one photo file damaged, as in the test) are dropped on the import
// page; the generator maps the columns by itself and makes both sides of every card; the print
// center opens the generator's folder. Prints the time of each leg (import: the workbook and
// every photo processed; generation: the generator's run to its result panel; print
// preparation: from "Open in Print Center" until every card of the front print sheet has
// loaded) and the peak memory (PSS) of the program with its web-view processes.
//
//   node bench/road-bench-webkit.mjs [N]      (default 1000; from the repository root)
//
// Builds the program (HOST_BUILD, default build/host-bench, embedding dist/ as it is: run
// make ui first for a current page) and starts it under a virtual display of its own with a
// temporary home. The card is the built-in "School ID", put into the Templates folder as the
// designer saves it (the designer's leg, with its native question, is the test's alone).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  startDisplay, programEnvironment, processTree, pssKib, statusKib, stopProgram, exitOnFailure, cpuByName, memoryByName,
} from './webkit/desktopProcesses.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const uiDir = path.join(root, 'ui');
const tests = path.join(root, 'host', 'tests');
const hostBuild = process.env.HOST_BUILD ?? path.join(root, 'build', 'host-bench');
const count = Number(process.argv[2] ?? 1000);
const timeoutMs = Number(process.env.BENCH_TIMEOUT_MS ?? 300000 + count * 1500);
const missing = 6;
const damaged = 11;
const roll = (i) => `7B-${String(i + 1).padStart(count > 99 ? 4 : 2, '0')}`;

function buildHost() {
  if (!fs.existsSync(path.join(root, 'dist', 'index.html'))) throw new Error('dist/ is not built: run make ui (or cd ui && npx vite build) first');
  execFileSync('cmake', ['-S', path.join(root, 'host'), '-B', hostBuild, '-DCMAKE_BUILD_TYPE=Release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', hostBuild, '-j', String(Math.min(4, os.availableParallelism())), '--target', 'plix-cardwright'], { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(hostBuild, 'plix-cardwright');
}

// The user's files, as the test lays them out: the workbook, the photo set's pictures (cut into
// one portrait per record by the page), a damaged photo; and the saved template.
async function prepareHome(home) {
  const documents = path.join(home, 'Documents');
  const inbox = path.join(documents, 'Road Input');
  fs.mkdirSync(path.join(inbox, 'sources'), { recursive: true });
  fs.mkdirSync(path.join(inbox, 'photos'), { recursive: true });
  execFileSync('node', [path.join(tests, 'whole_road_workbook.cjs'), uiDir, path.join(inbox, 'Class 7-B.xlsx'), String(count)], { stdio: ['ignore', 'ignore', 'inherit'] });

  const set = JSON.parse(fs.readFileSync(path.join(uiDir, 'browsertest', 'faceSet.json'), 'utf8'));
  const known = [];
  for (const photo of set.photos.filter((p) => p.faces.length > 0)) {
    const from = path.isAbsolute(photo.file) ? photo.file : path.join(uiDir, photo.file);
    const copy = path.join(inbox, 'sources', `${known.length}${path.extname(from)}`);
    fs.copyFileSync(from, copy);
    for (const face of photo.faces) known.push({ file: copy, ...face });
  }
  const faces = [];
  const photoFiles = [];
  for (let i = 0; i < count; i += 1) {
    if (i === missing) continue;
    photoFiles.push(`${roll(i)}.jpg`);
    if (i !== damaged) faces.push({ ...known[faces.length % known.length], roll: roll(i) });
  }
  fs.writeFileSync(path.join(inbox, 'photos', `${roll(damaged)}.jpg`), Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(300, 0x5a)]));

  const { builtinCardTemplates } = await import(pathToFileURL(path.join(uiDir, 'designer', 'templates', 'builtinCards.js')));
  const templates = path.join(documents, 'PLIX CARDWRIGHT', 'Templates');
  fs.mkdirSync(templates, { recursive: true });
  const template = { ...structuredClone(builtinCardTemplates.school), name: 'Class 7-B Card', timestamp: new Date().toISOString() };
  fs.writeFileSync(path.join(templates, 'Class_7-B_Card.json'), JSON.stringify(template, null, 2));

  return {
    inbox,
    settings: {
      inbox: 'Road Input', workbook: 'Class 7-B.xlsx', dataset: 'Class 7-B', faces, photoFiles,
      templateName: 'Class 7-B Card', skipDesigner: true, signatures: false, stopBeforePrinting: true,
    },
  };
}

const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`;

const program = buildHost();
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-road-bench-'));
const { inbox, settings } = await prepareHome(home);
const probe = path.join(home, 'road.js');
fs.writeFileSync(probe, `window.plixRoad = ${JSON.stringify(settings)};\n${fs.readFileSync(path.join(tests, 'whole_road_page.js'), 'utf8')}`);

const display = await startDisplay();
const env = programEnvironment(display, home, {
  TMPDIR: fs.mkdtempSync(path.join(home, 'tmp-')),
  PLIX_AUTOMATION_SCRIPT: probe,
});
const host = spawn(program, [], { stdio: ['ignore', 'pipe', 'pipe'], env });
// The page's message boxes (the damaged photo's, at the end of the import) are closed as they
// come, as the road's desktop test closes them: one left open holds the page's script.
const boxes = spawn('python3', [path.join(here, 'webkit', 'dialog-watch.py'), '--boxes', 'PLIX CARDWRIGHT'], { stdio: 'ignore', env });
let stderr = '';
host.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });

// The highest memory sampled during each leg and over the whole road.
let leg = 'setup';
const peaks = {};
const sampler = setInterval(() => {
  const pids = processTree(host.pid);
  const pss = pids.reduce((sum, pid) => sum + pssKib(pid), 0);
  const rss = pids.reduce((sum, pid) => sum + statusKib(pid, 'VmRSS'), 0);
  for (const name of [leg, 'road']) {
    peaks[name] = { pss: Math.max(peaks[name]?.pss ?? 0, pss), rss: Math.max(peaks[name]?.rss ?? 0, rss) };
  }
}, 100);

// CPU time and memory by process when the generation starts and when it ends: on a shared
// machine the CPU time of a side says more than its wall time.
const atGeneration = {};
// What the generation is meant to reach, printed beside its figures.
const TARGET_MS_PER_SIDE = 100;
const TARGET_WEB_GROWTH_MIB_PER_1000 = 10;
const TARGET_LONGEST_FRAME_MS = 200;

// The web process's memory once a tenth of the cards is written: the import's leftovers are
// let go during the first cards, so the growth of the run is read from there to its end.
const cardsFolder = path.join(home, 'Documents', 'PLIX CARDWRIGHT', 'Generated Cards', settings.dataset);
const tenthWatch = setInterval(() => {
  if (leg !== 'generation' || atGeneration.tenth) return;
  let written = 0;
  try { written = fs.readdirSync(cardsFolder).length; } catch { return; }
  if (written >= (2 * count) / 10) atGeneration.tenth = { written, memory: memoryByName(processTree(host.pid)) };
}, 1000);

let failure = null;
const results = {};
try {
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs / 1000} s`)), timeoutMs);
    host.on('exit', (code, signal) => reject(new Error(`the program ended (${code ?? signal})`)));
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      let report;
      try { report = JSON.parse(line); } catch { return; }
      const go = () => fs.writeFileSync(path.join(inbox, `go-${report.stage}`), 'go');
      if (report.stage === 'ready') {
        leg = 'import';
      } else if (report.stage === 'imported') {
        results.import = report;
        console.error(`road-bench-webkit: imported in ${seconds(report.importMs)}; generating`);
        leg = 'generation';
        const pids = processTree(host.pid);
        atGeneration.start = { cpu: cpuByName(pids), memory: memoryByName(pids) };
        go();
      } else if (report.stage === 'generated') {
        results.generation = report;
        console.error(`road-bench-webkit: generated in ${seconds(report.generateMs)}; opening the print center`);
        const pids = processTree(host.pid);
        atGeneration.end = { cpu: cpuByName(pids), memory: memoryByName(pids) };
        leg = 'print';
        go();
      } else if (report.stage === 'print-center') {
        results.print = report;
        clearTimeout(timer);
        resolve();
      } else if (report.stage === 'error') {
        clearTimeout(timer);
        reject(new Error(`in the page: ${report.error}`));
      }
    });
  });
  const { import: imported, generation, print } = results;
  const found = (generation.log.match(/📸 Photo found/g) ?? []).length;
  const lost = (generation.log.match(/⚠️ Photo not found/g) ?? []).length;
  console.log(`The whole road with ${count} records in the program's web view (WebKitGTK), card "School ID" (324 × 504, both sides); ${os.availableParallelism()} cores, load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`  import: ${seconds(imported.importMs)} for the workbook (${imported.recordCount} records) and ${settings.photoFiles.length} photos (${imported.gallery.length} processed; ${imported.alerts.length} message: ${imported.alerts.join(' | ')}); peak ${mib(peaks.import.pss)} PSS`);
  console.log(`  generation: ${seconds(generation.generateMs)} for ${2 * imported.recordCount} sides (${(generation.generateMs / (2 * imported.recordCount)).toFixed(0)} ms per side; photos found ${found}, not found ${lost}); "${generation.heading}"; peak ${mib(peaks.generation.pss)} PSS`);
  const sides = 2 * imported.recordCount;
  const cpuPerSide = Object.entries(atGeneration.end.cpu)
    .map(([name, ms]) => `${name} ${((ms - (atGeneration.start.cpu[name] ?? 0)) / sides).toFixed(1)}`);
  const web = (at) => at.memory.web ?? { pss: 0, anon: 0 };
  const from = atGeneration.tenth ?? { ...atGeneration.start, written: 0 };
  const recordsSince = imported.recordCount - from.written / 2;
  const webGrowth = (field) => (((web(atGeneration.end)[field] - web(from)[field]) / 1024) * 1000) / Math.max(1, recordsSince);
  console.log(`    target: under ${TARGET_MS_PER_SIDE} ms per side (${((TARGET_MS_PER_SIDE * 2000) / 1000).toFixed(0)} s for 1,000 two-sided cards); load average ${os.loadavg()[0].toFixed(1)} at its end`);
  console.log(`    CPU ms per side by process: ${cpuPerSide.join(', ')}`);
  console.log(`    web process: PSS ${mib(web(atGeneration.start).pss)} at the generation's start, ${mib(web(from).pss)} with ${from.written} sides written, `
    + `${mib(web(atGeneration.end).pss)} at its end: ${webGrowth('pss').toFixed(1)} MiB per 1,000 records from there (anonymous ${webGrowth('anon').toFixed(1)}); `
    + `target: no more than ${TARGET_WEB_GROWTH_MIB_PER_1000} MiB per 1,000 records`);
  console.log(`    longest frame during the generation: ${generation.longestFrameMs.toFixed(0)} ms; target: under ${TARGET_LONGEST_FRAME_MS} ms`);
  if (generation.longFrames?.length) {
    console.log(`    frames over 100 ms (ms from the click: length): ${generation.longFrames.map(([at, ms]) => `${at}: ${ms}`).join(', ')}`);
  }
  console.log(`  print preparation: ${seconds(print.printMs)} from "Open in Print Center" to every card of the front print sheet loaded; ${print.counter}; peak ${mib(peaks.print.pss)} PSS`);
  console.log(`  peak memory of the program over the whole road (host + web processes, sampled every 100 ms): ${mib(peaks.road.pss)} PSS, ${mib(peaks.road.rss)} RSS`);
} catch (e) {
  failure = e;
} finally {
  clearInterval(sampler);
  clearInterval(tenthWatch);
  boxes.kill('SIGTERM');
  await stopProgram(host, display);
  fs.rmSync(home, { recursive: true, force: true });
}
exitOnFailure('road-bench-webkit', failure, stderr);
