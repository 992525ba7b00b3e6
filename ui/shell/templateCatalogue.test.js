import { afterEach, describe, expect, test } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { builtinLayouts } from '../bulk/generate/builtInLayouts.js';
import { listSavedTemplates, mergeSavedTemplates, resolveSelectedTemplate } from './templateCatalogue.js';

afterEach(resetPlatform);

const DOCS = '/home/user/Documents';
const TEMPLATES = `${DOCS}/PLIX CARDWRIGHT/Templates`;
const SIBLING = `${DOCS}/PlixBadgeSuite/Templates`;
const json = (value) => JSON.stringify(value);

describe('listSavedTemplates', () => {
  test('reads both folders (first file name wins), merges local storage by display name in first position', async () => {
    installFakePlatform({
      files: {
        [`${TEMPLATES}/a_visitor.json`]: json({ name: 'Visitor', orientation: 'landscape' }),
        [`${TEMPLATES}/b_auto.json`]: json({ name: 'Template_1712345678901' }),
        [`${TEMPLATES}/c_upper.JSON`]: json({ name: 'Upper' }),
        [`${TEMPLATES}/d_broken.json`]: '{ not json',
        [`${TEMPLATES}/e_notes.txt`]: json({ name: 'Notes' }),
        [`${SIBLING}/a_visitor.json`]: json({ name: 'Sibling Visitor' }),
        [`${SIBLING}/d_broken.json`]: json({ name: 'Sibling Broken' }), // the first folder's name wins although it broke
        [`${SIBLING}/z_school.plixdesign`]: json({ name: 'School' }),
      },
    });
    localStorage.setItem('plix_default_browser_saved_templates', json([null, { name: 'School', fileName: 'def.json', tag: 'default' }]));
    localStorage.setItem('plix_browser_saved_templates', json([
      { name: 'Visitor', fileName: 'browser_Visitor_1.plixdesign', tag: 'stored' },
      { name: 'School', fileName: 'browser_School_2.plixdesign', tag: 'stored' },
      { name: 'Imported', fileName: 'imported_3_x.json' },
    ]));

    const list = await listSavedTemplates();

    expect(list.map((t) => [t.name, t.fileName, t.tag])).toEqual([
      ['Visitor', 'browser_Visitor_1.plixdesign', 'stored'],
      ['b auto', 'b_auto.json', undefined],
      ['School', 'browser_School_2.plixdesign', 'stored'],
      ['Imported', 'imported_3_x.json', undefined],
    ]);
  });

  test('stored lists that do not read leave the disk templates alone', async () => {
    installFakePlatform({ files: { [`${TEMPLATES}/a.json`]: json({ name: 'A' }) } });
    for (const broken of ['{ not json', json({ name: 'not a list' })]) {
      localStorage.setItem('plix_browser_saved_templates', broken);
      expect((await listSavedTemplates()).map((t) => t.name)).toEqual(['A']);
    }
  });

  test('in a plain browser only local storage is listed', async () => {
    localStorage.setItem('plix_browser_saved_templates', json([{ name: '', fileName: 'Staff-Card.json' }]));
    expect(await listSavedTemplates()).toEqual([{ name: 'Staff Card', fileName: 'Staff-Card.json' }]);
  });
});

test('merge: a later entry of one display name replaces the earlier in its place', () => {
  const merged = mergeSavedTemplates(
    [{ name: 'A', v: 1 }, { name: 'B', v: 1 }],
    [[{ name: 'B', v: 2 }, { name: 'C', v: 2 }], [{ name: 'A', v: 3 }, { name: 'B', v: 3 }]],
  );
  expect(merged).toEqual([{ name: 'A', v: 3 }, { name: 'B', v: 3 }, { name: 'C', v: 2 }]);
});

describe('resolveSelectedTemplate', () => {
  const design = { name: 'Current Edit' };
  const lists = {
    serverTemplates: [
      { id: 'srv-1', fileName: 'shared.json', name: 'Server One' },
      { id: 'srv-2', fileName: 'srv2.json', name: 'Server Two' },
    ],
    savedTemplates: [{ fileName: 'shared.json', name: 'Saved Shared' }, { fileName: 'saved.json', name: 'Saved' }],
    defaultTemplates: [{ fileName: 'saved.json', name: 'Default Saved' }, { fileName: 'def.json', name: 'Default' }],
  };

  test.each([
    ['current', 'Current Edit'],
    ['srv-2', 'Server Two'],
    ['shared.json', 'Server One'], // a server fileName before a saved fileName
    ['saved.json', 'Saved'], // a saved template before a default one
    ['def.json', 'Default'],
    ['nothing.json', 'Current Edit'],
    ['', 'Current Edit'],
    [undefined, 'Current Edit'],
  ])('%j resolves to %j', (selection, name) => {
    expect(resolveSelectedTemplate(selection, design, lists)?.name).toBe(name);
  });

  test('"current" without a design is none', () => {
    expect(resolveSelectedTemplate('current', undefined, lists)).toBeNull();
  });

  test.each([
    ['vertical', 'portrait'],
    ['horizontal', 'landscape'],
    ['corporate', 'portrait'],
  ])('the built-in %s layout as a design', (id, orientation) => {
    const resolved = resolveSelectedTemplate(id, design, lists);
    expect(resolved).toEqual({
      front: { elements: builtinLayouts[id].map((e) => ({ ...e })), bg: '#ffffff' },
      back: { elements: [] },
      orientation,
    });
    expect(resolved).not.toHaveProperty('name');
    expect(resolved).not.toHaveProperty('dimensions');
  });

  test('the corporate photo is a round frame', () => {
    expect(builtinLayouts.corporate[0]).toMatchObject({ type: 'photo', width: 120, height: 120, borderRadius: 60 });
  });
});
