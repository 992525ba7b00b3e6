// Text whose emoji carry the emoji presentation selector (U+FE0F), drawn with each emoji and its
// selector in elements of their own. No installed font holds an emoji and the selector together,
// so WebKitGTK looks for one through every family of the font stack and then the whole system,
// once per size and weight — about 250 ms when the Print Center first opens. Apart, the emoji is
// drawn from the emoji fonts (as the selector asks) and the selector, which draws nothing, from
// the plain sans-serif font that holds it. The text itself is unchanged.
const SELECTOR = '\uFE0F';
const EMOJI_FONT = { fontFamily: "'Noto Color Emoji', 'Segoe UI Emoji', sans-serif" };
const SELECTOR_FONT = { fontFamily: 'sans-serif' };

export default function EmojiText({ text }) {
  if (!text.includes(SELECTOR)) return text;
  const pieces = [];
  let plain = '';
  for (const symbol of text) {
    if (symbol !== SELECTOR) {
      plain += symbol;
      continue;
    }
    const emoji = [...plain].pop() ?? '';
    const before = plain.slice(0, plain.length - emoji.length);
    if (before) pieces.push(before);
    pieces.push(<span key={pieces.length} style={EMOJI_FONT}>{emoji}</span>);
    pieces.push(<span key={pieces.length} style={SELECTOR_FONT}>{SELECTOR}</span>);
    plain = '';
  }
  if (plain) pieces.push(plain);
  return pieces;
}
