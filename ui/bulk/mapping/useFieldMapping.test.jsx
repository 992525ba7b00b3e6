import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode, useEffect, useState } from 'react';
import { autoMapAll } from './autoMapAll.js';
import { NO_REMOVED_COLUMNS } from '../../shell/removedColumns.js';
import { useFieldMapping } from './useFieldMapping.js';
import { readProjectState, writeProjectItem } from '../../shell/projectState.js';
import CustomFieldForm from './CustomFieldForm.jsx';
import ExtraColumnsPanel from './ExtraColumnsPanel.jsx';
import FieldMappingButtons from './FieldMappingButtons.jsx';

vi.mock('./autoMapAll.js', { spy: true });

function memoryStorage() {
  const map = new Map();
  return { getItem: (key) => (map.has(key) ? map.get(key) : null), setItem: (key, value) => map.set(key, String(value)) };
}

const silentRuns = () => vi.mocked(autoMapAll).mock.calls.filter(([, options]) => options?.silent).length;

let alerts;
let root;
let clock;
beforeEach(() => {
  alerts = [];
  clock = 1700000000000;
  root = {};
  vi.mocked(autoMapAll).mockClear();
});
afterEach(cleanup);

const services = { alert: (text) => alerts.push(text), now: () => clock++, random: () => 0.5 };

/**
 * The application root's role here: it holds the shared values and shows the generator page,
 * which uses the hook and may be left and entered again. With a `storage` it starts from the
 * stored project state and writes it back on every change, as the shell does.
 */
function Root({
  data: initialData, selectedTemplate: initialTemplate = 'vertical', design = null, fieldMap: initialMap = {},
  customFields: initialCustom = [], storage = null,
}) {
  const [stored] = useState(() => (storage ? readProjectState(storage) : null));
  const [data, setData] = useState(stored?.records ?? initialData);
  const [fieldMap, setFieldMap] = useState(stored?.fieldMap ?? initialMap);
  const [customFields, setCustomFields] = useState(stored?.customFields ?? initialCustom);
  const [removedColumns, setRemovedColumns] = useState(stored?.removedColumns ?? NO_REMOVED_COLUMNS);
  const [selectedTemplate, setSelectedTemplate] = useState(initialTemplate);
  const [isPageShown, setPageShown] = useState(true);
  useEffect(() => {
    if (!storage) return;
    writeProjectItem(storage, 'imported_data', data);
    writeProjectItem(storage, 'field_map', fieldMap);
    writeProjectItem(storage, 'custom_fields', customFields);
    writeProjectItem(storage, 'removed_columns', removedColumns);
  }, [storage, data, fieldMap, customFields, removedColumns]);
  root = { ...root, fieldMap, customFields, removedColumns, setData, setSelectedTemplate, setFieldMap, setPageShown };
  const shared = {
    data, design, selectedTemplate, setSelectedTemplate, bulkOrientation: 'portrait',
    fieldMap, setFieldMap, customFields, setCustomFields, removedColumns, setRemovedColumns,
  };
  return isPageShown ? <GeneratorPage shared={shared} /> : null;
}

function GeneratorPage({ shared }) {
  const mapping = useFieldMapping(shared, 'front', services);
  root.mapping = mapping;
  return (
    <>
      <FieldMappingButtons
        onAutoMapAll={() => mapping.autoMapAll({ reset: true })}
        onReset={mapping.resetMapping}
        isFormOpen={mapping.isFormOpen}
        onToggleForm={mapping.toggleForm}
      />
      {mapping.isFormOpen && (
        <CustomFieldForm form={mapping.form} onChange={mapping.setFormValue} onSubmit={mapping.addCustomField} defaultFont={mapping.defaultTextFont} />
      )}
      <ExtraColumnsPanel columns={mapping.extraColumns} onAddAll={() => mapping.autoMapAll({})} onAddColumn={mapping.addExtraColumnField} />
    </>
  );
}

const people = [
  { 'Full Name': 'Asha', 'Father Name': 'Ravi', House: 'Red', plix_id: 'rec_a_0' },
  { 'Full Name': 'Bela', 'Father Name': 'Mohan', House: 'Blue', plix_id: 'rec_a_1' },
];

describe('the silent run', () => {
  test('runs once per change of template, columns or field count, and places columns only once', () => {
    render(<Root data={people} />);
    // Placing "House" changed the field count; the run that followed found it mapped.
    expect(silentRuns()).toBe(2);
    expect(root.fieldMap).toMatchObject({ name: 'Full Name', father_name: 'Father Name' });
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
    expect(root.fieldMap[root.customFields[0].id]).toBe('House');

    act(() => root.setData(people.map((p) => ({ ...p }))));
    expect(silentRuns()).toBe(2);

    act(() => root.setData(people.map((p) => ({ ...p, Bus: '7' }))));
    expect(silentRuns()).toBe(4);
    expect(root.customFields.map((f) => f.name)).toEqual(['House', 'Bus']);

    act(() => root.setSelectedTemplate('corporate'));
    expect(silentRuns()).toBe(5);
    expect(root.customFields).toHaveLength(2);
    expect(alerts).toEqual([]);
  });

  test('strict mode\'s second effect pass starts no second run', () => {
    render(<StrictMode><Root data={people} /></StrictMode>);
    expect(silentRuns()).toBe(2);
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
  });

  test('a custom field repeating the template is dropped before the run, which places the columns once', () => {
    render(<Root data={people} customFields={[{ id: 'custom_1', name: 'Full Name', content: 'Full Name' }]} />);
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
    expect(silentRuns()).toBe(2);
  });

  test('fields mapped by hand keep their columns; "⚡ Auto-Map All" replaces them', () => {
    render(<Root data={people} fieldMap={{ name: 'Father Name' }} />);
    expect(root.fieldMap.name).toBe('Father Name');
    fireEvent.click(screen.getByText('⚡ Auto-Map All'));
    expect(root.fieldMap.name).toBe('Full Name');
    expect(alerts).toEqual(['⚡ Auto-mapped all fields and added new data columns to card!']);
  });

  test('a removed placed field stays removed; its chip, "Auto-Add All" or "🔄 Reset" place it again', () => {
    render(<Root data={people} />);
    const [house] = root.customFields;
    const runs = silentRuns();
    act(() => root.mapping.removeMappableField(house.id));
    expect(silentRuns()).toBe(runs + 1); // the removal changed the field count; the run left House off
    expect(root.customFields).toEqual([]);
    expect(Object.values(root.fieldMap)).not.toContain('House');
    expect(root.mapping.extraColumns).toEqual(['House']);

    fireEvent.click(screen.getByTitle('Click to place "House" on the card'));
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);

    act(() => root.mapping.removeMappableField(root.customFields[0].id));
    fireEvent.click(screen.getByText('Auto-Add All'));
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);

    act(() => root.mapping.removeMappableField(root.customFields[0].id));
    fireEvent.click(screen.getByText('🔄 Reset'));
    act(() => root.setData(people.map((person) => ({ ...person, Bus: '7' }))));
    expect(root.fieldMap).toMatchObject({ name: 'Full Name' });
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}', 'BUS: {Bus}']);
  });

  test('a removed placed field stays removed when the page is left and entered again', () => {
    render(<Root data={people} />);
    act(() => root.mapping.removeMappableField(root.customFields[0].id));
    act(() => root.setPageShown(false));
    act(() => root.setPageShown(true));
    expect(root.customFields).toEqual([]);
    expect(Object.values(root.fieldMap)).not.toContain('House');
    expect(root.mapping.extraColumns).toEqual(['House']);
    expect(screen.getByTitle('Click to place "House" on the card')).toBeTruthy();
  });

  test('a removed placed field stays removed after a restart from the stored state', () => {
    const storage = memoryStorage();
    writeProjectItem(storage, 'imported_data', people);
    render(<Root storage={storage} />);
    act(() => root.mapping.removeMappableField(root.customFields[0].id));
    cleanup();

    render(<Root storage={storage} />);
    expect(root.customFields).toEqual([]);
    expect(root.mapping.extraColumns).toEqual(['House']);
    fireEvent.click(screen.getByTitle('Click to place "House" on the card'));
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
    cleanup();

    render(<Root storage={storage} />);
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
    expect(root.removedColumns.columns).toEqual([]);
  });

  test('a removal made with another template chosen does not keep a column off this one', () => {
    render(<Root data={people} />);
    act(() => root.mapping.removeMappableField(root.customFields[0].id));
    act(() => root.setPageShown(false));
    act(() => root.setSelectedTemplate('corporate'));
    act(() => root.setPageShown(true));
    expect(root.removedColumns.columns).toEqual([]);
    expect(root.customFields.map((f) => f.content)).toEqual(['HOUSE: {House}']);
  });

  test('"🔄 Reset" without custom fields leaves the map empty until the next change', () => {
    render(<Root data={[{ 'Full Name': 'Asha' }]} />);
    expect(root.customFields).toEqual([]);
    fireEvent.click(screen.getByText('🔄 Reset'));
    expect(root.fieldMap).toEqual({});
    act(() => root.setData([{ 'Full Name': 'Asha', Mobile: '1' }]));
    expect(root.fieldMap).toMatchObject({ name: 'Full Name', mobile: 'Mobile' });
  });
});

describe('nothing to map', () => {
  test.each([
    ['no records', [], null],
    ['no fields', people, { front: { elements: [] } }],
  ])('%s: the buttons alert and no silent run starts', (_, data, design) => {
    render(<Root data={data} selectedTemplate={design ? 'current' : 'vertical'} design={design} />);
    fireEvent.click(screen.getByText('⚡ Auto-Map All'));
    if (data.length > 0) fireEvent.click(screen.getByText('Auto-Add All'));
    else expect(screen.queryByText('Auto-Add All')).toBeNull();
    expect(alerts).toEqual(Array(data.length > 0 ? 2 : 1).fill('Import data sheet and select a template layout first!'));
    expect(silentRuns()).toBe(0);
    expect(root.customFields).toEqual([]);
  });
});

describe('custom fields and removed fields', () => {
  test('a blank name gives its alert and keeps the form open; a name adds the field and closes it', () => {
    render(<Root data={[]} />);
    fireEvent.click(screen.getByText('Add Field'));
    fireEvent.change(screen.getByLabelText('X'), { target: { value: '' } });
    fireEvent.click(screen.getByText('✓ Add Field'));
    expect(alerts).toEqual(['Field name daalein!']);
    expect(screen.getByText('➕ New Field')).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText('e.g. Employee ID'), { target: { value: 'Employee ID' } });
    fireEvent.click(screen.getByText('✓ Add Field'));
    expect(screen.queryByText('➕ New Field')).toBeNull();
    expect(root.customFields).toEqual([expect.objectContaining({
      id: 'custom_1700000000000', name: 'Employee ID', content: 'Employee ID', x: 0, side: 'front', targetSide: 'front', fontFamily: 'Inter',
    })]);
    fireEvent.click(screen.getByText('Add Field'));
    expect(screen.getByPlaceholderText('e.g. Employee ID').value).toBe('');
  });

  test('"✕ Cancel" closes the form and keeps its values', () => {
    render(<Root data={[]} />);
    fireEvent.click(screen.getByText('Add Field'));
    fireEvent.change(screen.getByPlaceholderText('e.g. Employee ID'), { target: { value: 'Half' } });
    fireEvent.click(screen.getByText('✕ Cancel'));
    expect(screen.queryByText('➕ New Field')).toBeNull();
    fireEvent.click(screen.getByText('Add Field'));
    expect(screen.getByPlaceholderText('e.g. Employee ID').value).toBe('Half');
  });

  test('a custom field repeating a template field is removed at once', () => {
    render(<Root data={[]} />);
    fireEvent.click(screen.getByText('Add Field'));
    fireEvent.change(screen.getByPlaceholderText('e.g. Employee ID'), { target: { value: 'Full Name' } });
    fireEvent.click(screen.getByText('✓ Add Field'));
    expect(root.customFields).toEqual([]);
  });

  test('a removed template field stays off until another template is chosen', () => {
    render(<Root data={[]} fieldMap={{ photo: 'Photo' }} />);
    act(() => root.mapping.removeMappableField('photo'));
    expect(root.mapping.frontElements.map((e) => e.id)).not.toContain('photo');
    expect(root.mapping.mappableFields.map((e) => e.id)).not.toContain('photo');
    expect(root.fieldMap).toEqual({});
    act(() => root.setSelectedTemplate('corporate'));
    act(() => root.setSelectedTemplate('vertical'));
    expect(root.mapping.hiddenFieldIds).toEqual([]);
    expect(root.mapping.frontElements.map((e) => e.id)).toContain('photo');
  });
});
