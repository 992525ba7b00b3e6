import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import EmojiText from './EmojiText.jsx';

const SELECTOR = '\uFE0F';

// What each element holding text directly holds, in page order.
function runs(container) {
  const out = [];
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 3) out.push(child.textContent);
      else walk(child);
    }
  };
  walk(container);
  return out;
}

describe('an emoji and its presentation selector are drawn apart, the text unchanged', () => {
  it.each([
    ['a label with the emoji first', '🖨️ PRINT SIDES (प्रिंट मोड)', ['🖨', SELECTOR, ' PRINT SIDES (प्रिंट मोड)']],
    ['an emoji alone (one code unit)', '✂️', ['✂', SELECTOR]],
    ['two emoji, text between and after', 'a🏷️b🗂️c', ['a', '🏷', SELECTOR, 'b', '🗂', SELECTOR, 'c']],
  ])('%s', (_, text, expected) => {
    const { container } = render(<p><EmojiText text={text} /></p>);
    expect(container.textContent).toBe(text);
    expect(runs(container)).toEqual(expected);
    // The emoji never shares its element with the selector, nor half of a surrogate pair with
    // the text before it.
    for (const span of container.querySelectorAll('span')) expect(span.textContent.length).toBeLessThanOrEqual(2);
  });

  it('leaves text without a selector as it is', () => {
    const { container } = render(<p><EmojiText text="🔄 Both Sides" /></p>);
    expect(container.querySelector('span')).toBeNull();
    expect(container.textContent).toBe('🔄 Both Sides');
  });
});
