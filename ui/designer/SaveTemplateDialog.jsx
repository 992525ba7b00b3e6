// SaveTemplateDialog of the designer; shows nothing until it is built.
export default function SaveTemplateDialog() {
  return null;
}
