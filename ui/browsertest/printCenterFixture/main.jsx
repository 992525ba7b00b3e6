// The print center alone, on the in-memory platform, for the browser tests: the test writes
// card images into the fake Documents folder, then mounts the page with a handed-over folder.
// Alerts and the root's "forget the folder" calls are kept on window.printCenterFixture.
import { createRoot } from 'react-dom/client';
import { installFakePlatform } from '../../platform/testing.js';
import PrintCenter from '../../print/PrintCenter.jsx';
import '../../index.css';

const platform = installFakePlatform();
const fixture = {
  platform,
  generatedCards: `${platform.documentDir}/PLIX CARDWRIGHT/Generated Cards`,
  alerts: [],
  clearedFolder: 0,
  /** A card image of one colour, `width` by `height`, written as PNG at `path`. */
  async writeCard(path, colour, width = 200, height = 320) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.fillStyle = colour;
    context.fillRect(0, 0, width, height);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    platform.files.write(path, new Uint8Array(await blob.arrayBuffer()));
  },
  mount(props) {
    createRoot(document.getElementById('root')).render(
      <PrintCenter
        data={[]}
        design={null}
        onClearFolder={() => {
          fixture.clearedFolder += 1;
        }}
        {...props}
      />,
    );
  },
};
window.printCenterFixture = fixture;
window.alert = (text) => fixture.alerts.push(String(text));
