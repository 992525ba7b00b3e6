// PLACEHOLDER: the Dashboard is a later task; this file is replaced whole. Props from the root:
//   setActiveTab(tabId), onNewTemplate(), importedData (records), onClearRecords(),
//   onClearPhotos(), savedTemplates, importedPhotos.
const COUNTERS = [
  ['Total Records', 'importedData'],
  ['Templates', 'savedTemplates'],
  ['Photos Loaded', 'importedPhotos'],
];

export default function Dashboard(props) {
  return (
    <div className="placeholder-page">
      <h1>Welcome back, Creator</h1>
      <p className="placeholder-note">Here&apos;s what&apos;s happening with your ID card production today.</p>
      <div className="placeholder-counters">
        {COUNTERS.map(([label, prop]) => (
          <div key={prop} className="glass-card placeholder-counter">
            <div className="placeholder-note">{label}</div>
            <h3>{(props[prop] ?? []).length.toLocaleString()}</h3>
          </div>
        ))}
      </div>
    </div>
  );
}
