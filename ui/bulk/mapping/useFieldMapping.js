// What the bulk generator page keeps and derives for its field mapping: the chosen design
// with its card size and element lists, the column and field lists, the fields the user
// removed (`hiddenFieldIds`), the custom-field form, and the silent automatic mapping that
// follows every change of template, columns or field count. The field map, the custom fields
// and the columns whose placed field the user removed stay the root's, so they outlast the page
// and a restart; every change goes to its setters as a whole new value.
import { useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { NO_REMOVED_COLUMNS } from '../../shell/removedColumns.js';
import { addExtraColumnField as placeExtraColumn, autoMapAll as mapAll } from './autoMapAll.js';
import {
  addCustomField as withFormField, BLANK_FIELD_NAME_MESSAGE, CUSTOM_FIELD_FORM_DEFAULTS,
  removeMappableField as withoutField, resetMapping as clearMapping,
} from './customFields.js';
import { dataColumns } from './dataColumns.js';
import { extraColumnChips } from './extraColumnPlan.js';
import {
  backElements as backOf, defaultTextFont as defaultFontOf, frontElements as frontOf,
  generationCardSize as cardSizeOf, generationDesign as designOf,
} from '../generate/generationDesign.js';
import { importGenerationTemplate as importTemplate } from '../generate/generationTemplateImport.js';
import { buildMappableFields, isCustomFieldId, withoutRepeatedCustomFields } from './mappableFields.js';

const NO_IDS = Object.freeze([]);
const NO_FIELDS = Object.freeze([]);
const NO_TEMPLATES = Object.freeze([]);
const EMPTY_MAP = Object.freeze({});
const doNothing = () => {};

/** The text that names one state of the mapping's inputs; a silent run follows each new one. */
export function silentRunText(selectedTemplate, columns, fieldCount) {
  return `${selectedTemplate}_${columns.join(',')}_${fieldCount}`;
}

/**
 * `props`: the generator page's props (`data`, `design`, `selectedTemplate`,
 * `setSelectedTemplate`, `bulkOrientation`, `fieldMap`, `setFieldMap`, `customFields`,
 * `setCustomFields`, `removedColumns` ({ template, columns }: the columns whose placed field the
 * user removed while that template was chosen), `setRemovedColumns`, the three template lists,
 * `refreshTemplates`). `exportMode`: "front",
 * "back" or "both". `services` (tests): `alert`, `now`, `random`, `storage`.
 */
export function useFieldMapping(props, exportMode = 'front', services = {}) {
  const {
    data, design, selectedTemplate, setSelectedTemplate = doNothing, bulkOrientation,
    fieldMap = EMPTY_MAP, setFieldMap = doNothing, customFields = NO_FIELDS, setCustomFields = doNothing,
    removedColumns: removed = NO_REMOVED_COLUMNS, setRemovedColumns: setRemoved = doNothing,
    savedTemplates = NO_TEMPLATES, defaultTemplates = NO_TEMPLATES, serverTemplates = NO_TEMPLATES, refreshTemplates,
  } = props;
  const alert = services.alert ?? ((text) => window.alert(text));
  const { now, random, storage } = services;

  // Removed fields come back whenever another template is chosen.
  const [hidden, setHidden] = useState({ template: selectedTemplate, ids: NO_IDS });
  if (hidden.template !== selectedTemplate) setHidden({ template: selectedTemplate, ids: NO_IDS });
  const hiddenFieldIds = hidden.template === selectedTemplate ? hidden.ids : NO_IDS;

  // Columns whose placed field the user removed: silent runs leave them off the card until
  // the user places them again (chip, "Auto-Add All", "⚡ Auto-Map All") or resets. They belong
  // to the template they were removed from; choosing another one forgets them.
  const removedColumns = removed.template === selectedTemplate ? removed.columns : NO_IDS;
  const isRemovalOfOtherTemplate = removed.template !== selectedTemplate && removed.columns.length > 0;
  useEffect(() => {
    if (isRemovalOfOtherTemplate) setRemoved({ template: selectedTemplate, columns: NO_IDS });
  }, [isRemovalOfOtherTemplate, selectedTemplate, setRemoved]);
  const forgetRemoved = (keep = () => false) => {
    if (removedColumns.length > 0) setRemoved({ template: selectedTemplate, columns: removedColumns.filter(keep) });
  };

  const [form, setForm] = useState(CUSTOM_FIELD_FORM_DEFAULTS);
  const [isFormOpen, setFormOpen] = useState(false);

  const generationDesign = useMemo(
    () => designOf(selectedTemplate, design, { serverTemplates, savedTemplates, defaultTemplates }),
    [selectedTemplate, design, serverTemplates, savedTemplates, defaultTemplates],
  );
  const generationCardSize = useMemo(() => cardSizeOf(generationDesign, bulkOrientation), [generationDesign, bulkOrientation]);
  const frontElements = useMemo(() => frontOf(generationDesign, hiddenFieldIds), [generationDesign, hiddenFieldIds]);
  const backElements = useMemo(() => backOf(generationDesign, hiddenFieldIds), [generationDesign, hiddenFieldIds]);
  const defaultTextFont = useMemo(() => defaultFontOf(frontElements, backElements), [frontElements, backElements]);
  const columns = useMemo(() => dataColumns(data), [data]);
  const mappableFields = useMemo(
    () => buildMappableFields(frontElements, backElements, customFields, hiddenFieldIds),
    [frontElements, backElements, customFields, hiddenFieldIds],
  );
  const extraColumns = useMemo(() => extraColumnChips(columns, fieldMap), [columns, fieldMap]);

  const pageValues = () => ({
    columns, fields: mappableFields, fieldMap, setFieldMap, customFields, setCustomFields,
    exportMode, frontElements, backElements, defaultFont: defaultTextFont, cardSize: generationCardSize, removedColumns,
    alert, now, random,
  });

  // Both follow the same changes and both may change the custom fields, so they run in one
  // place: a removal of repeated custom fields changes the field count, and the silent run
  // follows on that change instead of overwriting the removal with a list from before it.
  const lastRepeatCheck = useRef(null);
  const lastRunText = useRef('');
  const followInputs = useEffectEvent(() => {
    const repeatCheck = `${selectedTemplate}\u0000${mappableFields.length}`;
    if (repeatCheck !== lastRepeatCheck.current) {
      lastRepeatCheck.current = repeatCheck;
      const kept = withoutRepeatedCustomFields(customFields, mappableFields);
      if (kept !== customFields) {
        setCustomFields(kept);
        return;
      }
    }
    if (columns.length === 0 || mappableFields.length === 0) return;
    const text = silentRunText(selectedTemplate, columns, mappableFields.length);
    if (text === lastRunText.current) return;
    lastRunText.current = text;
    mapAll(pageValues(), { reset: false, silent: true });
  });
  useEffect(() => {
    followInputs();
  }, [data, mappableFields.length, selectedTemplate, columns]);

  return {
    generationDesign,
    generationCardSize,
    frontElements,
    backElements,
    defaultTextFont,
    dataColumns: columns,
    mappableFields,
    hiddenFieldIds,
    extraColumns,
    form,
    isFormOpen,
    /** Sets one value of the custom-field form. */
    setFormValue: (name, value) => setForm((current) => ({ ...current, [name]: value })),
    /** "Add Field" / "✕ Cancel": opens or closes the form; its values are kept. */
    toggleForm: () => setFormOpen((open) => !open),
    /** "✓ Add Field". */
    addCustomField: () => {
      const list = withFormField(customFields, form, defaultTextFont, now);
      if (list === null) {
        alert(BLANK_FIELD_NAME_MESSAGE);
        return;
      }
      setCustomFields(list);
      setForm(CUSTOM_FIELD_FORM_DEFAULTS);
      setFormOpen(false);
    },
    /** "Remove Field" of a row. */
    removeMappableField: (id) => {
      const next = withoutField(id, { hiddenFieldIds, customFields, fieldMap });
      const column = isCustomFieldId(id) ? fieldMap[id] : undefined;
      if (column !== undefined && column !== '' && !removedColumns.includes(column)) {
        setRemoved({ template: selectedTemplate, columns: [...removedColumns, column] });
      }
      if (next.hiddenFieldIds !== hiddenFieldIds) setHidden({ template: selectedTemplate, ids: next.hiddenFieldIds });
      if (next.customFields !== customFields) setCustomFields(next.customFields);
      if (next.fieldMap !== fieldMap) setFieldMap(next.fieldMap);
    },
    /** "🔄 Reset". */
    resetMapping: () => {
      forgetRemoved();
      clearMapping({ setFieldMap, setCustomFields });
    },
    /** "⚡ Auto-Map All" ({ reset: true }) and "Auto-Add All" ({}). */
    autoMapAll: (options = {}) => {
      if (!options.silent) forgetRemoved();
      return mapAll(pageValues(), options);
    },
    /** A chip of the "Extra Columns" panel. */
    addExtraColumnField: (column) => {
      forgetRemoved((other) => other !== column);
      placeExtraColumn(pageValues(), column);
    },
    /** "📥 Import Template", given the chosen file. */
    importGenerationTemplate: (file) => importTemplate(file, { setSelectedTemplate, refreshTemplates, storage, now, alert }),
  };
}
