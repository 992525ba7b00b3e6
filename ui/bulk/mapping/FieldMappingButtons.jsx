// The buttons at the head of the "Field Mapping" panel.
import { Plus } from 'lucide-react';
import './FieldMapping.css';

/** Props: `onAutoMapAll`, `onReset`, `isFormOpen`, `onToggleForm`. */
export default function FieldMappingButtons({ onAutoMapAll, onReset, isFormOpen, onToggleForm }) {
  return (
    <div className="mapping-buttons">
      <button type="button" className="mapping-button mapping-auto" title="Auto-map all fields to matching Excel columns" onClick={onAutoMapAll}>
        ⚡ Auto-Map All
      </button>
      <button type="button" className="mapping-button" title="Clear all field mappings" onClick={onReset}>
        🔄 Reset
      </button>
      <button type="button" className="mapping-button mapping-add" onClick={onToggleForm}>
        {isFormOpen ? '✕ Cancel' : (<><Plus size={14} />Add Field</>)}
      </button>
    </div>
  );
}
