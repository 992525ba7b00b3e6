// "Select Template Layout": the designer's design, a built-in layout, or a template from the
// server, the saved templates or the default templates; syncing and importing templates.
import { useRef } from 'react';
import { Image, Layers, Type, User } from 'lucide-react';
import { DESIGN_READ_EXTENSIONS } from '../../model/designDocument.js';
import '../mapping/FieldMapping.css';

const CHOICES = [
  { id: 'current', label: 'Current Design', Icon: Layers },
  { id: 'vertical', label: 'Classic Vertical', Icon: Type },
  { id: 'horizontal', label: 'Classic Horizontal', Icon: Image },
  { id: 'corporate', label: 'Modern Corporate', Icon: User },
];
const SELECTED_COLOR = '#3b82f6';
const selectedLook = { borderColor: SELECTED_COLOR, color: SELECTED_COLOR };

const listOf = (value) => (Array.isArray(value) ? value.filter((t) => t && typeof t === 'object') : []);
/** A template's name as text: a name read from a file may be anything. */
const nameOf = (template) => (template.name === undefined || template.name === null ? '' : String(template.name));

/**
 * Props: `selectedTemplate`, `setSelectedTemplate`, `serverTemplates`, `savedTemplates`,
 * `defaultTemplates`, `syncServerTemplates` (may be missing), `onImportTemplate` (given the
 * chosen file; the chooser is cleared after it, so the same file can be chosen again).
 */
export default function TemplateChooser({
  selectedTemplate, setSelectedTemplate, serverTemplates, savedTemplates, defaultTemplates,
  syncServerTemplates, onImportTemplate,
}) {
  const fileInput = useRef(null);
  const server = listOf(serverTemplates);
  const saved = listOf(savedTemplates);
  const defaults = listOf(defaultTemplates);
  const isChoice = CHOICES.some((choice) => choice.id === selectedTemplate);
  const listValue = isChoice ? '' : selectedTemplate ?? '';

  async function sync() {
    if (!syncServerTemplates) return;
    const list = await syncServerTemplates();
    window.alert(`☁️ Synced ${Array.isArray(list) ? list.length : 0} server templates from your website!`);
  }

  async function importChosen(event) {
    const input = event.target;
    try {
      await onImportTemplate?.(input.files?.[0]);
    } finally {
      input.value = '';
    }
  }

  return (
    <section className="mapping-panel template-chooser">
      <h3>Select Template Layout</h3>
      <div className="template-choices">
        {CHOICES.map(({ id, label, Icon }) => (
          <button
            key={id}
            type="button"
            className={selectedTemplate === id ? 'template-choice selected' : 'template-choice'}
            style={selectedTemplate === id ? selectedLook : undefined}
            aria-pressed={selectedTemplate === id}
            onClick={() => setSelectedTemplate(id)}
          >
            <Icon size={18} />
            {label}
          </button>
        ))}
      </div>
      <div className="template-list-row">
        <label>
          <span>Or Saved Custom Template:</span>
          <select
            value={listValue}
            style={listValue !== '' ? { borderColor: SELECTED_COLOR } : undefined}
            onChange={(event) => setSelectedTemplate(event.target.value || 'current')}
          >
            <option value="">-- Choose Template --</option>
            {server.length > 0 && (
              <optgroup label="☁️ Server Templates (Synced from Website)">
                {server.map((t, i) => (
                  <option key={`s${i}`} value={t.id || t.fileName}>{`☁️ ${nameOf(t)} (${t.category || 'Server'})`}</option>
                ))}
              </optgroup>
            )}
            {saved.length > 0 && (
              <optgroup label="My Saved Templates">
                {saved.map((t, i) => <option key={`m${i}`} value={t.fileName}>{nameOf(t)}</option>)}
              </optgroup>
            )}
            {defaults.length > 0 && (
              <optgroup label="Default Local Templates">
                {defaults.map((t, i) => <option key={`d${i}`} value={t.fileName}>{nameOf(t)}</option>)}
              </optgroup>
            )}
            {server.length + saved.length + defaults.length === 0 && <option disabled>No custom templates available</option>}
          </select>
        </label>
        <button type="button" className="mapping-button" title="Fetch new templates from server" onClick={sync}>
          ☁️ Sync Templates
        </button>
        <button type="button" className="mapping-button" onClick={() => fileInput.current?.click()}>
          📥 Import Template
        </button>
        <input
          ref={fileInput}
          type="file"
          hidden
          data-testid="template-file"
          accept={DESIGN_READ_EXTENSIONS.join(',')}
          onChange={importChosen}
        />
      </div>
    </section>
  );
}
