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
    ['whole-number ids come first in number order, the rest in listing order',
      ['10.png', '2.png', 'card.png'], [['2', 'u:2.png', 'u:2.png', 0], ['10', 'u:10.png', 'u:10.png', 1], ['card', 'u:card.png', 'u:card.png', 2]]],
    ['leading zeros and numbers past 4,294,967,294 keep their listing place',
      ['zeta.png', '4294967295.png', '007.png', '4294967294.png', '0.png'],
      [['0', 'u:0.png', 'u:0.png', 0], ['4294967294', 'u:4294967294.png', 'u:4294967294.png', 1],
        ['zeta', 'u:zeta.png', 'u:zeta.png', 2], ['4294967295', 'u:4294967295.png', 'u:4294967295.png', 3],
        ['007', 'u:007.png', 'u:007.png', 4]]],
    ['a later image of the same id and side replaces the earlier one; other extensions pair too',
      ['7_Back.jpg', '7.jpeg', '7_FRONT.webp'], [['7', 'u:7_FRONT.webp', 'u:7_Back.jpg', 0]]],
  ])('%s', (_, names, expected) => {
    expect(summary(buildFolderRecords(images(...names)))).toEqual(expected);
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
