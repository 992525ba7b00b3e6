import {
  afterEach, describe, expect, it, vi,
} from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { cardLogName, generateCards, nameColumnOf } from './generateCards.js';
import { createGenerationJob } from './generationJob.js';

const DOCS = '/home/user/Documents';
const OUT = `${DOCS}/PLIX CARDWRIGHT/Generated Cards`;
// 06:30 UTC is noon in India, whatever zone the machine runs in.
const NOON_IST = () => new Date('2026-01-01T06:30:00Z');

afterEach(resetPlatform);

/** A builder that "captures" each side as a data URL naming the record and the photo it was given. */
function fakeBuilder({ failFor = () => false, delay = () => 0 } = {}) {
  const built = [];
  return {
    built,
    async readablePhoto(photo) {
      return !photo.includes('corrupt');
    },
    async build(sides) {
      const id = sides[0].record.plix_id ?? sides[0].record.Name;
      await new Promise((resolve) => { setTimeout(resolve, delay(id)); });
      if (failFor(id)) throw new Error(`capture of ${id} broke`);
      built.push(...sides.map((side) => ({ id, photo: side.mainPhoto, elements: side.elements.map((el) => el.id) })));
      return sides.map((side) => `data:image/png;base64,${btoa(`${id}|${side.mainPhoto ?? '-'}`)}`);
    },
  };
}

function run(options = {}) {
  const job = createGenerationJob({ now: NOON_IST, notifyEveryMs: 0 });
  const builder = options.builder ?? fakeBuilder();
  const findRecordPhoto = Object.assign(async (record) => record.photo ?? null, { clearCache: vi.fn() });
  const alert = vi.fn();
  const result = generateCards({
    records: options.records,
    exportMode: options.exportMode ?? 'both',
    design: { front: { bg: '#ffffff', elements: [] }, back: { bg: '#000000', elements: [] } },
    frontElements: [{ id: 'name', type: 'text', content: '{Name}' }],
    backElements: [{ id: 'qr', type: 'qr', content: '{Name}' }],
    customFields: [{ id: 'custom_1', type: 'text', side: 'back', content: 'x' }],
    fieldMap: options.fieldMap ?? {},
    dataColumns: options.dataColumns ?? ['Name', 'Roll'],
    job,
    findRecordPhoto,
    builder,
    ask: options.ask ?? (async () => true),
    alert,
  });
  return {
    job, builder, alert, result,
    lines: () => job.entries().map((entry) => entry.msg),
  };
}

const text = (bytes) => String.fromCharCode(...bytes);
/** The files directly inside a folder of the fake tree, by name. */
const filesIn = (platform, folder) => platform.files.list(folder)
  .map((path) => path.slice(folder.length + 1)).filter((name) => !name.includes('/')).sort();

describe('generateCards', () => {
  it('logs each record in order, writes front and back by plix_id and ends with success', async () => {
    const platform = installFakePlatform();
    const records = [
      { Name: 'Asha', Roll: ' 7 ', plix_id: 'rec_school_0', photo: `data:image/jpeg;base64,${'A'.repeat(2048)}` },
      { Name: 'Ravi', Roll: '8', plix_id: 'rec_school_1' },
    ];
    const { job, result, lines, builder } = run({ records });
    expect(await result).toMatchObject({ total: 2, saved: 2, failed: 0 });
    expect(lines()).toEqual([
      '2 records found. Starting BOTH generation...',
      '📸 Photo found: Asha (2KB)',
      'Generating Front: Asha...',
      'Generating Back: Asha',
      '⚠️ Photo not found: Ravi',
      'Generating Front: Ravi...',
      'Generating Back: Ravi',
      `Success! All cards saved to: ${OUT}/school`,
      '⚠️ 1 of 2 cards have no photo',
    ]);
    expect(job.entries().map((entry) => entry.type)).toEqual(['info', 'success', 'info', 'info', 'error', 'info', 'info', 'success', 'error']);
    expect(job.entries().every((entry) => entry.time === '12:00:00 pm')).toBe(true);
    expect(filesIn(platform, `${OUT}/school`)).toEqual([
      'rec_school_0_Back.png', 'rec_school_0_Front.png', 'rec_school_1_Back.png', 'rec_school_1_Front.png',
    ]);
    // The front shows the record's main photo, the back its own lookups.
    expect(text(platform.files.read(`${OUT}/school/rec_school_0_Front.png`))).toMatch(/^rec_school_0\|data:image/);
    expect(text(platform.files.read(`${OUT}/school/rec_school_0_Back.png`))).toBe('rec_school_0|-');
    expect(builder.built.find((b) => b.photo === null && b.id === 'rec_school_0').elements).toEqual(['qr', 'custom_1']);
    expect(job.getState()).toMatchObject({
      generating: false, done: true, progress: 100, outputFolder: `${OUT}/school`,
    });
  });

  it.each([
    ['front', ['0_Front.png', '1_Front.png'], 'FRONT'],
    ['back', ['0_Back.png', '1_Back.png'], 'BACK'],
  ])('export mode %s writes only its side, named by position without plix_id', async (exportMode, files, label) => {
    const platform = installFakePlatform();
    const { result, lines } = run({ records: [{ Name: 'A' }, { Name: 'B', photo: 'data:image/png;base64,AAAA' }], exportMode });
    await result;
    expect(filesIn(platform, OUT)).toEqual(files);
    expect(lines()[0]).toBe(`2 records found. Starting ${label} generation...`);
    expect(lines().filter((line) => /Photo (found|not found)/.test(line))).toHaveLength(2);
  });

  it('writes records from two spreadsheets into the first record\'s dataset folder', async () => {
    const platform = installFakePlatform();
    const { result } = run({ records: [{ Name: 'A', plix_id: 'rec_first_0' }, { Name: 'B', plix_id: 'rec_second_0' }], exportMode: 'front' });
    await result;
    expect(filesIn(platform, `${OUT}/first`)).toEqual(['rec_first_0_Front.png', 'rec_second_0_Front.png']);
    expect(platform.files.exists(`${OUT}/second`)).toBe(false);
  });

  it.each([
    ['one card', ['rec_x_1'], 'Finished with errors: 1 of 3 cards failed; 2 saved to: ', 2],
    ['every card', ['rec_x_0', 'rec_x_1', 'rec_x_2'], 'Finished with errors: 3 of 3 cards failed; 0 saved to: ', 0],
  ])('a run with %s failing never reports success', async (_, failing, summary, saved) => {
    installFakePlatform();
    const records = [0, 1, 2].map((i) => ({ Name: `N${i}`, plix_id: `rec_x_${i}`, photo: 'data:image/png;base64,AA' }));
    const { result, lines, job } = run({ records, builder: fakeBuilder({ failFor: (id) => failing.includes(id) }) });
    expect(await result).toMatchObject({ total: 3, saved, failed: 3 - saved });
    expect(lines()).toContain('Error in N1: capture of rec_x_1 broke');
    expect(lines().at(-1)).toBe(`${summary}${OUT}/x`);
    expect(lines().some((line) => line.startsWith('Success!'))).toBe(false);
    expect(job.getState().progress).toBe(saved === 0 ? 0 : 100);
  });

  it('keeps each record\'s lines together and in order when later records finish first', async () => {
    installFakePlatform();
    const records = [0, 1, 2, 3].map((i) => ({ Name: `N${i}`, plix_id: `rec_x_${i}` }));
    const builder = fakeBuilder({ delay: (id) => (id === 'rec_x_0' ? 30 : 0), failFor: (id) => id === 'rec_x_2' });
    const { result, lines } = run({ records, builder, exportMode: 'front' });
    await result;
    expect(lines().slice(1, 12)).toEqual([
      '⚠️ Photo not found: N0', 'Generating Front: N0...',
      '⚠️ Photo not found: N1', 'Generating Front: N1...',
      '⚠️ Photo not found: N2', 'Generating Front: N2...', 'Error in N2: capture of rec_x_2 broke',
      '⚠️ Photo not found: N3', 'Generating Front: N3...',
      `Finished with errors: 1 of 4 cards failed; 3 saved to: ${OUT}/x`,
      '⚠️ 4 of 4 cards have no photo',
    ]);
  });

  it('a photo that cannot be decoded counts as missing', async () => {
    installFakePlatform();
    const { result, lines, builder } = run({ records: [{ Name: 'A', plix_id: 'rec_x_0', photo: 'data:image/jpeg;base64,corrupt' }], exportMode: 'front' });
    await result;
    expect(lines()).toContain('⚠️ Photo could not be read: A');
    expect(lines().at(-1)).toBe('⚠️ 1 of 1 cards have no photo');
    expect(builder.built[0].photo).toBe(null);
  });

  it('ends before any card when the output folder cannot be created, or Documents cannot be found', async () => {
    const platform = installFakePlatform();
    platform.setPluginOperation('plugin:fs|mkdir', () => { throw 'disk is read-only'; });
    const first = run({ records: [{ Name: 'A', plix_id: 'rec_x_0' }] });
    expect(await first.result).toBe(null);
    expect(first.lines()).toEqual(['1 records found. Starting BOTH generation...', 'Folder creation failed: disk is read-only']);
    expect(first.builder.built).toEqual([]);
    expect(first.job.getState()).toMatchObject({ generating: false, done: false });

    platform.setPluginOperation('plugin:path|resolve_directory', () => { throw 'unknown folder: Document'; });
    const second = run({ records: [{ Name: 'A', plix_id: 'rec_x_0' }] });
    await second.result;
    expect(second.lines()[1]).toBe('Folder creation failed: unknown folder: Document');
  });

  it('a file that cannot be written stops the run there with the cards written so far', async () => {
    const platform = installFakePlatform();
    let writes = 0;
    platform.setPluginOperation('plugin:fs|write_file', ({ path, data }) => {
      writes += 1;
      if (writes === 3) throw 'No space left on device (os error 28)';
      platform.files.write(path, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    });
    const records = [0, 1, 2, 3, 4, 5].map((i) => ({ Name: `N${i}`, plix_id: `rec_x_${i}` }));
    const { result, lines } = run({ records, exportMode: 'front' });
    expect(await result).toMatchObject({ saved: 2, stopped: true });
    expect(lines().filter((line) => line.startsWith('Error in'))).toEqual(['Error in N2: No space left on device (os error 28)']);
    expect(lines().at(-2)).toBe(`Stopped: could not write rec_x_2_Front.png (No space left on device (os error 28)); 2 of 6 cards saved to: ${OUT}/x`);
    expect(lines().some((line) => line.includes('N3'))).toBe(false);
  });

  it('sides built as plain pixels are sent to the host with their size, which writes them; its refusal stops the run', async () => {
    const platform = installFakePlatform();
    const sent = [];
    // The desktop host: it takes the pixels beside the call and writes the PNG itself.
    window.__PLIX_HOST__ = {
      ...window.__PLIX_HOST__,
      invokeWithBytes: async (command, args, bytes) => {
        if (sent.length === 3) throw 'invalid argument `pixels`: 20 bytes for 3 by 2 pixels, expected 24 (4 per pixel)';
        sent.push({ command, args, bytes: [...bytes] });
        return null;
      },
    };
    const pixelBuilder = {
      readablePhoto: async () => true,
      build: async (sides) => sides.map((side, k) => ({
        width: 3, height: 2, pixels: new Uint8ClampedArray(24).fill(side.record.n * 10 + k),
      })),
    };
    const records = [0, 1, 2].map((n) => ({ Name: `N${n}`, plix_id: `rec_x_${n}`, n }));
    const { result, lines } = run({ records, builder: pixelBuilder });
    expect(await result).toMatchObject({ saved: 1, stopped: true });
    expect(sent.map(({ command, args, bytes }) => [command, args, bytes[0], bytes.length])).toEqual([
      ['plugin:fs|write_file', { path: `${OUT}/x/rec_x_0_Front.png`, pixels: { width: 3, height: 2 } }, 0, 24],
      ['plugin:fs|write_file', { path: `${OUT}/x/rec_x_0_Back.png`, pixels: { width: 3, height: 2 } }, 1, 24],
      ['plugin:fs|write_file', { path: `${OUT}/x/rec_x_1_Front.png`, pixels: { width: 3, height: 2 } }, 10, 24],
    ]);
    expect(platform.files.exists(`${OUT}/x/rec_x_0_Front.png`)).toBe(false);
    expect(lines().at(-2)).toBe('Stopped: could not write rec_x_1_Back.png (invalid argument `pixels`: 20 bytes for 3 by 2 pixels, '
      + `expected 24 (4 per pixel)); 1 of 3 cards saved to: ${OUT}/x`);
  });

  it("a side's pixels are given back once the host has written them, not before", async () => {
    installFakePlatform();
    const sides = [];
    const heldWhileWritten = [];
    window.__PLIX_HOST__ = {
      ...window.__PLIX_HOST__,
      invokeWithBytes: async () => {
        await new Promise((resolve) => { setTimeout(resolve, 1); });
        heldWhileWritten.push(sides.filter((side) => !side.released).length);
        return null;
      },
    };
    const pixelBuilder = {
      readablePhoto: async () => true,
      build: async (built) => built.map(() => {
        const pixels = new Uint8ClampedArray(24);
        const side = { released: false };
        // How the page gives a buffer back (ArrayBuffer.prototype.transfer), seen here.
        pixels.buffer.transfer = () => { side.released = true; };
        sides.push(side);
        return { width: 3, height: 2, pixels };
      }),
    };
    const records = [0, 1, 2].map((n) => ({ Name: `N${n}`, plix_id: `rec_x_${n}`, n }));
    expect(await run({ records, builder: pixelBuilder, exportMode: 'both' }).result).toMatchObject({ saved: 3 });
    expect(sides).toHaveLength(6);
    expect(sides.every((side) => side.released)).toBe(true);
    // Each side still held while its own write went on: the first write saw all six, the last only its own.
    expect(heldWhileWritten[0]).toBe(6);
    expect(heldWhileWritten.at(-1)).toBe(1);
  });

  it('an unsafe dataset name writes into "Generated Cards"; an id that would leave the folder fails its record', async () => {
    const platform = installFakePlatform();
    const records = [{ Name: 'A', plix_id: 'rec_.._0' }, { Name: 'B', plix_id: '../../evil' }];
    const { result, lines } = run({ records, exportMode: 'front' });
    await result;
    expect(filesIn(platform, OUT)).toEqual(['rec_.._0_Front.png']);
    expect(lines()).toContain('Error in B: Refused to use "../../evil_Front.png" as a folder or file name');
  });

  it.each([
    [true, ['keep.txt', 'rec_x_0_Front.png']],
    [false, ['keep.txt', 'old_1_Back.png', 'old_1_Front.png']],
  ])('asks before replacing earlier card images (answer %s)', async (answer, left) => {
    const platform = installFakePlatform({
      files: { [`${OUT}/x/old_1_Front.png`]: 'a', [`${OUT}/x/old_1_Back.png`]: 'b', [`${OUT}/x/keep.txt`]: 'c' },
    });
    const ask = vi.fn(async () => answer);
    const { result, builder } = run({ records: [{ Name: 'A', plix_id: 'rec_x_0' }], exportMode: 'front', ask });
    await result;
    expect(ask).toHaveBeenCalledWith(`Replace the 2 card images already in ${OUT}/x?`);
    expect(filesIn(platform, `${OUT}/x`)).toEqual(left);
    expect(builder.built.length).toBe(answer ? 1 : 0);
  });

  it('stops with its message when an earlier card image cannot be removed, and builds nothing', async () => {
    const platform = installFakePlatform({
      files: { [`${OUT}/x/old_1_Front.png`]: 'a', [`${OUT}/x/old_1_Back.png`]: 'b' },
    });
    platform.setPluginOperation('plugin:fs|remove', () => { throw new Error('the file is in use'); });
    const { result, builder, lines } = run({ records: [{ Name: 'A', plix_id: 'rec_x_0' }], exportMode: 'front' });
    expect(await result).toBe(null);
    expect(lines()).toContain(`Could not replace the card images in ${OUT}/x: the file is in use`);
    expect(builder.built).toEqual([]);
    expect(filesIn(platform, `${OUT}/x`)).toEqual(['old_1_Back.png', 'old_1_Front.png']);
  });

  it('starts no second run while one is going, and alerts without records', async () => {
    installFakePlatform();
    const first = run({ records: [] });
    expect(await first.result).toBe(null);
    expect(first.alert).toHaveBeenCalledWith('Please go to the Data Import section and upload an Excel file first!');
    const { job } = first;
    job.begin();
    const records = [{ Name: 'A' }];
    const second = await generateCards({
      records, job, findRecordPhoto: async () => null, builder: fakeBuilder(), ask: async () => true, alert: vi.fn(),
    });
    expect(second).toBe(null);
    expect(job.entries()).toEqual([]);
  });
});

describe('card names in the log', () => {
  it.each([
    [{ Name: 'A/B:C' }, {}, ['Name'], 'A_B_C'],
    [{ Name: '', plix_id: 'rec_school_3' }, {}, ['Name'], 'rec_school_3'],
    [{ Roll: '9', plix_id: 'rec_school_3' }, {}, [], 'rec_school_3'],
    [{ Name: null, plix_id: 'rec_a:b_3' }, {}, ['Name'], 'rec_a_b_3'],
    [{ Name: '' }, {}, ['Name'], '3'],
    [{ Full: 'x<y>"z|?*\\' }, {}, ['Full'], 'x_y__z____'],
    [{ 'Student Name': 'Asha', Roll: '1' }, {}, ['Roll', 'Student Name'], 'Asha'],
    [{ Col: 'Ravi', Roll: '1' }, { name: 'Col' }, ['Roll', 'Col'], 'Ravi'],
    [{ Roll: '9' }, {}, ['Roll'], '9'],
  ])('%j named by %j among %j is %s', (record, fieldMap, columns, expected) => {
    expect(cardLogName(record, 3, nameColumnOf(fieldMap, columns))).toBe(expected);
  });

  it('a record without a name is named by its id on each of its lines, the name of its files', async () => {
    installFakePlatform();
    const { result, lines } = run({ records: [{ Name: '', Roll: '8', plix_id: 'rec_school_1' }] });
    expect(await result).toMatchObject({ saved: 1 });
    expect(lines().slice(1, 4)).toEqual([
      '⚠️ Photo not found: rec_school_1', 'Generating Front: rec_school_1...', 'Generating Back: rec_school_1',
    ]);
  });
});
