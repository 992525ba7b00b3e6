// The run's part of the generator page: progress, result panel, the Generate button and the
// log. It alone follows the job store, so a running job redraws these and not the mapping
// and preview beside them.
import { useSyncExternalStore } from 'react';
import { Loader2, Play } from 'lucide-react';
import { invokeHost, PlatformUnavailableError } from '../../platform/index.js';
import { errorText } from '../../shell/errorText.js';
import { generationJob } from './generationJob.js';
import GenerationLogView from './GenerationLogView.jsx';

const panel = { padding: 20, marginTop: 20 };

/** Opens the output folder in the file manager; in a plain browser it shows the path instead. */
export async function openOutputFolder(folder, alert = (text) => window.alert(text)) {
  if (!folder) {
    alert('Please generate cards first!');
    return;
  }
  try {
    await invokeHost('reveal_in_folder', { path: folder });
  } catch (error) {
    if (error instanceof PlatformUnavailableError) alert(`Folder Path: ${folder}`);
    else alert(`Could not open folder: ${errorText(error)}`);
  }
}

function resultHeading(result) {
  if (!result) return '';
  if (result.failed === 0 && !result.stopped) return `All ${result.total} Cards Generated Successfully! 🎉`;
  return `${result.saved} of ${result.total} Cards Generated, ${result.failed} Failed`;
}

/** Props: `count` (records), `onGenerate`, `onOpenPrintWithFolder` (optional). */
export default function GenerationRun({ count, onGenerate, onOpenPrintWithFolder }) {
  const job = useSyncExternalStore(generationJob.subscribe, generationJob.getState);
  return (
    <>
      {job.generating && (
        <div className="glass-card" style={panel} data-generation-progress="">
          <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
            <Loader2 size={18} className="spin" />
            <span>Generating...</span>
            <span style={{ marginLeft: 'auto' }}>{`${job.progress}%`}</span>
          </div>
          <div style={{ height: 8, background: '#1e293b', borderRadius: 4, marginTop: 10 }}>
            <div style={{ width: `${job.progress}%`, height: '100%', background: '#3b82f6', borderRadius: 4 }} />
          </div>
        </div>
      )}

      {job.done && (
        <div className="glass-card" style={{ ...panel, borderColor: '#22c55e' }} data-generation-result="">
          <h3 style={{ marginTop: 0, color: job.result && job.result.failed === 0 ? '#22c55e' : '#f59e0b' }}>{resultHeading(job.result)}</h3>
          <p style={{ wordBreak: 'break-all' }}>{`📁 Saved: ${job.outputFolder}`}</p>
          <div style={{ display: 'flex', gap: 10 }}>
            <button type="button" className="btn-primary" onClick={() => openOutputFolder(job.outputFolder)}>📂 Open Folder</button>
            {onOpenPrintWithFolder && (
              <button type="button" className="btn-primary" onClick={() => onOpenPrintWithFolder(job.outputFolder)}>🖨️ Open in Print Center</button>
            )}
          </div>
        </div>
      )}

      <button
        type="button"
        className="btn-primary"
        data-generate=""
        style={{ width: '100%', marginTop: 20, display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 8 }}
        disabled={job.generating || count === 0}
        onClick={onGenerate}
      >
        {job.generating ? <Loader2 size={18} className="spin" /> : <Play size={18} />}
        {job.generating ? `Generating ${job.progress}%...` : `Generate ${count} Cards`}
      </button>

      <GenerationLogView chunks={job.chunks} />
    </>
  );
}
