import {
  afterEach, beforeEach, describe, expect, it, vi,
} from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { createDesignerStore } from '../state/designerStore.js';
import { applyBuiltinTemplate, BUILTIN_CARD_NAMES, builtinCardTemplates } from './builtinCards.js';
import tables from '../testing/builtinCardTables.json';

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => {});
});
afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

describe('the built-in cards', () => {
  it('are the four cards in button order with their sizes and backgrounds', () => {
    expect(Object.keys(builtinCardTemplates)).toEqual(['school', 'employee', 'corporate', 'visitor']);
    expect(BUILTIN_CARD_NAMES).toEqual(['School ID', 'Employee ID', 'Corporate ID', 'Visitor Pass']);
    const summary = Object.values(builtinCardTemplates).map((c) => [c.name, c.dimensions.width, c.dimensions.height,
      c.unit, c.orientation, c.front.bg, c.back.bg, Object.keys(c.front), 'timestamp' in c]);
    const faceKeys = ['bg', 'elements'];
    expect(summary).toEqual([
      ['School ID', 324, 504, 'px', 'portrait', '#ffffff', '#ffffff', faceKeys, false],
      ['Employee ID', 324, 504, 'px', 'portrait', '#f8fafc', '#ffffff', faceKeys, false],
      ['Corporate ID', 504, 324, 'px', 'landscape', '#ffffff', '#f8fafc', faceKeys, false],
      ['Visitor Pass', 324, 504, 'px', 'portrait', '#ffffff', '#f8fafc', faceKeys, false],
    ]);
  });

  it.each(Object.values(builtinCardTemplates).flatMap((c) => ['front', 'back'].map((side) => [c.name, side, c])))(
    '%s %s holds exactly the listed elements in paint order',
    (name, side, c) => expect(c[side].elements).toEqual(tables[name][side]),
  );
});

describe('applying a built-in card', () => {
  const storeWithEdits = () => {
    const store = createDesignerStore();
    store.actions.setFaceBackground('bgImg', 'data:image/png;base64,AAAA', 'back');
    store.actions.commitDesignChange([{ id: 'mine', type: 'text', x: 1, y: 1 }], undefined, 'front');
    store.setState({ selectedIds: ['mine'] });
    expect(store.getState().backFace.bgImg).toBe('data:image/png;base64,AAAA');
    return store;
  };

  it('on Yes puts the card in place on both sides, with fresh histories and no old background picture', async () => {
    const platform = installFakePlatform({ dialogAnswers: [true] });
    const store = storeWithEdits();
    await applyBuiltinTemplate(store, 'Corporate ID');
    expect(platform.questions.map((q) => q.message)).toEqual(['Load Corporate ID template? Current design will be replaced.']);
    const s = store.getState();
    expect([s.dimensions, s.orientation, s.selectedIds]).toEqual([{ width: 504, height: 324 }, 'landscape', []]);
    expect(s.frontFace.elements).toEqual(tables['Corporate ID'].front);
    expect([s.frontFace.bg, s.backFace.bg, s.backFace.bgImg, s.backFace.bgSize]).toEqual(['#ffffff', '#f8fafc', null, 'fit-stretch']);
    expect([s.frontHistory.length, s.frontHistoryIndex, s.backHistory.length, s.backHistoryIndex]).toEqual([1, 0, 1, 0]);
    expect(window.alert).toHaveBeenCalledWith('Successfully loaded template: Corporate ID');
    // The working copy is the designer's own: editing it leaves the card as it was.
    s.frontFace.elements[0].x = 99;
    expect(builtinCardTemplates.corporate.front.elements[0].x).toBe(0);
  });

  it('on No changes nothing', async () => {
    installFakePlatform({ dialogAnswers: [false] });
    const store = storeWithEdits();
    const before = store.getState();
    await applyBuiltinTemplate(store, builtinCardTemplates.school);
    expect(store.getState()).toBe(before);
  });
});
