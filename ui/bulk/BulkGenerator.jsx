// PLACEHOLDER: the bulk generator is a later task; this file is replaced whole. Props from the
// root: data, design, photos, selectedTemplate, setSelectedTemplate, bulkOrientation,
// setBulkOrientation, fieldMap, setFieldMap, savedTemplates, defaultTemplates, refreshTemplates,
// customFields, setCustomFields, serverTemplates, syncServerTemplates, onOpenPrintWithFolder.
// Every setter takes a value or a function of the current value.
export default function BulkGenerator() {
  return (
    <div className="placeholder-page">
      <h1>Bulk Generate</h1>
    </div>
  );
}
