// The import page alone, on the in-memory platform, for the browser tests: what the page
// hands to the root and every alert are kept on window.importFixture.
import { createRoot } from 'react-dom/client';
import { installFakePlatform } from '../../platform/testing.js';
import ImportCenter from '../../bulk/import/ImportCenter.jsx';
import { findFaces, prepareFaceFinder } from '../../bulk/import/faceFinder.js';
import { decodePicture, locateFace } from '../../bulk/import/photoPipeline.js';
import { cropPlacement } from '../../bulk/import/faceCrop.js';
import '../../index.css';

const fixture = {
  platform: installFakePlatform(),
  records: null,
  photos: null,
  dataLoadedCalls: 0,
  photosLoadedCalls: 0,
  alerts: [],
  findFaces,
  // The face the import frames in a picture file, and where the crop puts the photo.
  async frame(blob) {
    const decoded = await decodePicture(blob);
    const face = await locateFace(decoded.image, decoded.width, decoded.height, { findFaces, prepare: prepareFaceFinder });
    decoded.release();
    return { face, width: decoded.width, height: decoded.height, place: cropPlacement(decoded.width, decoded.height, face) };
  },
  cropPlacement,
};
window.importFixture = fixture;
window.alert = (text) => fixture.alerts.push(String(text));

createRoot(document.getElementById('root')).render(
  <ImportCenter
    onDataLoaded={(records) => {
      fixture.records = records;
      fixture.dataLoadedCalls += 1;
    }}
    onPhotosLoaded={(photos) => {
      fixture.photos = photos;
      fixture.photosLoadedCalls += 1;
    }}
  />,
);
