// The generation loop: every record's chosen sides built off screen and written as PNG files
// into the dataset's folder under "Generated Cards", with a log line for each step.
//
// A few records are built at once (the capture library spends much of a card's time waiting
// on its own timer), and a record's files are written while the next ones are built; the log
// still reads record by record, in record order, and the progress moves in that order.
// Five at once rather than three since the desktop host encodes the PNG files: with the page's
// thread freed of the encoding, more records in flight hide more of the capture's waiting
// (1,000 records in the program: 89 and 132 ms per side against 150 and 153 with three, in
// alternating runs on the same loaded machine, at the same peak memory).
import { errorText } from '../../shell/errorText.js';
import { asBytes, base64ToBytes } from '../../platform/base64.js';
import { fs, paths } from '../../platform/index.js';
import { customFieldsOfSide } from '../../model/CardRenderer.jsx';
import { datasetNameOf } from '../../model/datasetName.js';
import {
  isSafePathPart, UnsafePathPartError, workingFolder, WORKING_SUBFOLDERS,
} from '../../model/workingFolder.js';

/** Records built at once. */
export const RECORDS_IN_FLIGHT = 5;

/** The file names the generator writes: "<id>_Front.png" and "<id>_Back.png". */
export const GENERATED_CARD_FILE = /^.+_(Front|Back)\.png$/;

export const EXPORT_MODES = Object.freeze(['front', 'back', 'both']);

const UNSAFE_NAME_CHARACTERS = /[<>:"/\\|?*]/g;

function isPresent(value) {
  return value !== undefined && value !== null && value !== '';
}

/**
 * The column that names each card in the log: the field map's entry under "name",
 * else the first column whose lower-case name holds "name", else the first column.
 */
export function nameColumnOf(fieldMap, dataColumns) {
  const map = fieldMap && typeof fieldMap === 'object' ? fieldMap : {};
  if (isPresent(map.name)) return map.name;
  const columns = Array.isArray(dataColumns) ? dataColumns : [];
  return columns.find((column) => String(column).toLowerCase().includes('name')) ?? columns[0];
}

/**
 * The card's name in the log: the record's value in the name column, else the record's id as
 * its files are named by (`cardFileStem`), so a nameless person can still be found in the sheet
 * and in the output folder; unsafe characters as "_".
 */
export function cardLogName(record, index, nameColumn) {
  const value = record && nameColumn !== undefined ? record[nameColumn] : undefined;
  const name = isPresent(value) ? String(value) : cardFileStem(record, index);
  return name.replace(UNSAFE_NAME_CHARACTERS, '_');
}

/** A side's face: the design's own, else one made of its older background fields. */
export function generationFace(design, side) {
  const d = design && typeof design === 'object' ? design : {};
  if (d[side] && typeof d[side] === 'object') return d[side];
  const suffix = side === 'back' ? 'Back' : 'Front';
  return { bg: d[`bg${suffix}`] || '#ffffff', bgImg: d[`bgImage${suffix}`] || null };
}

/** The stem of a record's files: its `plix_id`, else its position from 0. */
export function cardFileStem(record, index) {
  return isPresent(record?.plix_id) ? String(record.plix_id) : String(index);
}

/**
 * The output folder: "Generated Cards" / the first record's dataset name; a
 * dataset name that is no folder name (".", "..", holding "/" or "\") or none
 * gives "Generated Cards" itself.
 */
export async function generationOutputFolder(records) {
  const dataset = datasetNameOf(Array.isArray(records) ? records[0] : undefined);
  return isSafePathPart(dataset)
    ? workingFolder(WORKING_SUBFOLDERS.generatedCards, dataset)
    : workingFolder(WORKING_SUBFOLDERS.generatedCards);
}

/** A built side as bytes: a Blob, bytes, or a PNG data URL (the base64 after the first ","). */
export async function pngBytes(png) {
  if (typeof png === 'string') return base64ToBytes(png.slice(png.indexOf(',') + 1));
  if (png && typeof png.arrayBuffer === 'function') return new Uint8Array(await png.arrayBuffer());
  return asBytes(png);
}

/** A side given as its plain pixels (`{ width, height, pixels }`), which the host encodes as it writes the file. */
function isCardPixels(png) {
  return Boolean(png) && typeof png === 'object' && ArrayBuffer.isView(png.pixels);
}

/**
 * Gives a written side's pixels back now (their buffer detached) rather than when the page's
 * garbage collection comes round: each card side holds 2.8 MB, and a run of five records in
 * flight left hundreds of megabytes of written sides waiting for it.
 */
function releasePixels(png) {
  const { buffer } = png.pixels;
  if (typeof buffer.transfer === 'function') buffer.transfer(0);
}

function isEmptyCapture(png) {
  if (!png) return true;
  if (isCardPixels(png)) return png.pixels.length === 0;
  if (typeof png === 'string') return !png.startsWith('data:') || png.indexOf(',') < 0 || png.indexOf(',') === png.length - 1;
  if (typeof png.size === 'number') return png.size === 0;
  return false;
}

class WriteError extends Error {
  constructor(file, cause) {
    super(errorText(cause));
    this.file = file;
  }
}

async function existingCardImages(folder) {
  const entries = await fs.readDir(folder);
  return entries.filter((entry) => entry && !entry.isDirectory && GENERATED_CARD_FILE.test(entry.name)).map((entry) => entry.name);
}

/**
 * Runs one generation. Options:
 * - `records`, `exportMode` ("front", "back" or "both"), `design` (the generation
 *   design), `frontElements`, `backElements`, `customFields`, `fieldMap`, `dataColumns`;
 * - `job`: the job store (generationJob.js), which takes the log and progress;
 * - `findRecordPhoto`: the run's own photo lookup (generator form, empty cache);
 * - `builder`: `{ build(sides), readablePhoto(photo, elements) }` (buildOffscreenCard.jsx); a side
 *   built as plain pixels (`{ width, height, pixels }`) is written through `fs.writePngPixels`;
 * - `ask(text)`: a yes/no question; `alert(text)`.
 * Resolves to the run's result, or null when it did not start.
 */
export async function generateCards({
  records, exportMode = 'front', design, frontElements = [], backElements = [], customFields = [], fieldMap = {},
  dataColumns = [], job, findRecordPhoto, builder, ask, alert, recordsInFlight = RECORDS_IN_FLIGHT,
}) {
  const list = Array.isArray(records) ? records : [];
  if (list.length === 0) {
    alert('Please go to the Data Import section and upload an Excel file first!');
    return null;
  }
  if (!job.begin()) return null;
  const n = list.length;
  const log = (msg, type) => job.appendGenerationLog(msg, type);
  const mode = EXPORT_MODES.includes(exportMode) ? exportMode : 'front';
  log(`${n} records found. Starting ${mode.toUpperCase()} generation...`);

  let folder;
  try {
    folder = await generationOutputFolder(list);
    if (!(await fs.exists(folder))) await fs.mkdir(folder, { recursive: true });
  } catch (error) {
    log(`Folder creation failed: ${errorText(error)}`, 'error');
    job.finish();
    return null;
  }

  try {
    const old = await existingCardImages(folder);
    if (old.length > 0) {
      if (!(await ask(`Replace the ${old.length} card images already in ${folder}?`))) {
        log(`Stopped: the ${old.length} card images in ${folder} were kept.`, 'error');
        job.finish();
        return null;
      }
      for (const name of old) await fs.remove(await paths.join(folder, name));
    }
  } catch (error) {
    log(`Could not replace the card images in ${folder}: ${errorText(error)}`, 'error');
    job.finish();
    return null;
  }

  const nameColumn = nameColumnOf(fieldMap, dataColumns);
  const frontSide = [...frontElements, ...customFieldsOfSide(customFields, 'front')];
  const backSide = [...backElements, ...customFieldsOfSide(customFields, 'back')];
  const frontFace = generationFace(design, 'front');
  const backFace = generationFace(design, 'back');
  const wantFront = mode === 'front' || mode === 'both';
  const wantBack = mode === 'back' || mode === 'both';

  async function buildRecord(index) {
    const record = list[index];
    const name = cardLogName(record, index, nameColumn);
    const lines = [];
    let photo = null;
    let noPhoto = false;
    const found = await findRecordPhoto(record);
    if (found) {
      if (await builder.readablePhoto(found, frontSide)) {
        photo = found;
        lines.push([`📸 Photo found: ${name} (${Math.round(found.length / 1024)}KB)`, 'success']);
      } else {
        noPhoto = true;
        lines.push([`⚠️ Photo could not be read: ${name}`, 'error']);
      }
    } else {
      noPhoto = true;
      // The person, as every line of the card names them; their other values stay out of the log.
      lines.push([`⚠️ Photo not found: ${name}`, 'error']);
    }
    const stem = cardFileStem(record, index);
    const sides = [];
    if (wantFront) sides.push({ file: `${stem}_Front.png`, face: frontFace, elements: frontSide, record, mainPhoto: photo, line: `Generating Front: ${name}...` });
    if (wantBack) sides.push({ file: `${stem}_Back.png`, face: backFace, elements: backSide, record, mainPhoto: null, line: `Generating Back: ${name}` });
    try {
      const unsafe = sides.find((side) => !isSafePathPart(side.file));
      if (unsafe) {
        lines.push([unsafe.line, 'info']);
        throw new UnsafePathPartError(unsafe.file);
      }
      const pngs = await builder.build(sides.map(({ face, elements }) => ({ face, elements, record, mainPhoto: photo && elements === frontSide ? photo : null })));
      for (const side of sides) lines.push([side.line, 'info']);
      if (pngs.length !== sides.length || pngs.some(isEmptyCapture)) throw new Error('Canvas capture failed');
      return { name, lines, noPhoto, files: sides.map((side, k) => ({ file: side.file, png: pngs[k] })) };
    } catch (error) {
      if (lines.length === 1 && sides.length > 0) lines.push([sides[0].line, 'info']);
      return { name, lines, noPhoto, error };
    }
  }

  const tasks = new Array(n);
  let started = 0;
  let saved = 0;
  let failed = 0;
  let withoutPhoto = 0;
  let stoppedBy = null;
  const width = Math.max(1, recordsInFlight);

  for (let i = 0; i < n; i += 1) {
    while (started < Math.min(n, i + width)) {
      const index = started;
      tasks[index] = buildRecord(index).catch((error) => ({ name: cardLogName(list[index], index, nameColumn), lines: [], error }));
      started += 1;
    }
    const done = await tasks[i];
    tasks[i] = null; // its pictures are not needed past this record
    for (const [msg, type] of done.lines) log(msg, type);
    if (done.noPhoto) withoutPhoto += 1;
    if (done.error) {
      log(`Error in ${done.name}: ${errorText(done.error)}`, 'error');
      failed += 1;
      continue;
    }
    try {
      for (const { file, png } of done.files) {
        const bytes = isCardPixels(png) ? null : await pngBytes(png);
        try {
          const path = await paths.join(folder, file);
          if (bytes) await fs.writeFile(path, bytes);
          else await fs.writePngPixels(path, png);
        } catch (error) {
          throw new WriteError(file, error);
        } finally {
          if (!bytes) releasePixels(png);
        }
      }
    } catch (error) {
      stoppedBy = error;
      log(`Error in ${done.name}: ${errorText(error)}`, 'error');
      break;
    }
    saved += 1;
    findRecordPhoto.clearCache?.();
    job.update({ progress: Math.round(((i + 1) / n) * 100) });
  }
  // Records still being built when the run stopped finish before the builder is let go.
  await Promise.allSettled(tasks.filter(Boolean));

  let result;
  if (stoppedBy) {
    result = { total: n, saved, failed: n - saved, stopped: true };
    log(`Stopped: could not write ${stoppedBy.file ?? 'a card'} (${errorText(stoppedBy)}); ${saved} of ${n} cards saved to: ${folder}`, 'error');
  } else if (failed === 0) {
    result = { total: n, saved, failed, stopped: false };
    log(`Success! All cards saved to: ${folder}`, 'success');
  } else {
    result = { total: n, saved, failed, stopped: false };
    log(`Finished with errors: ${failed} of ${n} cards failed; ${n - failed} saved to: ${folder}`, 'error');
  }
  if (withoutPhoto > 0) log(`⚠️ ${withoutPhoto} of ${n} cards have no photo`, 'error');
  result.withoutPhoto = withoutPhoto;
  job.finish({ done: true, outputFolder: folder, result });
  return result;
}
