import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import TemplateChooser from './TemplateChooser.jsx';

let alerts;
beforeEach(() => {
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(text));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const lists = {
  serverTemplates: [{ id: 'srv-1', name: 'Campus', category: 'School' }, { fileName: 'plain.json', name: 'Plain' }],
  savedTemplates: [{ fileName: 'mine.json', name: 'Mine' }],
  defaultTemplates: [{ fileName: 'default.json', name: 'Default' }],
};

function mount(props = {}) {
  const setSelectedTemplate = vi.fn();
  const view = render(<TemplateChooser selectedTemplate="current" setSelectedTemplate={setSelectedTemplate} {...lists} {...props} />);
  return { ...view, setSelectedTemplate };
}

test('the four layout buttons set their ids; the selected one is highlighted', () => {
  const { setSelectedTemplate } = mount({ selectedTemplate: 'horizontal' });
  expect(screen.getByText('Classic Horizontal').closest('button').style.color).toBe('rgb(59, 130, 246)');
  expect(screen.getByText('Current Design').closest('button').style.color).toBe('');
  expect(screen.getByRole('combobox').value).toBe('');
  for (const [label, id] of [['Current Design', 'current'], ['Classic Vertical', 'vertical'], ['Modern Corporate', 'corporate']]) {
    fireEvent.click(screen.getByText(label));
    expect(setSelectedTemplate).toHaveBeenLastCalledWith(id);
  }
});

test('the list groups the three template lists; its empty entry selects "current"', () => {
  const { setSelectedTemplate } = mount({ selectedTemplate: 'mine.json' });
  const select = screen.getByRole('combobox');
  expect(select.value).toBe('mine.json');
  const groups = [...select.querySelectorAll('optgroup')].map((g) => [g.label, [...g.children].map((o) => [o.value, o.textContent])]);
  expect(groups).toEqual([
    ['☁️ Server Templates (Synced from Website)', [['srv-1', '☁️ Campus (School)'], ['plain.json', '☁️ Plain (Server)']]],
    ['My Saved Templates', [['mine.json', 'Mine']]],
    ['Default Local Templates', [['default.json', 'Default']]],
  ]);
  fireEvent.change(select, { target: { value: 'srv-1' } });
  expect(setSelectedTemplate).toHaveBeenLastCalledWith('srv-1');
  fireEvent.change(select, { target: { value: '' } });
  expect(setSelectedTemplate).toHaveBeenLastCalledWith('current');
});

test('a template whose name is not text is listed under its name as text', () => {
  mount({ savedTemplates: [{ fileName: 'odd.json', name: { first: 'x' } }, { fileName: 'num.json', name: 7 }] });
  expect(screen.getByText('7').value).toBe('num.json');
});

test('with no templates at all a disabled entry says so', () => {
  mount({ serverTemplates: [], savedTemplates: [], defaultTemplates: [] });
  expect(screen.getByText('No custom templates available').disabled).toBe(true);
});

test.each([
  ['the number it gave', async () => [{}, {}, {}], '☁️ Synced 3 server templates from your website!'],
  ['0 when it gave nothing', async () => undefined, '☁️ Synced 0 server templates from your website!'],
])('"☁️ Sync Templates" reports %s', async (_, syncServerTemplates, message) => {
  mount({ syncServerTemplates });
  fireEvent.click(screen.getByText('☁️ Sync Templates'));
  await waitFor(() => expect(alerts).toEqual([message]));
});

test('the chosen file goes to the import, and the chooser is cleared for the same file again', async () => {
  const onImportTemplate = vi.fn(async () => {});
  mount({ onImportTemplate });
  const input = screen.getByTestId('template-file');
  expect(input.accept).toBe('.json,.plixdesign');
  const cleared = vi.fn();
  Object.defineProperty(input, 'value', { configurable: true, get: () => 'C:\\fakepath\\card.json', set: cleared });
  const file = new File(['{}'], 'card.json');
  fireEvent.change(input, { target: { files: [file] } });
  await waitFor(() => expect(cleared).toHaveBeenCalledWith(''));
  expect(onImportTemplate).toHaveBeenCalledWith(file);
});
