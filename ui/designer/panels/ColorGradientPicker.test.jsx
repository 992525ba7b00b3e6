import { afterEach, describe, expect, it, vi } from 'vitest';
import { useState } from 'react';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import ColorGradientPicker from './ColorGradientPicker.jsx';
import { storableColor } from './colorPickerState.js';

afterEach(() => {
  cleanup();
  delete globalThis.EyeDropper;
});

// The owner stores every written value and passes it back, as the panels do.
function mountOwned(start, props = {}) {
  const written = [];
  let setOwned;
  function Owner() {
    const [color, setColor] = useState(start);
    setOwned = setColor;
    return <ColorGradientPicker label="Color" color={color} onChange={(v) => { written.push(v); setColor(v); }} {...props} />;
  }
  render(<Owner />);
  return { written, pass: (value) => act(() => setOwned(value)) };
}

const click = (name) => fireEvent.click(screen.getByRole('button', { name }));
const stopField = (n) => screen.getByLabelText(`Color ${n} value`);

describe('ColorGradientPicker', () => {
  it('started on #ff0000 writes the default gradient from it on "Gradient ✨"', () => {
    const { written } = mountOwned('#ff0000');
    click('Gradient ✨');
    expect(written).toEqual(['linear-gradient(135deg, #ff0000, #3b82f6)']);
  });

  it('started on a radial gradient shows its stops and writes radial on a stop change', () => {
    const { written } = mountOwned('radial-gradient(circle, #111111, #222222)');
    expect(screen.queryByLabelText('Angle')).toBeNull();
    expect(stopField(1).value).toBe('#111111');
    click('Linear');
    expect(written.at(-1)).toBe('linear-gradient(135deg, #111111, #222222)');
  });

  it('a 45 degree linear gradient to Radial and back to Linear comes back at 135 degrees', () => {
    const { written } = mountOwned('linear-gradient(45deg, #111111, #222222)');
    expect(screen.getByText('45°')).toBeTruthy();
    click('Radial');
    click('Linear');
    expect(written).toEqual(['radial-gradient(circle, #111111, #222222)', 'linear-gradient(135deg, #111111, #222222)']);
  });

  it('"Solid" writes the first stop; "Gradient ✨" afterwards restores both stops, type and angle', () => {
    const { written } = mountOwned('linear-gradient(60deg, #abcdef, #123456)');
    click('Solid');
    click('Gradient ✨');
    expect(written).toEqual(['#abcdef', 'linear-gradient(60deg, #abcdef, #123456)']);
  });

  it('plain colours chosen in solid mode leave the gradient settings alone', () => {
    const { written } = mountOwned('linear-gradient(60deg, #abcdef, #123456)');
    click('Solid');
    click('#ef4444');
    click('Solid');
    expect(written.at(-1)).toBe('#abcdef');
    click('Gradient ✨');
    expect(written.at(-1)).toBe('linear-gradient(60deg, #abcdef, #123456)');
  });

  it('stays in gradient mode showing its settings when the owner passes a plain colour', () => {
    const { pass } = mountOwned('linear-gradient(60deg, #abcdef, #123456)');
    pass('#00ff00');
    expect(screen.getByTestId('gradient-preview').style.background).toContain('linear-gradient(60deg');
    expect(stopField(1).value).toBe('#abcdef');
  });

  it('a preset writes its value and takes its settings', () => {
    const { written } = mountOwned('#000000');
    click('Gradient ✨');
    fireEvent.click(screen.getByTitle('Sunset'));
    expect(written.at(-1)).toBe('linear-gradient(135deg, #f43f5e, #fb923c)');
    expect(stopField(2).value).toBe('#fb923c');
  });

  it('keeps a stop that is no colour in its field, framed red and unstored; a short form is stored expanded', () => {
    const { written } = mountOwned('linear-gradient(90deg, #111111, #222222)');
    fireEvent.change(stopField(1), { target: { value: 'red' } });
    expect(written).toEqual([]);
    expect(stopField(1).value).toBe('red');
    expect(stopField(1).getAttribute('aria-invalid')).toBe('true');
    fireEvent.change(stopField(1), { target: { value: '#f0a' } });
    expect(written).toEqual(['linear-gradient(90deg, #ff00aa, #222222)']);
    expect(stopField(1).getAttribute('aria-invalid')).toBe('false');
  });

  it('writes stops read from an older value with 3 or 8 digits in the six-digit form', () => {
    const { written } = mountOwned('linear-gradient(90deg, #abc, #11223344)');
    click('Radial');
    click('Solid');
    expect(written).toEqual(['radial-gradient(circle, #aabbcc, #112233)', '#aabbcc']);
  });

  it('solid text: a colour is stored, other text stays unstored', () => {
    const { written } = mountOwned('#112233');
    const field = screen.getByLabelText('Color value');
    fireEvent.change(field, { target: { value: 'blue' } });
    fireEvent.change(field, { target: { value: '#abc' } });
    expect(written).toEqual(['#aabbcc']);
  });

  it('shows black and an empty field for an empty colour, with the black swatch outlined', () => {
    mountOwned('');
    expect(screen.getByLabelText('Pick Solid Color').value).toBe('#000000');
    expect(screen.getByLabelText('Color value').value).toBe('');
    expect(screen.getByRole('button', { name: '#000000' }).style.outline).toContain('solid');
    expect(screen.getByRole('button', { name: '#ffffff' }).style.outline).toBe('none');
  });

  it('offers eye-droppers only where the web view has them, and writes the picked colour', async () => {
    mountOwned('#000000');
    expect(screen.queryByTitle('Screen Color Dropper')).toBeNull();
    cleanup();
    globalThis.EyeDropper = class { open() { return Promise.resolve({ sRGBHex: '#13579b' }); } };
    const { written } = mountOwned('#000000');
    await act(async () => click('Screen Color Dropper'));
    expect(written).toEqual(['#13579b']);
    click('Gradient ✨');
    expect(screen.getByTitle('Color 1 Screen Dropper')).toBeTruthy();
    expect(screen.getByTitle('Color 2 Screen Dropper')).toBeTruthy();
  });

  it('a cancelled eye-dropper writes nothing and logs "EyeDropper closed"', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    globalThis.EyeDropper = class { open() { return Promise.reject(new Error('AbortError')); } };
    const { written } = mountOwned('#000000');
    await act(async () => click('Screen Color Dropper'));
    expect(written).toEqual([]);
    expect(log).toHaveBeenCalledWith('EyeDropper closed');
    log.mockRestore();
  });

  it('compact variant: a swatch of the value itself with one colour input, no mode switch', () => {
    const written = [];
    render(<ColorGradientPicker inline color="linear-gradient(135deg, #06b6d4, #3b82f6)" onChange={(v) => written.push(v)} />);
    const input = screen.getByLabelText('Pick Color / Gradient');
    expect(input.value).toBe('#06b6d4');
    expect(screen.queryByText('Solid')).toBeNull();
    fireEvent.change(input, { target: { value: '#102030' } });
    expect(written).toEqual(['#102030']);
  });
});

describe('storableColor', () => {
  it.each([
    ['#A1b2C3', '#A1b2C3'],
    ['#abc', '#aabbcc'],
    ['linear-gradient(45deg, #abc, #123456)', 'linear-gradient(45deg, #aabbcc, #123456)'],
    ['radial-gradient(circle, #111111, #222)', 'radial-gradient(circle, #111111, #222222)'],
    ['red', null],
    ['#abcd', null],
    ['#1234567', null],
    ['linear-gradient(45deg, red, #123456)', null],
    ['linear-gradient(45deg, #1234, #123456)', null],
    ['', null],
  ])('%j is stored as %j', (text, expected) => {
    expect(storableColor(text)).toBe(expected);
  });
});
