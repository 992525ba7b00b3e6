import { describe, expect, test } from 'vitest';
import { autoMapField, isStaticLabelField } from './autoMapField.js';

const text = (id, content, extra = {}) => ({ id, type: 'text', content, ...extra });

describe('isStaticLabelField', () => {
  const valueOfClass = text('v', 'Class {Class}');
  test.each([
    ['not a text', { id: 'q', type: 'qr', content: 'Roll:' }, [], false],
    ['a placeholder is never a label', text('a', '{Name}:'), [], false],
    ['ends with ":" and blanks', text('b', 'Name :  '), [], true],
    ['a label word in the content', text('c', 'Greenwood Academy'), [], true],
    ['a label word in the id', text('school_title', 'X'), [], true],
    ['a label word in the name', text('d', 'X', { name: 'Motto' }), [], true],
    ['a label of another text\'s value', text('e', 'Class'), [valueOfClass], true],
    ['the same text with no value beside it', text('e', 'Class'), [], false],
    ['18 characters or more without ":"', text('t1', 'Knowledge is power'), [], true],
    ['a long text whose id names data', text('student_line', 'Knowledge is power'), [], false],
    ['a long text holding ":"', text('t2', 'Note: bring this card back'), [], false],
    ['a short data text', text('name', 'Full Name'), [], false],
  ])('%s', (_, field, fields, expected) => {
    expect(isStaticLabelField(field, fields)).toBe(expected);
  });
});

describe('autoMapField', () => {
  test.each([
    // The father's line takes the father's column, not the card holder's name.
    ['{Father\'s Name} takes the narrower group', text('f', "{Father's Name}"), ['Name', 'Father Name'], 'Father Name'],
    ['{Full Name} passes over a father\'s column for the holder\'s', text('n', '{Full Name}'), ['Father Name', 'Student Name'], 'Student Name'],
    ['{Full Name} never takes a father\'s column, not even the only one', text('n', '{Full Name}'), ['Roll', 'Father Name'], null],
    ['a static label is mapped to the column it names', text('l', 'Father Name:'), ['Name', 'Father Name'], 'Father Name'],
    ['a title takes the school column', text('t', 'ABC PUBLIC SCHOOL'), ['Name', 'School Name'], 'School Name'],
    ['a title without a school column stays unmapped', text('t', 'ABC PUBLIC SCHOOL'), ['Name', 'Public'], null],
    ['a static label goes no further than its own name', text('r', 'Roll No:'), ['Roll Number'], null],
    ['exact by id', text('blood_group', 'B+'), ['Blood', 'Blood Group'], 'Blood Group'],
    ['the text before ":" is the key; exact beats keyword', text('m', 'Mobile: 98765'), ['Mobile Number', 'Mobile'], 'Mobile'],
    ['a custom field is matched by its name', { id: 'custom_1', type: 'text', name: 'House', content: 'Green' }, ['Colour', 'House'], 'House'],
    ['the type alone selects the photo group', { id: 'x1', type: 'photo', content: 'PHOTO' }, ['Name', 'Student Pic'], 'Student Pic'],
    ['equal keys keep table order (section before department)', text('b', '{Branch}'), ['Department', 'Stream'], 'Stream'],
    ['substring both ways', text('h', '{Hostel}'), ['Room', 'Hostel Room'], 'Hostel Room'],
    ['no substring under three characters', text('h', '{Ab}'), ['Abc', 'Ab.'], null],
    ['a table row by its value\'s placeholder', { id: 't__row__0', type: 'table_row', name: 'Row 1', content: '{Adm No}', isTableRow: true },
      ['Name', 'Adm No'], 'Adm No'],
  ])('%s', (_, field, columns, expected) => {
    expect(autoMapField(field, columns, [field])).toBe(expected);
  });

  // A school's sheet: whose data goes into whose field. Field ids differ from the column names,
  // so the exact match by id hides nothing.
  const SCHOOL = ['Student Name', "Father's Name", 'Roll No', 'Class', ' Section ', 'DOB', 'Mobile', 'Address', 'Photo',
    'Mobile_1', 'Fee', 'Admission Date'];
  test.each([
    ['{Mother Name}', text('r_mname', '{Mother Name}'), null],
    ['{Spouse Name}', text('t1', '{Spouse Name}'), null],
    ['{School Name}', text('t2', '{School Name}'), null],
    ['{Teacher Name}', text('t3', '{Teacher Name}'), null],
    ['{Admission No}', text('t4', '{Admission No}'), null],
    ['{Student ID}', text('t5', '{Student ID}'), null],
    ['a photo field named for its candidate', { id: 'p1', type: 'photo', content: '{Candidate Photo}' }, 'Photo'],
    ['{Full Name}', text('t6', '{Full Name}'), 'Student Name'],
    ['{Name}', text('t7', '{Name}'), 'Student Name'],
    ['{Father Name}', text('r_fname', '{Father Name}'), "Father's Name"],
    ['{Guardian Name}', text('t8', '{Guardian Name}'), "Father's Name"],
    ['{Date of Birth}', text('r3', '{Date of Birth}'), 'DOB'],
    ['{Phone}', text('t9', '{Phone}'), 'Mobile'],
    ['{Roll Number}', text('r2', '{Roll Number}'), 'Roll No'],
    ['{Section}', text('r_sec', '{Section}'), ' Section '],
    ['{Admission Date} by its exact name', text('t10', '{Admission Date}'), 'Admission Date'],
  ])('the school sheet: %s', (_, field, expected) => {
    expect(autoMapField(field, SCHOOL, [field])).toBe(expected);
  });

  test.each([
    ['a photo field without a photo column stays unmapped', { id: 'p1', type: 'photo', content: '{Candidate Photo}' },
      ['Candidate Name'], null],
    ['{Spouse Name} shares only "name" with a column', text('t1', '{Spouse Name}'), ['Name'], null],
    ["{Name} passes over the school's name for the pupil's", text('n', '{Name}'), ['School Name', 'Full Name'], 'Full Name'],
    ['{Mobile No} takes a column of mobiles alone first', text('m', '{Mobile No}'), ["Father's Mobile", 'Phone'], 'Phone'],
    ['{House} is not filled from an address column', text('h', '{House}'), ['House Address'], null],
    ['{Joining Date} takes a date of joining', text('j', '{Joining Date}'), ['Admission Date', 'Date of Joining'], 'Date of Joining'],
    ['{Candidate Name} is a name, though "candidate" ends in "date"', text('c', '{Candidate Name}'), ['Roll', 'Candidate'], 'Candidate'],
  ])('%s', (_, field, columns, expected) => {
    expect(autoMapField(field, columns, [field])).toBe(expected);
  });

  test.each([
    ['the session of the School ID card', text('year', '2025 - 2026'), ['Student Name', 'Fee'], null, true],
    ['a sample number of a data field', text('mobile', '9876543210'), ['Mobile'], 'Mobile', false],
    ['a figure still fills from a column of its id', text('fee', '1200'), ['Fee'], 'Fee', true],
  ])('a text without letters: %s', (_, field, columns, expected, isLabel) => {
    expect(autoMapField(field, columns, [field])).toBe(expected);
    expect(isStaticLabelField(field, [field])).toBe(isLabel);
  });

  test('no field or no columns: none', () => {
    expect(autoMapField(null, ['Name'], [])).toBeNull();
    expect(autoMapField(text('n', '{Name}'), [], [])).toBeNull();
  });
});
