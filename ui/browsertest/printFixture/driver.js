// The fixture inside the desktop program's page: a layer over the application that holds the
// print sheets, the print buttons and the back-side prompt, driven through window.plixPrint.
import { installPrintFixture } from './printFixture.jsx';

function start() {
  const layer = document.createElement('div');
  layer.id = 'print-fixture-layer';
  layer.style.cssText = 'position:fixed;inset:0;z-index:50000;background:#0f1115;overflow:auto';
  document.body.appendChild(layer);
  installPrintFixture(layer);
}

if (document.body) start();
else document.addEventListener('DOMContentLoaded', start, { once: true });
