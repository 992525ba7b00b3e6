import { describe, expect, it } from 'vitest';
import { basename, dirname, extname, isAbsolute, join, normalize, resolveAbsolute } from './pathSyntax.js';

describe('path arithmetic', () => {
  it.each([
    [['/home/u/Documents', 'PLIX CARDWRIGHT', 'Photos'], '/home/u/Documents/PLIX CARDWRIGHT/Photos'],
    [['/home/u/', '/a/', 'b.png'], '/home/u/a/b.png'],
    [['/d', '', 'x'], '/d/x'],
    [['/d', '..', '..', '..', 'x'], '/x'],
    [['a', '../..', 'b'], '../b'],
    [[], '.'],
    [['C:\\Users\\u\\Documents', 'PLIX CARDWRIGHT', 'Photos'], 'C:\\Users\\u\\Documents\\PLIX CARDWRIGHT\\Photos'],
    [['C:\\Users\\u', 'a/b', '..\\c.json'], 'C:\\Users\\u\\a\\c.json'],
    [['\\\\server\\share\\cards', 'x.png'], '\\\\server\\share\\cards\\x.png'],
  ])('join %j = %s', (parts, expected) => {
    expect(join(...parts)).toBe(expected);
  });

  it.each([
    ['/a//b/./c/', '/a/b/c'],
    ['/a/b/../../..', '/'],
    ['./a/../..', '..'],
    ['', '.'],
    ['C:/x/../y', 'C:\\y'],
    ['C:\\', 'C:\\'],
  ])('normalize %s = %s', (path, expected) => {
    expect(normalize(path)).toBe(expected);
  });

  it.each([
    ['/a/b/c.png', '/a/b', 'c.png', '.png'],
    ['/a/b/', '/a', 'b', ''],
    ['/c.png', '/', 'c.png', '.png'],
    ['c.png', '.', 'c.png', '.png'],
    ['/a/.profile', '/a', '.profile', ''],
    ['/a/card.front.JPG', '/a', 'card.front.JPG', '.JPG'],
    ['C:\\Cards\\x.webp', 'C:\\Cards', 'x.webp', '.webp'],
    ['/', '/', '', ''],
  ])('%s: dirname %s, basename %s, extname %s', (path, folder, name, extension) => {
    expect(dirname(path)).toBe(folder);
    expect(basename(path)).toBe(name);
    expect(extname(path)).toBe(extension);
  });

  it('cuts a given extension off the base name, but not the whole name', () => {
    expect(basename('/a/Template.json', '.json')).toBe('Template');
    expect(basename('/a/.json', '.json')).toBe('.json');
  });

  it.each([
    ['/a', true], ['a/b', false], ['C:\\a', true], ['C:a', false], ['\\\\srv\\share\\a', true], ['', false],
  ])('isAbsolute %s = %s', (path, expected) => {
    expect(isAbsolute(path)).toBe(expected);
  });

  it('resolves from the last absolute part, and needs the host without one', () => {
    expect(resolveAbsolute('/x', '/a', 'b', '../c')).toBe('/a/c');
    expect(resolveAbsolute('a', 'b')).toBeNull();
  });
});
