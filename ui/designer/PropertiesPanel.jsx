// PropertiesPanel of the designer; shows nothing until it is built.
export default function PropertiesPanel() {
  return null;
}
