import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode, useState } from 'react';
import { autoMapAll } from './autoMapAll.js';
import { useFieldMapping } from './useFieldMapping.js';
import CustomFieldForm from './CustomFieldForm.jsx';
import ExtraColumnsPanel from './ExtraColumnsPanel.jsx';
import FieldMappingButtons from './FieldMappingButtons.jsx';

vi.mock('./autoMapAll.js', { spy: true });

const silentRuns = () => vi.mocked(autoMapAll).mock.calls.filter(([, options]) => options?.silent).length;

let alerts;
let root;
let clock;
beforeEach(() => {
  alerts = [];
  clock = 1700000000000;
  vi.mocked(autoMapAll).mockClear();
});
afterEach(cleanup);

const services = { alert: (text) => alerts.push(text), now: () => clock++, random: () => 0.5 };

/** The application root's role here: it holds the shared values, the page uses the hook. */
function Root({ data: initialData, selectedTemplate: initialTemplate = 'vertical', design = null, fieldMap: initialMap = {}, customFields: initialCustom = [] }) {
  const [data, setData] = useState(initialData);
  const [fieldMap, setFieldMap] = useState(initialMap);
  const [customFields, setCustomFields] = useState(initialCustom);
  const [selectedTemplate, setSelectedTemplate] = useState(initialTemplate);
  const mapping = useFieldMapping({
    data, design, selectedTemplate, setSelectedTemplate, bulkOrientation: 'portrait',
    fieldMap, setFieldMap, customFields, setCustomFields,
  }, 'front', services);
  root = { mapping, fieldMap, customFields, setData, setSelectedTemplate, setFieldMap };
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
