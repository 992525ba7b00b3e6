import { cleanup, render } from '@testing-library/react';
import {
  afterEach, describe, expect, it, vi,
} from 'vitest';
import OffscreenCardFace, { captureFillColor } from './OffscreenCardFace.jsx';

afterEach(cleanup);

function face(props) {
  const { container } = render(
    <OffscreenCardFace face={{ bg: '#ffffff' }} width={350} height={500} record={{}} fieldMap={{}} elements={[]} {...props} />,
  );
  return container.firstChild;
}

describe('an off-screen card side', () => {
  it('places a custom-size background picture at bgX 0 (0 is a value), over a gradient', () => {
    const side = face({
      face: {
        bg: 'linear-gradient(90deg, #ff0000, #0000ff)', bgImg: 'data:image/png;base64,AAAA', bgSize: 'custom', bgScale: 80, bgX: 0,
      },
    });
    expect(side.style.backgroundPosition.split(',')[0]).toBe('0% 50%');
    expect(side.style.backgroundSize).toBe('80%, 100% 100%');
    expect(side.style.backgroundImage).toContain('linear-gradient');
  });

  it.each([
    ['a plain colour', { bg: '#123456' }, '#123456'],
    ['a gradient: white behind it', { bg: 'linear-gradient(90deg, #ff0000, #0000ff)' }, '#ffffff'],
    ['no colour', {}, '#ffffff'],
  ])('capture fill for %s', (_, f, fill) => {
    expect(captureFillColor(f)).toBe(fill);
  });

  it('draws an element of opacity 0 fully opaque, stacked by its position', () => {
    const side = face({ elements: [{ id: 'a', type: 'text', content: 'A', x: 1, y: 2, width: 30, height: 20 }, { id: 'b', type: 'text', content: 'B', opacity: 0 }] });
    const [a, b] = side.children;
    expect([a.style.zIndex, b.style.zIndex, b.style.opacity]).toEqual(['10', '11', '1']);
  });

  it('leaves a hidden table row out and moves the rows below it up; a mapped column absent falls back to the row value', () => {
    const table = {
      id: 't', type: 'table', rows: [{ id: 'r1', label: 'Roll', value: '{Roll}' }, { label: 'Class', value: '{ class }' }, { id: 'r3', label: 'Bus', value: 'none' }],
    };
    const side = face({
      elements: [table],
      record: { Roll: '7', Class: '5B' },
      fieldMap: { t__row__r3: 'Route' },
      hiddenFieldIds: ['t__row__r1'],
      dataColumns: ['Roll', 'Class'],
    });
    const rows = [...side.querySelectorAll('[data-gen-el="table"] > div > div')].map((row) => row.textContent);
    expect(rows).toEqual(['Class :5B', 'Bus :none']);
  });

  it('shows the text of a QR code too long to encode, and "NO PHOTO" on #f1f5f9 without a photo', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const long = 'x'.repeat(5000);
    const side = face({
      elements: [{ id: 'q', type: 'qr', content: long, width: 100, height: 100 }, { id: 'p', type: 'photo', width: 100, height: 120 }],
      pictures: [null, null],
    });
    expect(side.querySelector('[data-gen-el="qr"]').textContent).toBe(long);
    const frame = side.querySelector('[data-photo-frame]');
    expect(frame.textContent).toBe('NO PHOTO');
    expect(frame.style.background).toBe('rgb(241, 245, 249)');
  });
});
