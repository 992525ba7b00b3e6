// The properties panel in the designer: controls write every selected element
// as one undo step, the table row editor commits on leaving its field.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../testing/designerHarness.jsx';
import { textStyle } from '../../model/cardElement.js';

let d;
afterEach(() => { d?.unmount(); vi.restoreAllMocks(); });

const box = { x: 10, y: 10, width: 40, height: 20 };
const design = {
  front: {
    elements: [
      { id: 't', type: 'text', content: 'Hi', ...box },
      { id: 's', type: 'shape', shapeType: 'rect', ...box, x: 100 },
      {
        id: 'tb', type: 'table', ...box, y: 100,
        rows: [{ id: 'r1', label: 'Name', value: '{Name}' }, { id: 'r2', label: 'Class', value: '{Class}' }],
      },
      { id: 'ph', type: 'photo', photoShape: 'circle', content: 'PHOTO', ...box, y: 200 },
    ],
  },
  back: { elements: [{ id: 't', type: 'text', content: 'Back', ...box }] },
};

const panel = () => d.container.querySelector('.properties-panel');
const section = (name) => panel().querySelector(`[data-section="${name}"]`);
const byLabel = (label) => panel().querySelector(`[aria-label="${label}"]`);
const byTitle = (title) => panel().querySelector(`[title="${title}"]`);
const byText = (text) => [...panel().querySelectorAll('button')].find((b) => b.textContent === text);
const click = (node, extra) => act(() => { fireEvent.click(node, extra); });
const change = (node, value) => act(() => { fireEvent.change(node, { target: { value } }); });
const selectIds = (ids) => d.run((store) => store.selection.select(ids));
const undo = () => d.run((store) => store.actions.undoDesign());

describe('properties panel', () => {
  test('without a selection it shows the empty state', () => {
    d = mountDesigner({ savedDesign: design });
    expect(panel().querySelector('.no-props').textContent).toBe('Select an element to edit');
    expect(panel().querySelector('.panel-header').textContent).toBe('Element Properties');
  });

  test.each([
    ['Bold', () => click(byTitle('Bold')), { bold: true }],
    ['Flip Horiz', () => click(byText(' Flip Horiz')), { flipX: true }],
    ['Rotate typed 400', () => change(byLabel('Rotate'), '400'), { rotation: 400 }],
    ['Opacity', () => change(byLabel('Opacity'), '0.5'), { opacity: 0.5 }],
    ['Align Center', () => click(byTitle('Align Center')), { textAlign: 'center' }],
    ['Font Size "+"', () => click(byText('+')), { fontSize: 15 }],
    ['{Name} chip', () => click(byText('{Name}')), { content: 'Hi {Name}' }],
    ['Lock', () => click(byText(' Lock Element')), { locked: true }],
    ['Enable Stroke', () => click(panel().querySelectorAll('input[type="checkbox"]')[1]), { textStrokeEnabled: true }],
  ])('%s writes both selected elements as one undo step; Undo brings them back', (_name, edit, patch) => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['s', 't']);
    expect(section('placeholders')).not.toBeNull();
    const before = [d.element('t'), d.element('s')];
    edit();
    expect(d.element('t')).toMatchObject(patch);
    expect(d.element('s')).toMatchObject(patch);
    expect(d.historyLength()).toBe(2);
    expect(d.historyLength('back')).toBe(1);
    undo();
    expect([d.element('t'), d.element('s')]).toEqual(before);
  });

  test('the back side is edited apart from the front', () => {
    d = mountDesigner({ savedDesign: design });
    d.clickButton('Back');
    selectIds(['t']);
    expect(panel().querySelector('textarea').value).toBe('Back');
    change(panel().querySelector('textarea'), 'Back text');
    expect(d.element('t').content).toBe('Back text');
    expect(d.state().frontFace.elements[0].content).toBe('Hi');
    expect(d.historyLength('front')).toBe(1);
  });

  test('turning the stroke on shows 2px; the sensitivity slider makes no history entry', () => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['t']);
    click(panel().querySelectorAll('input[type="checkbox"]')[1]);
    expect(panel().querySelector('.stroke-width-label').textContent).toBe('Stroke Width 2px');
    d.unmount();
    d = mountDesigner({ savedDesign: design });
    selectIds(['ph']);
    expect(section('cornerRoundness')).toBeNull();
    change(byLabel('Detection Sensitivity'), '55');
    expect(d.state().bgRemovalSensitivity).toBe(55);
    expect(d.historyLength()).toBe(1);
    change(byLabel('Photo Shape'), 'rect');
    expect(d.element('ph')).toMatchObject({ photoShape: 'rect', photoScale: 1, photoX: 0, photoY: 0 });
    expect(section('cornerRoundness')).not.toBeNull();
  });

  test('"+ Add Custom Tag" appends the prompt\'s answer in one pair of braces; a cancel adds nothing', () => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['t']);
    const prompt = vi.spyOn(window, 'prompt').mockReturnValueOnce(' {Valid Upto} ').mockReturnValueOnce(null);
    click(byText('+ Add Custom Tag'));
    expect(prompt).toHaveBeenCalledWith('Enter custom tag name (e.g. Shift, Valid Upto, Custom Field, etc.):', 'Custom Field');
    expect(d.element('t').content).toBe('Hi {Valid Upto}');
    click(byText('+ Add Custom Tag'));
    expect(d.historyLength()).toBe(2);
  });

  test('the company keys show their buttons only while they hold text', () => {
    localStorage.setItem('plix_user_company_name', 'Acme School');
    d = mountDesigner({ savedDesign: design });
    selectIds(['t']);
    click(byText('Use Company Name'));
    expect(d.element('t').content).toBe('Acme School');
    localStorage.setItem('plix_user_company_name', '');
    selectIds(['s']);
    selectIds(['t']);
    expect(byText('Use Company Name')).toBeUndefined();
    localStorage.clear();
  });
});

test('stepping the font list with an arrow key writes the font it lands on right after the key', () => {
  d = mountDesigner({ savedDesign: design });
  d.run((store) => store.setState({ fontList: ['Arial', 'Georgia', 'Verdana'] }));
  selectIds(['t']);
  const list = panel().querySelector('.font-family-list');
  act(() => { list.focus(); });
  act(() => { fireEvent.keyDown(list, { key: 'ArrowDown' }); });
  // The browser moves the list's choice after the key press, before the next turn.
  list.value = 'Georgia';
  d.advance(0);
  expect(d.element('t').fontFamily).toBe('Georgia');
  act(() => { fireEvent.keyUp(list, { key: 'ArrowDown' }); });
  expect(d.historyLength()).toBe(2);
});

// Bold off turns the text normal weight whichever field made it bold (the built-in cards' texts
// carry `fontWeight: "bold"`); Bold on makes it bold.
test.each([
  ['bold set', { bold: true }],
  ['fontWeight "bold"', { fontWeight: 'bold' }],
  ['fontWeight 700', { fontWeight: 700 }],
  ['both', { bold: true, fontWeight: '800' }],
  ['neither', {}],
])('the Bold button on a text with %s shows its weight and turns it over', (_name, fields) => {
  const text = { id: 'b', type: 'text', content: 'Name', ...box, ...fields };
  d = mountDesigner({ savedDesign: { front: { elements: [text] }, back: { elements: [] } } });
  selectIds(['b']);
  const bold = textStyle(text).fontWeight !== 'normal';
  const pressed = () => byTitle('Bold').className.includes('active');
  expect(pressed()).toBe(bold);
  click(byTitle('Bold'));
  expect(textStyle(d.element('b')).fontWeight === 'bold').toBe(!bold);
  expect(textStyle(d.element('b')).fontWeight === 'normal').toBe(bold);
  expect(pressed()).toBe(!bold);
  click(byTitle('Bold'));
  expect(textStyle(d.element('b')).fontWeight === 'normal').toBe(!bold);
});

describe('table row editor', () => {
  const field = (idx, name) => panel().querySelectorAll('.table-row-editor')[idx].querySelector(`[data-row-field="${name}"]`);

  test('typing writes live without an entry, leaving commits one; Delete and arrows stay in the field', () => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['tb']);
    const input = field(0, 'label');
    act(() => { input.focus(); });
    for (const text of ['R', 'Ro', 'Rol', 'Roll']) change(input, text);
    expect(d.element('tb').rows[0].label).toBe('Roll');
    expect(d.historyLength()).toBe(1);
    // The designer's shortcuts listen on the window: nothing typed in the row reaches it.
    const reached = [];
    const listen = (event) => reached.push(event.type);
    for (const type of ['keydown', 'keyup', 'mousedown', 'click', 'focusin']) window.addEventListener(type, listen);
    d.press('Delete', {}, input);
    d.press('ArrowLeft', {}, input);
    d.press('c', { ctrl: true }, input);
    act(() => { fireEvent.mouseDown(input); fireEvent.click(input); });
    for (const type of ['keydown', 'keyup', 'mousedown', 'click', 'focusin']) window.removeEventListener(type, listen);
    expect(reached).toEqual([]);
    expect(d.element('tb')).toBeDefined();
    expect(d.element('tb').x).toBe(10);
    expect(d.state().clipboard).toEqual([]);
    act(() => { fireEvent.blur(input); });
    expect(d.historyLength()).toBe(2);
    expect(d.selectedIds()).toEqual(['tb']);
    undo();
    expect(field(0, 'label').value).toBe('Name');
  });

  test('add, move and delete are one entry each; the end buttons are disabled', () => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['tb']);
    const buttons = (idx) => [...panel().querySelectorAll('.table-row-editor')[idx].querySelectorAll('button')];
    expect(buttons(0)[0].disabled).toBe(true);
    expect(buttons(1)[1].disabled).toBe(true);
    click(byText('+ Add Row'));
    click(byText('+ Add Row'));
    const ids = d.element('tb').rows.map((r) => r.id);
    expect(new Set(ids).size).toBe(4);
    expect(d.element('tb').rows[2]).toMatchObject({ label: 'New Field', value: '{VALUE}' });
    click(buttons(1)[0]);
    expect(d.element('tb').rows.map((r) => r.label).slice(0, 2)).toEqual(['Class', 'Name']);
    click(buttons(3)[2]);
    expect(d.element('tb').rows).toHaveLength(3);
    expect(d.historyLength()).toBe(5);
    expect(d.selectedIds()).toEqual(['tb']);
  });

  test('Row Gap moved to 0 stores 0 and shows 6', () => {
    d = mountDesigner({ savedDesign: design });
    selectIds(['tb']);
    change(byLabel('Row Gap'), '0');
    expect(d.element('tb').rowGap).toBe(0);
    expect(byLabel('Row Gap').value).toBe('6');
  });
});
