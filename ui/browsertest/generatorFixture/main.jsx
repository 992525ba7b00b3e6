// The bulk generator page alone, on the in-memory platform, for the browser tests: a small
// root keeps the state the application's root would keep (field map, custom fields, template,
// orientation) and hands it to the page; window.generatorFixture reaches it.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import jsQR from 'jsqr';
import { installFakePlatform } from '../../platform/testing.js';
import BulkGenerator from '../../bulk/generate/BulkGenerator.jsx';
import { createOffscreenCardBuilder } from '../../bulk/generate/buildOffscreenCard.jsx';
import { processPhotoImage } from '../../model/processPhotoImage.js';
import '../../index.css';

/** A test photo: left quarter red, middle half green, right quarter blue. */
function makePhoto(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#ff0000';
  ctx.fillRect(0, 0, width / 4, height);
  ctx.fillStyle = '#00c000';
  ctx.fillRect(width / 4, 0, width / 2, height);
  ctx.fillStyle = '#0000ff';
  ctx.fillRect((3 * width) / 4, 0, width / 4, height);
  return canvas.toDataURL('image/jpeg', 0.92);
}

const design = {
  name: 'School card',
  dimensions: { width: 350, height: 500 },
  orientation: 'portrait',
  front: {
    bg: 'linear-gradient(180deg, #fde68a, #1e3a8a)',
    elements: [
      { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 50, content: 'Full Name', fontSize: 32, bold: true, color: '#111111' },
      { id: 'photo', type: 'photo', x: 20, y: 90, width: 150, height: 200, content: 'PHOTO' },
      { id: 'qr', type: 'qr', x: 190, y: 90, width: 140, height: 140, content: '{Roll}' },
      { id: 'barcode', type: 'barcode', x: 20, y: 320, width: 310, height: 70, content: '{Roll}' },
    ],
  },
  back: {
    bg: '#ffffff',
    elements: [
      { id: 'back_note', type: 'text', x: 20, y: 20, width: 310, height: 40, content: 'Holder: {Name}', fontSize: 18, color: '#000000' },
      { id: 'back_qr', type: 'qr', x: 105, y: 150, width: 140, height: 140, content: '{Roll}' },
    ],
  },
};

const photo = makePhoto(1200, 1600);
const photos = [];
const records = Array.from({ length: 50 }, (_, i) => {
  const record = { Name: `Student ${i + 1}`, Roll: `STU-${1000 + i}`, Class: `${1 + (i % 10)}`, plix_id: `rec_school_${i}` };
  if (i % 5 !== 4) {
    record.Photo = `p${i}.jpg`;
    // Record 2's photo file is broken: a JPEG header and nothing behind it.
    photos.push({ id: `ph${i}`, name: `p${i}.jpg`, preview: i === 2 ? 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ' : photo, idMatched: `p${i}` });
  }
  return record;
});

const fixture = {
  platform: installFakePlatform(),
  records,
  alerts: [],
  printFolders: [],
  state: null,
  jsQR,
  design,
  photo,
  createOffscreenCardBuilder,
  processPhotoImage,
};
window.generatorFixture = fixture;
window.alert = (text) => fixture.alerts.push(String(text));

function Root() {
  const [fieldMap, setFieldMap] = useState({ name: 'Name' });
  const [customFields, setCustomFields] = useState([
    { id: 'custom_1', name: 'Class', content: 'Class {Class}', type: 'text', side: 'front', targetSide: 'front', x: 190, y: 240, width: 140, height: 30, fontSize: 16, color: '#000000' },
  ]);
  const [removedColumns, setRemovedColumns] = useState({ template: '', columns: [] });
  const [selectedTemplate, setSelectedTemplate] = useState('current');
  const [bulkOrientation, setBulkOrientation] = useState('portrait');
  fixture.state = { fieldMap, customFields, selectedTemplate, bulkOrientation };
  fixture.setFieldMap = (value) => flushSync(() => setFieldMap(value));
  return (
    <BulkGenerator
      data={records}
      design={design}
      photos={photos}
      selectedTemplate={selectedTemplate}
      setSelectedTemplate={setSelectedTemplate}
      bulkOrientation={bulkOrientation}
      setBulkOrientation={setBulkOrientation}
      fieldMap={fieldMap}
      setFieldMap={setFieldMap}
      customFields={customFields}
      setCustomFields={setCustomFields}
      removedColumns={removedColumns}
      setRemovedColumns={setRemovedColumns}
      savedTemplates={[]}
      defaultTemplates={[]}
      serverTemplates={[]}
      onOpenPrintWithFolder={(folder) => fixture.printFolders.push(folder)}
    />
  );
}

createRoot(document.getElementById('root')).render(<Root />);
