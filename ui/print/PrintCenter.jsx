// PLACEHOLDER: the print center is a later task; this file is replaced whole. Props from the
// root: data, design (the resolved selected template), photos, fieldMap, selectedTemplate,
// customFields, initialFolder (folder of generated card images, or ''), onClearFolder().
export default function PrintCenter() {
  return (
    <div className="placeholder-page">
      <h1>Print Center</h1>
    </div>
  );
}
