// BackgroundPanel of the designer; shows nothing until it is built.
export default function BackgroundPanel() {
  return null;
}
