// PLACEHOLDER: the working-folder manager is a later task; this file is replaced whole.
// Props from the root: onOpenPrintWithFolder(folderPath), onOpenDesignerWithTemplate(template).
export default function FolderManager() {
  return (
    <div className="placeholder-page">
      <h1>Manage Folders</h1>
    </div>
  );
}
