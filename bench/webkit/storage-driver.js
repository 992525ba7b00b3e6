// The page's half of bench/designer-storage-bench.mjs, run in the program's own page: fills the
// working folders with 500 templates (about 30 KB each, in "Templates" and in "Designs"), then
// measures the templates browser, the scan, the save message and the PNG export's way from the
// main button to the save dialog. Reports through the automation channel.
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const config = window.plixStorageBenchConfig;
  const host = window.__PLIX_HOST__;
  const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });
  const frame = () => new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); });
  const until = async (test, what, limitMs = 60000) => {
    const end = performance.now() + limitMs;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (performance.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(2);
    }
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const byTitle = (title) => document.querySelector(`[title="${title}"]`);
  const rows = () => document.querySelectorAll('.local-templates .template-list-item').length;
  const setValue = (input, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const messages = [];
  window.alert = (text) => messages.push({ at: performance.now(), text: String(text) });
  window.confirm = () => true;

  const padding = 'x'.repeat(29000);
  const templateText = (i) => JSON.stringify({
    name: `Bench Template ${i}`,
    dimensions: { width: 324, height: 204 },
    unit: 'px',
    orientation: 'landscape',
    front: { elements: [{ id: 'name', type: 'text', x: 10, y: 10, width: 200, height: 20, content: '{Name}', note: padding }], bg: '#ffffff' },
    back: { elements: [], bg: '#ffffff' },
  }, null, 2);

  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    const nav = await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes('Card Designer')), 'the page');
    nav.click();
    await until(() => document.querySelector('.card-studio-canvas'), 'the designer');
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const folder = `${docs}/PLIX CARDWRIGHT`;
    for (const sub of ['Templates', 'Designs']) await host.invoke('plugin:fs|mkdir', { path: `${folder}/${sub}`, options: { recursive: true } });
    for (let i = 0; i < config.templates; i += 1) {
      const text = templateText(i);
      for (const sub of ['Templates', 'Designs']) {
        await host.invoke('plugin:fs|write_text_file', { path: `${folder}/${sub}/Bench_Template_${i}.json`, data: text });
      }
    }
    report({ type: 'ready', templates: config.templates, bytes: templateText(0).length });

    // The scan: each run adds one template, so that its end shows as one more row.
    const scans = [];
    const shows = [];
    for (let run = 0; run < config.runs; run += 1) {
      const before = rows();
      const extra = config.templates + run;
      await host.invoke('plugin:fs|write_text_file', { path: `${folder}/Templates/Bench_Template_${extra}.json`, data: templateText(extra) });
      const t0 = performance.now();
      byTitle('Open Templates Browser').click();
      if (run > 0) {
        // Rows of the last scan, on screen.
        await until(() => rows() >= before, 'the rows');
        await frame();
        shows.push(performance.now() - t0);
      }
      await until(() => rows() === config.templates + run + 1, 'the scan', 120000);
      scans.push(performance.now() - t0);
      document.querySelector('.templates-browser-close').click();
      await frame();
    }
    report({ type: 'browser', shows, scans });

    // The save message.
    const saves = [];
    for (let run = 0; run < config.runs; run += 1) {
      byTitle('Save Template JSON').click();
      const input = await until(() => document.getElementById('save-template-input'), 'the save dialog');
      setValue(input, `Bench Save ${run}`);
      await frame();
      messages.length = 0;
      const t0 = performance.now();
      button('💾 Save Template').click();
      await until(() => messages.length > 0, 'the save message');
      saves.push(messages[0].at - t0);
      await sleep(300);
    }
    report({ type: 'save', saves, message: messages[0]?.text });

    // A typical card: texts, a 1200 × 1600 photo, a QR code and a barcode.
    const photo = document.createElement('canvas');
    photo.width = 1200;
    photo.height = 1600;
    const ctx = photo.getContext('2d');
    const gradient = ctx.createLinearGradient(0, 0, 1200, 1600);
    gradient.addColorStop(0, '#f59e0b');
    gradient.addColorStop(1, '#1e3a8a');
    ctx.fillStyle = gradient;
    ctx.fillRect(0, 0, 1200, 1600);
    for (let i = 0; i < 400; i += 1) {
      ctx.fillStyle = `hsl(${i * 37 % 360}, 70%, 50%)`;
      ctx.beginPath();
      ctx.arc((i * 97) % 1200, (i * 53) % 1600, 20 + (i % 40), 0, Math.PI * 2);
      ctx.fill();
    }
    const card = {
      name: 'Bench Card',
      dimensions: { width: 324, height: 504 },
      unit: 'px',
      orientation: 'portrait',
      front: {
        bg: '#ffffff',
        elements: [
          { id: 'head', type: 'shape', shapeType: 'rect', x: 0, y: 0, width: 324, height: 80, color: '#1e3a8a' },
          { id: 'title', type: 'text', x: 10, y: 25, width: 304, height: 30, content: 'INTERNATIONAL SCHOOL', fontSize: 18, fontWeight: 'bold', color: '#ffffff', textAlign: 'center' },
          { id: 'photo', type: 'image', x: 112, y: 100, width: 100, height: 133, content: photo.toDataURL('image/jpeg', 0.9) },
          { id: 'name', type: 'text', x: 10, y: 245, width: 304, height: 25, content: 'Aarav Sharma', fontSize: 18, fontWeight: 'bold', color: '#1e3a8a', textAlign: 'center' },
          { id: 'class', type: 'text', x: 20, y: 280, width: 284, height: 20, content: 'Class: 10 A', fontSize: 12 },
          { id: 'roll', type: 'text', x: 20, y: 300, width: 284, height: 20, content: 'Roll No: 42', fontSize: 12 },
          { id: 'qr', type: 'qr', x: 30, y: 360, width: 100, height: 100, content: 'STU-2025-0042' },
          { id: 'barcode', type: 'barcode', x: 150, y: 380, width: 150, height: 50, content: 'STU20250042' },
        ],
      },
      back: { bg: '#ffffff', elements: [] },
    };
    const chooser = document.querySelector('.template-chooser');
    const transfer = new DataTransfer();
    transfer.items.add(new File([JSON.stringify(card)], 'bench-card.json', { type: 'application/json' }));
    chooser.files = transfer.files;
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    await until(() => messages.some((m) => m.text.includes('Bench Card')), 'the import');
    byTitle('Open Templates Browser').click();
    const loadButton = await until(() => [...document.querySelectorAll('.local-templates .template-list-item')]
      .find((row) => row.textContent.startsWith('Bench Card'))?.querySelector('button'), 'the imported row', 120000);
    loadButton.click();
    await until(() => document.querySelector('.card-studio-canvas img'), 'the photo');
    await sleep(500);

    // Main button to save dialog: the click's wall-clock time goes to the benchmark, which sees
    // the dialog come up and cancels it.
    byTitle('Save Template JSON').click();
    (await until(() => document.querySelector('.open-png-export'), 'the save dialog')).click();
    await until(() => document.querySelector('.png-export-start'), 'the export dialog');
    for (const scale of [3, 4]) {
      const option = [...document.querySelectorAll('.png-scale-option')][scale === 3 ? 0 : 1];
      option.click();
      await frame();
      for (let run = 0; run < config.runs; run += 1) {
        const start = document.querySelector('.png-export-start');
        report({ type: 'export-click', scale, at: Date.now() });
        start.click();
        await until(() => start.disabled, 'the export to start', 5000).catch(() => {});
        await until(() => !document.querySelector('.png-export-start').disabled, 'the export to end', 60000);
        await sleep(200);
      }
    }
    report({ type: 'done' });
  } catch (error) {
    report({ type: 'error', message: `${error}\n${error?.stack ?? ''}` });
  }
})();
