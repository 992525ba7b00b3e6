import { describe, expect, test } from 'vitest';
import { cleanTemplateName, safeTemplateFileName, templateMatchKey } from './templateNames.js';

describe('cleanTemplateName', () => {
  test.each([
    ['Template_1712345678901', 'Visitor_Pass-Blue.json', 'Visitor Pass Blue'],
    ['Template_1712345678901', 'Template_1712345678901.json', 'Template 1712345678901'],
    ['official_template 1712345678901', 'Staff__Card--2.PLIXDESIGN', 'Staff Card 2'],
    ['TEMPLATE 1234567890', 'a.plixdesign', 'a'],
    ['', 'School-Card.json', 'School Card'],
    [undefined, 'School_Card.json', 'School Card'],
    ['Template_1712345678901', undefined, 'Template_1712345678901'],
    ['Template_123456789', 'x.json', 'Template_123456789'], // nine digits: not automatic
    ['My Template_1712345678901', 'x.json', 'My Template_1712345678901'],
    ['Staff Card', 'other.json', 'Staff Card'],
    ['', undefined, 'Untitled'],
    [null, null, 'Untitled'],
  ])('%j with file %j is shown as %j', (name, fileName, shown) => {
    expect(cleanTemplateName(name, fileName)).toBe(shown);
  });
});

describe('templateMatchKey', () => {
  test.each([
    ['Staff Card-2', 'staffcard2'],
    ['  staff_card 2 ', 'staffcard2'],
    ['Ünïcode Náme', 'ncodenme'],
    ['', ''],
    [undefined, ''],
    [42, '42'],
  ])('%j → %j', (name, key) => {
    expect(templateMatchKey(name)).toBe(key);
  });
});

describe('safeTemplateFileName', () => {
  test.each([
    ['Staff Card #2', 'Staff_Card__2.json'],
    ['id-card front', 'id-card_front.json'],
    ['../../etc/passwd', '______etc_passwd.json'],
    ['a\\b', 'a_b.json'],
  ])('%j → %j, a plain name', (name, fileName) => {
    expect(safeTemplateFileName(name)).toBe(fileName);
  });
});
