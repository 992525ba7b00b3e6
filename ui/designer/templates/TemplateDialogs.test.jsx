// The save dialog and the templates browser driven through the designer page.
import {
  afterEach, beforeEach, describe, expect, test, vi,
} from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner, START_TIME } from '../testing/designerHarness.jsx';
import { STORED_TEMPLATES_KEY } from '../../shell/storedTemplateList.js';
import { SERVER_BASE_KEY } from '../../shell/serverSettings.js';

let d;
let alerts;
beforeEach(() => {
  localStorage.clear();
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(text));
  vi.spyOn(window, 'confirm').mockImplementation(() => false);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  d?.unmount();
  vi.restoreAllMocks();
});

const nameField = () => document.getElementById('save-template-input');
const type = (text) => act(() => { fireEvent.change(nameField(), { target: { value: text } }); });
const stored = () => JSON.parse(localStorage.getItem(STORED_TEMPLATES_KEY) ?? '[]');
const openSave = () => d.clickButton('Save Template JSON');

describe('save dialog', () => {
  test('Escape closes it unsaved and keeps the text; Enter in an empty field saves under the time', async () => {
    d = mountDesigner();
    d.drag('name', 7, 0);
    openSave();
    expect(document.activeElement).toBe(nameField());
    type('Half typed');
    d.press('z', { ctrlKey: true }, nameField());
    d.press('Delete', {}, nameField());
    expect(d.element('name')).toMatchObject({ x: 57 });
    d.press('Escape', {}, nameField());
    expect(nameField()).toBeNull();
    expect(stored()).toEqual([]);
    openSave();
    expect(nameField().value).toBe('Half typed');
    type('');
    d.press('Enter', {}, nameField());
    await d.settle();
    expect(stored().map((e) => e.name)).toEqual([`Template_${START_TIME}`]);
    expect(alerts).toEqual([`Template "Template_${START_TIME}" saved successfully! ✅`]);
    expect(nameField()).toBeNull();
  });

  test.each([
    ['the exact name', 'Staff Card', true],
    ['the name with blanks around it', '  Staff Card ', true],
    ['another case', 'staff card', false],
    ['blanks only', '   ', false],
  ])('warns for %s of a stored template: %s', (_, text, warned) => {
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'Staff Card' }]));
    d = mountDesigner();
    openSave();
    type(text);
    const warning = document.querySelector('.template-exists-warning');
    expect(Boolean(warning)).toBe(warned);
    expect(d.button('🔄 Replace & Save') !== null).toBe(warned);
    if (warned) expect(warning.textContent).toBe('⚠️ "Staff Card" already exists — Save karoge to replace ho jayega');
  });

  test('"🔄 Replace & Save" still asks; No keeps the dialog and its text', async () => {
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'Staff Card', fileName: 'f' }]));
    d = mountDesigner();
    openSave();
    type('Staff Card');
    d.clickButton('🔄 Replace & Save');
    await d.settle();
    expect(window.confirm).toHaveBeenCalledWith('A template named "Staff Card" already exists.\n\nDo you want to overwrite it?');
    expect(nameField().value).toBe('Staff Card');
    expect(stored()).toEqual([{ name: 'Staff Card', fileName: 'f' }]);
  });

  test('the PNG button swaps the dialogs; the JSON download closes it and keeps the text', async () => {
    d = mountDesigner();
    openSave();
    type('id-card front');
    d.clickButton(' 🖼️ Save / Export High-Res PNG Image (300/600 DPI)'.trim());
    expect(d.store.getState()).toMatchObject({ saveModalOpen: false, pngExportOpen: true });
    d.run((store) => store.setState({ pngExportOpen: false, saveModalOpen: true }));
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    d.clickButton('📥 Download JSON File (for Website Upload)');
    await d.settle();
    expect(click.mock.contexts[0].download).toBe('id_card_front.json');
    expect(alerts).toEqual(['Template JSON downloaded as "id_card_front.json"! ✅\n\nYou can now upload this JSON file to your website server.']);
    expect(d.store.getState()).toMatchObject({ saveModalOpen: false, templateNameInput: 'id-card front' });
  });
});

describe('templates browser', () => {
  const sections = () => [...document.querySelectorAll('.templates-section h4')].map((h) => h.textContent);

  test('shows the server hint and two sections without default templates, the scan fills the local list', async () => {
    localStorage.setItem(SERVER_BASE_KEY, 'https://cards.example.org');
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'Mine', fileName: 'm', front: { elements: [] } }]));
    d = mountDesigner();
    d.clickButton('Open Templates Browser');
    await d.settle();
    expect(sections()).toEqual(['☁️ Server Templates (Synced from Website)', 'My Local Saved Templates']);
    expect(document.querySelector('.server-templates-hint').textContent).toBe(
      "Make sure your PHP scripts are uploaded to https://cards.example.org/templates/ and click '☁️ Sync Templates' above.",
    );
    expect([...document.querySelectorAll('.local-templates .template-list-item span:first-child')].map((n) => n.textContent))
      .toEqual(['Mine']);
  });

  test('lists server and default templates; a load closes it and leaves Undo and Redo disabled', async () => {
    d = mountDesigner({
      serverTemplates: [{ name: 'Cloud A', category: 'School', front: { elements: [] } }, { name: 'Cloud B' }],
      defaultTemplates: [{ name: 'Plain', dimensions: { width: 300, height: 200 }, back: { elements: [] } }],
    });
    d.drag('name', 7, 0);
    expect(d.button('Undo / पूर्ववत करें (Ctrl+Z)').disabled).toBe(false);
    d.clickButton('Open Templates Browser');
    await d.settle();
    expect(sections()).toContain('Default Local Templates');
    expect([...document.querySelectorAll('.server-templates .template-list-item span')].map((n) => n.textContent))
      .toEqual(['☁️ Cloud A (School)', '☁️ Cloud B (Server)']);
    act(() => { fireEvent.click(document.querySelector('.server-templates .template-list-item button')); });
    expect(document.querySelector('.templates-browser')).toBeNull();
    expect(alerts).toEqual(['Successfully loaded template: Cloud A']);
    expect(d.button('Undo / पूर्ववत करें (Ctrl+Z)').disabled).toBe(true);
    expect(d.button('Redo / फिर से करें (Ctrl+Y / Ctrl+Shift+Z)').disabled).toBe(true);
  });
});
