import { describe, expect, test } from 'vitest';
import { TABS, pageOfTab, rescansTemplatesOnEntry } from './tabs.js';

describe('tab routing', () => {
  test('the seven tabs in sidebar order with their labels', () => {
    expect(TABS.map((tab) => [tab.id, tab.label])).toEqual([
      ['dashboard', 'Dashboard'],
      ['folders', 'Manage Folders'],
      ['designer', 'Card Designer'],
      ['data', 'Import Data'],
      ['generate', 'Bulk Generate'],
      ['print', 'Print Center'],
      ['settings', 'Settings'],
    ]);
  });

  test.each([
    ['folders', 'folders'],
    ['print', 'print'],
    ['settings', 'settings'],
    ['unknown', 'dashboard'],
    ['Print', 'dashboard'],
    ['', 'dashboard'],
    [undefined, 'dashboard'],
    [null, 'dashboard'],
    ['toString', 'dashboard'],
  ])('tab id %j shows the page %j', (tabId, page) => {
    expect(pageOfTab(tabId)).toBe(page);
  });

  test('only the designer, generator and print center rescan the templates on entry', () => {
    expect(TABS.map((tab) => tab.id).filter(rescansTemplatesOnEntry)).toEqual(['designer', 'generate', 'print']);
  });
});
