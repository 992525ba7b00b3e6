import { describe, expect, it } from 'vitest';
import { elementFieldLabel } from './elementFieldLabel.js';

describe('elementFieldLabel', () => {
  it.each([
    ['a table row by its name', { id: 't__row__1', isTableRow: true, name: 'Row 2', type: 'table_row' }, 'Row 2'],
    ['a custom field by its name', { id: 'custom_1', name: 'Roll', content: '{Roll}', type: 'text' }, 'Roll'],
    ['a custom field without name by its content', { id: 'custom_2', name: '', content: '{Class}', type: 'text' }, '{Class}'],
    ['a named field by its name', { id: 'e1', name: 'Holder', type: 'text', content: '{Name}' }, 'Holder'],
    ['a blank name is no name', { id: 'e2', name: '  ', type: 'text', content: '  Hello  ' }, 'Hello'],
    ['a text of 25 characters whole', { id: 'e3', type: 'text', content: 'abcdefghijklmnopqrstuvwxy' }, 'abcdefghijklmnopqrstuvwxy'],
    ['a longer text cut', { id: 'e4', type: 'text', content: 'abcdefghijklmnopqrstuvwxyz' }, 'abcdefghijklmnopqrstuvwxy...'],
    ['a photo', { id: 'p', type: 'photo' }, 'Student Photo'],
    ['a signature', { id: 's', type: 'signature' }, 'Authorized Signature'],
    ['a qr code', { id: 'q', type: 'qr' }, 'QR Code'],
    ['a barcode', { id: 'b', type: 'barcode' }, 'Barcode'],
    ['a table without name', { id: 't', type: 'table' }, 'Table Data'],
    ['anything else by its id', { id: 'shape_7', type: 'shape' }, 'shape_7'],
  ])('%s', (_, field, label) => {
    expect(elementFieldLabel(field)).toBe(label);
  });
});
