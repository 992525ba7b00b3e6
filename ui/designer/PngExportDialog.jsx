// PngExportDialog of the designer; shows nothing until it is built.
export default function PngExportDialog() {
  return null;
}
