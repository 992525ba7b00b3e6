// TemplatesBrowser of the designer; shows nothing until it is built.
export default function TemplatesBrowser() {
  return null;
}
