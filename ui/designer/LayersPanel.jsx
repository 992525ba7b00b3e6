// LayersPanel of the designer; shows nothing until it is built.
export default function LayersPanel() {
  return null;
}
