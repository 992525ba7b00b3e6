// The tab "Bulk Generate": pick the template, orientation and export mode, check the mapping
// beside the first record's card, then write one PNG per record and side into the dataset's
// folder under "Generated Cards", with progress, log and result panel. The run itself lives
// in the application's job store, so it goes on while other tabs are shown.
import {
  useCallback, useEffect, useMemo, useState,
} from 'react';
import {
  CircleAlert, CircleCheckBig, Image as ImageIcon, Layers,
} from 'lucide-react';
import { askYesNo } from '../../shell/askYesNo.js';
import { errorText } from '../../shell/errorText.js';
import { hostWritesPixels } from '../../platform/index.js';
import { createFindRecordPhoto, GENERATOR_VARIANT } from '../../model/recordPhoto.js';
import { isStaticLabelField } from '../mapping/autoMapField.js';
import { createOffscreenCardBuilder } from './buildOffscreenCard.jsx';
import CustomFieldForm from '../mapping/CustomFieldForm.jsx';
import { GENERATOR_FONTS } from '../mapping/customFields.js';
import ExtraColumnsPanel from '../mapping/ExtraColumnsPanel.jsx';
import FieldMappingButtons from '../mapping/FieldMappingButtons.jsx';
import FieldMappingRows from '../mapping/FieldMappingRows.jsx';
import { moveField, orderedFields, syncFieldOrder } from '../mapping/fieldOrder.js';
import { generateCards, generationFace } from './generateCards.js';
import { generationJob } from './generationJob.js';
import GenerationRun from './GenerationRun.jsx';
import GeneratorPreview from './GeneratorPreview.jsx';
import { chooseOrientation, ORIENTATION_LABELS } from './orientationChoice.js';
import TemplateChooser from './TemplateChooser.jsx';
import { useFieldMapping } from '../mapping/useFieldMapping.js';
import './BulkGenerator.css';

const EXPORT_MODE_LABELS = Object.freeze({ front: 'Front Only', back: 'Back Only', both: 'Both Sides' });
const PREVIEW_RECORDS = 8;

const panel = { padding: 20, marginTop: 20 };
const choiceButton = (active, color) => ({
  flex: 1,
  padding: '10px 12px',
  borderRadius: 10,
  border: `1px solid ${active ? color : '#334155'}`,
  background: active ? `${color}22` : 'rgba(30,41,59,0.6)',
  color: active ? color : '#cbd5e1',
  cursor: 'pointer',
  fontWeight: 600,
});

const NO_PHOTOS = Object.freeze([]);
const NO_FIELDS = Object.freeze([]);
const EMPTY_MAP = Object.freeze({});
const doNothing = () => {};

export default function BulkGenerator(props) {
  const {
    data, photos = NO_PHOTOS, selectedTemplate, setSelectedTemplate, bulkOrientation, setBulkOrientation, fieldMap = EMPTY_MAP,
    setFieldMap, customFields = NO_FIELDS, setCustomFields = doNothing, savedTemplates, defaultTemplates, serverTemplates,
    syncServerTemplates, onOpenPrintWithFolder,
  } = props;
  const records = useMemo(() => (Array.isArray(data) ? data : []), [data]);
  const [exportMode, setExportMode] = useState('front');
  const mapping = useFieldMapping(props, exportMode);
  const {
    generationDesign, frontElements, backElements, generationCardSize: cardSize, dataColumns, mappableFields,
    defaultTextFont: defaultFont, hiddenFieldIds,
  } = mapping;
  const [fieldOrder, setFieldOrder] = useState([]);

  // A finished run's panel and log stay until the tab is left; a running one goes on.
  useEffect(() => () => generationJob.reset(), []);

  useEffect(() => {
    setFieldOrder((order) => syncFieldOrder(order, mappableFields));
  }, [mappableFields.length, selectedTemplate]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    const orientation = generationDesign?.orientation;
    if (orientation && orientation !== bulkOrientation) setBulkOrientation?.(orientation);
  }, [generationDesign]); // eslint-disable-line react-hooks/exhaustive-deps

  const findRecordPhoto = useMemo(
    () => createFindRecordPhoto({ variant: GENERATOR_VARIANT, photos, fieldMap }),
    [photos, fieldMap],
  );
  const frontFace = generationFace(generationDesign, 'front');
  const backFace = generationFace(generationDesign, 'back');

  const pickOrientation = (orientation) => {
    const choice = chooseOrientation(orientation, selectedTemplate, generationDesign);
    if (choice.alert) {
      window.alert(choice.alert);
      return;
    }
    setBulkOrientation?.(choice.orientation);
    if (choice.template) setSelectedTemplate?.(choice.template);
  };

  const generate = useCallback(async () => {
    if (generationJob.isRunning()) return;
    const runFinder = createFindRecordPhoto({ variant: GENERATOR_VARIANT, photos, fieldMap });
    const builder = createOffscreenCardBuilder({
      width: cardSize.width, height: cardSize.height, fieldMap, hiddenFieldIds, dataColumns, findRecordPhoto: runFinder,
      encodeOnHost: hostWritesPixels(),
    });
    try {
      await generateCards({
        records,
        exportMode,
        design: generationDesign,
        frontElements,
        backElements,
        customFields,
        fieldMap,
        dataColumns,
        job: generationJob,
        findRecordPhoto: runFinder,
        builder,
        ask: askYesNo,
        alert: (text) => window.alert(text),
      });
    } catch (error) {
      generationJob.appendGenerationLog(`Generation failed: ${errorText(error)}`, 'error');
      generationJob.finish();
    } finally {
      builder.dispose();
    }
  }, [records, exportMode, generationDesign, frontElements, backElements, customFields, fieldMap, dataColumns, photos, cardSize.width,
    cardSize.height, hiddenFieldIds]);

  const rows = orderedFields(mappableFields, fieldOrder);
  const n = records.length;

  return (
    <div className="tab-page bulk-generator" style={{ maxWidth: 1000, margin: '0 auto', padding: 'clamp(12px, 3vw, 32px)', fontFamily: 'Inter, sans-serif' }}>
      <h1 style={{ margin: 0, background: 'linear-gradient(90deg, #3b82f6, #8b5cf6)', WebkitBackgroundClip: 'text', backgroundClip: 'text', color: 'transparent' }}>
        Bulk ID Card Generator
      </h1>
      <p style={{ color: '#94a3b8', marginTop: 6 }}>Automatically generate all ID cards from Excel data</p>

      {n === 0 ? (
        <div className="glass-card" style={{ ...panel, display: 'flex', gap: 12, alignItems: 'center', borderColor: '#ef4444', color: '#fca5a5' }}>
          <CircleAlert />
          <div>
            <strong>No Data Imported</strong>
            <div>Please go to the &quot;Data Import&quot; section and upload an Excel file first.</div>
          </div>
        </div>
      ) : (
        <div className="glass-card" style={{ ...panel, display: 'flex', gap: 12, alignItems: 'center', borderColor: '#22c55e', color: '#86efac' }}>
          <CircleCheckBig />
          <div>
            <strong>{`${n} Records Ready`}</strong>
            <div>{`Columns: ${dataColumns.join(', ')}`}</div>
          </div>
        </div>
      )}

      <div style={{ marginTop: 20 }}>
        <TemplateChooser
          selectedTemplate={selectedTemplate}
          setSelectedTemplate={setSelectedTemplate}
          serverTemplates={serverTemplates}
          savedTemplates={savedTemplates}
          defaultTemplates={defaultTemplates}
          syncServerTemplates={syncServerTemplates}
          onImportTemplate={mapping.importGenerationTemplate}
        />
      </div>

      <div className="responsive-flex-row" style={{ marginTop: 20 }}>
        <div className="glass-card" style={{ ...panel, marginTop: 0, flex: 1 }}>
          <h3 style={{ marginTop: 0 }}>Select Orientation</h3>
          <div style={{ display: 'flex', gap: 10 }}>
            {['portrait', 'landscape'].map((orientation) => (
              <button key={orientation} type="button" style={choiceButton(bulkOrientation === orientation, '#22c55e')} onClick={() => pickOrientation(orientation)}>
                {`${orientation === 'portrait' ? '📱' : '🖥️'} ${ORIENTATION_LABELS[orientation]}`}
              </button>
            ))}
          </div>
        </div>
        <div className="glass-card" style={{ ...panel, marginTop: 0, flex: 1 }}>
          <h3 style={{ marginTop: 0 }}>Export Mode</h3>
          <div style={{ display: 'flex', gap: 10 }}>
            {Object.entries(EXPORT_MODE_LABELS).map(([mode, label]) => (
              <button key={mode} type="button" style={choiceButton(exportMode === mode, '#3b82f6')} onClick={() => setExportMode(mode)}>{label}</button>
            ))}
          </div>
        </div>
      </div>

      <div className="bulk-generator-grid">
        <div className="glass-card" style={{ padding: 16 }}>
          <h3 style={{ marginTop: 0, display: 'flex', alignItems: 'center', gap: 8 }}>
            <Layers size={16} />
            Field Mapping
          </h3>
          <FieldMappingButtons
            onAutoMapAll={() => mapping.autoMapAll({ reset: true })}
            onReset={mapping.resetMapping}
            isFormOpen={mapping.isFormOpen}
            onToggleForm={mapping.toggleForm}
          />
          {mapping.isFormOpen && (
            <CustomFieldForm form={mapping.form} onChange={mapping.setFormValue} onSubmit={mapping.addCustomField} defaultFont={defaultFont} />
          )}
          <ExtraColumnsPanel columns={mapping.extraColumns} onAddAll={() => mapping.autoMapAll()} onAddColumn={mapping.addExtraColumnField} />
          <p style={{ color: '#94a3b8', fontSize: 12 }}>Map each card element to the corresponding Excel column</p>
          <FieldMappingRows
            fields={rows}
            fieldMap={fieldMap}
            setFieldMap={setFieldMap}
            setCustomFields={setCustomFields}
            dataColumns={dataColumns}
            isStaticLabel={(field) => isStaticLabelField(field, mappableFields)}
            fonts={GENERATOR_FONTS}
            defaultFont={defaultFont}
            onMove={(index, step) => setFieldOrder((order) => moveField(order, mappableFields, index, step))}
            onRemove={mapping.removeMappableField}
          />
        </div>
        <div className="glass-card" style={{ padding: 16 }}>
          <GeneratorPreview
            frontFace={frontFace}
            backFace={backFace}
            frontElements={frontElements}
            backElements={backElements}
            cardSize={cardSize}
            hiddenFieldIds={hiddenFieldIds}
            customFields={customFields}
            setCustomFields={setCustomFields}
            fieldMap={fieldMap}
            records={records}
            photos={photos}
            selectedTemplate={selectedTemplate}
            dataColumns={dataColumns}
            exportMode={exportMode}
            findRecordPhoto={findRecordPhoto}
          />
        </div>
      </div>

      <div className="glass-card" style={panel}>
        <h3 style={{ marginTop: 0 }}>📊 Data Preview</h3>
        {n === 0 ? (
          <div style={{ color: '#94a3b8', display: 'flex', alignItems: 'center', gap: 8 }}>
            <ImageIcon size={18} />
            No records found
          </div>
        ) : (
          <div style={{ overflowX: 'auto' }}>
            <table style={{ width: '100%', fontSize: 12, borderCollapse: 'collapse' }}>
              <thead>
                <tr>{dataColumns.map((column) => <th key={column} style={{ textAlign: 'left', padding: 4 }}>{column}</th>)}</tr>
              </thead>
              <tbody>
                {records.slice(0, PREVIEW_RECORDS).map((record, i) => (
                  <tr key={record.plix_id ?? i}>
                    {dataColumns.map((column) => <td key={column} style={{ padding: 4 }}>{record[column] === undefined || record[column] === null ? '' : String(record[column])}</td>)}
                  </tr>
                ))}
              </tbody>
            </table>
            {n > PREVIEW_RECORDS && <p style={{ color: '#94a3b8', fontSize: 12 }}>{`...and ${n - PREVIEW_RECORDS} more records`}</p>}
          </div>
        )}
      </div>

      <GenerationRun count={n} onGenerate={generate} onOpenPrintWithFolder={onOpenPrintWithFolder} />
    </div>
  );
}
