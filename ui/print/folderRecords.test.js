import { describe, expect, test } from 'vitest';
import { buildFolderRecords, cardImageSide, folderLabelOf, isCardImageName, oneSidedCardCount, selectedDatasetFolder } from './folderRecords.js';

const images = (...names) => names.map((name) => ({ name, url: `u:${name}` }));
const summary = (records) => records.map((r) => [r.plix_id, r.cardFrontImg, r.cardBackImg, r.recordIndex]);

describe('buildFolderRecords', () => {
  test.each([
    ['front and back of one id pair up; a lone lower-case front is its own back',
      ['A12_Front.png', 'A12_Back.png', 'B7_front.PNG'],
      [['A12', 'u:A12_Front.png', 'u:A12_Back.png', 0], ['B7', 'u:B7_front.PNG', 'u:B7_front.PNG', 1]]],
    ['"_back" inside a name makes a back image without a front; nothing is cut from the id',
      ['logo_background.png'], [['logo_background', undefined, 'u:logo_background.png', 0]]],
    ['only a trailing "_front" is cut when the name holds "_front"',
      ['x_front_back.png'], [['x_front_back', undefined, 'u:x_front_back.png', 0]]],
    ['ids in the order the generator numbered them, whatever the listing order',
      ['rec_s_10_Front.png', 'rec_s_2_Back.png', 'rec_s_1_Front.png', 'rec_s_11_Back.png', 'rec_s_2_Front.png', 'rec_s_10_Back.png',
        'rec_s_1_Back.png', 'rec_s_11_Front.png'],
      [['rec_s_1', 'u:rec_s_1_Front.png', 'u:rec_s_1_Back.png', 0], ['rec_s_2', 'u:rec_s_2_Front.png', 'u:rec_s_2_Back.png', 1],
        ['rec_s_10', 'u:rec_s_10_Front.png', 'u:rec_s_10_Back.png', 2], ['rec_s_11', 'u:rec_s_11_Front.png', 'u:rec_s_11_Back.png', 3]]],
    ['a later image of the same id and side replaces the earlier one; other extensions pair too',
      ['7_Back.jpg', '7.jpeg', '7_FRONT.webp'], [['7', 'u:7_FRONT.webp', 'u:7_Back.jpg', 0]]],
  ])('%s', (_, names, expected) => {
    expect(summary(buildFolderRecords(images(...names)))).toEqual(expected);
  });

  test.each([
    ['runs of digits as numbers, of 1, 2, 10 and 11 digits', ['rec_a_10000000000', 'rec_a_10', 'rec_a_2', 'rec_a_1', 'rec_a_9999999999'],
      ['rec_a_1', 'rec_a_2', 'rec_a_10', 'rec_a_9999999999', 'rec_a_10000000000']],
    ['plain numbers, leading zeros after the same number without', ['10', '007', '2', '7', '0'], ['0', '2', '7', '007', '10']],
    ['two datasets, each in its own number order', ['rec_b_2', 'rec_a_10', 'rec_b_1', 'rec_a_9'], ['rec_a_9', 'rec_a_10', 'rec_b_1', 'rec_b_2']],
    ['a longer id after its own beginning', ['card_1_x', 'card', 'card_1'], ['card', 'card_1', 'card_1_x']],
  ])('print order: %s', (_, ids, expected) => {
    expect(buildFolderRecords(images(...ids.map((id) => `${id}_Front.png`))).map((r) => r.plix_id)).toEqual(expected);
  });

  test('a folder record holds exactly its five fields', () => {
    expect(buildFolderRecords(images('A_front.png', 'A_back.png'))).toEqual([
      { plix_id: 'A', name: 'A', recordIndex: 0, cardFrontImg: 'u:A_front.png', cardBackImg: 'u:A_back.png' },
    ]);
    expect(Object.keys(buildFolderRecords(images('B_back.png'))[0]).sort()).toEqual(['cardBackImg', 'name', 'plix_id', 'recordIndex']);
  });
});

test('card image names and sides', () => {
  expect(['a.png', 'b.JPG', 'c.jpeg', 'd.WebP'].every(isCardImageName)).toBe(true);
  expect(['a.gif', 'png', 'a.png.txt', 'a_png'].some(isCardImageName)).toBe(false);
  expect(cardImageSide('Roll_12_BACK.PNG')).toEqual({ side: 'back', id: 'Roll_12' });
  expect(cardImageSide('Roll_front_12.png')).toEqual({ side: 'front', id: 'Roll_front_12' });
});

test.each([
  ['every card has both sides', ['a_front.png', 'a_back.png'], 0],
  ['a folder of single pictures is no mismatch', ['a.png', 'b.png'], 0],
  ['some cards two-sided, others one', ['a_front.png', 'a_back.png', 'b_front.png', 'c.png'], 2],
  ['a back without a front, even alone', ['a_back.png'], 1],
])('one-sided cards the user is told of: %s', (_, names, count) => {
  expect(oneSidedCardCount(images(...names))).toBe(count);
});

test('the label is the last path part; the selector matches it whole, "\\" read as "/"', () => {
  expect(folderLabelOf('/home/u/Documents/PLIX CARDWRIGHT/Generated Cards/SchoolA')).toBe('SchoolA');
  expect(folderLabelOf('C:\\Cards\\SchoolA\\')).toBe('SchoolA');
  const folders = ['A', 'SchoolA', 'B'];
  expect(selectedDatasetFolder('C:\\Cards\\SchoolA', folders)).toBe('SchoolA');
  expect(selectedDatasetFolder('/x/SchoolA', ['A'])).toBe('');
  expect(selectedDatasetFolder('/x/A', folders)).toBe('A');
  expect(selectedDatasetFolder('', folders)).toBe('');
});
