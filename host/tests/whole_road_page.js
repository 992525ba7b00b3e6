// The page's half of the whole road, shared by the desktop test (host/tests/whole_road_e2e_test.cpp)
// and its benchmark (bench/road-bench-webkit.mjs). `window.plixRoad`, set before this script, holds:
//   inbox        folder under Documents that holds the workbook, "sources/" and "photos/"
//   workbook     the workbook's file name in the inbox
//   faces        [{ file, x, y, width, height, roll }]: a face of a source photo, cropped into
//                "photos/<roll>.jpg" before the road starts (a photo the user has on disk)
//   photoFiles   the names in "photos/" the user drops, in order (damaged files included)
//   templateName the name the card is saved under
//   dataset      the workbook's base name, which names the folder of the generated cards
//   skipDesigner the template is already saved (the benchmark): the road starts at the import
//   signatures   whether to read back every generated card and report its colours (the test)
// The road itself is walked as a user walks it: sidebar, toolbar buttons, drops on the import
// page's zones, the generator's buttons and the print center's buttons. Each leg reports one
// JSON line; the desktop side answers native questions, closes message boxes and takes the
// screenshots, and says when to go on by writing a file named "go-<stage>" into the inbox.
(async () => {
  const road = window.plixRoad;
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const host = window.__PLIX_HOST__;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Waits for `test` to give a value; `what` names what it waits for (a function: read when the
  // wait fails, so that it tells what was seen by then).
  const until = async (test, what, ms = 600000) => {
    const started = Date.now();
    for (;;) {
      const found = await test();
      if (found) return found;
      if (Date.now() - started > ms) throw new Error(`waited ${ms / 1000} s in vain for ${typeof what === 'function' ? what() : what}`);
      await sleep(50);
    }
  };
  const buttons = () => [...document.querySelectorAll('button')];
  const button = (text) => buttons().find((b) => b.textContent.trim().includes(text));
  // A choice button drawn as chosen (the generator's blue border).
  const chosen = (choice) => /#3b82f6|rgb\(59, 130, 246\)/i.test(choice?.style.border ?? '');
  // The whole generation log, one line per log line: the log panel draws only the lines in
  // view, so the view is scrolled from top to bottom and each line in view read once drawn.
  const readGenerationLog = async () => {
    const view = document.querySelector('[data-generation-log]');
    const total = Number(view.getAttribute('data-log-lines'));
    const lineHeight = 18;
    const lines = new Array(total);
    for (let top = 0; ; top += Math.max(1, view.clientHeight)) {
      view.scrollTop = top;
      const first = Math.min(total - 1, Math.floor(view.scrollTop / lineHeight));
      const last = Math.min(total - 1, Math.floor((view.scrollTop + view.clientHeight - 1) / lineHeight));
      await until(() => view.querySelector(`[data-log-line="${first}"]`) && view.querySelector(`[data-log-line="${last}"]`), 'the log lines in view');
      for (const line of view.querySelectorAll('[data-log-line]')) lines[Number(line.getAttribute('data-log-line'))] = line.textContent;
      if (view.scrollTop + view.clientHeight >= view.scrollHeight) break;
    }
    return lines.join('\n');
  };
  const navigate = async (label) => (await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')]
    .find((n) => n.textContent.trim() === label), `the sidebar's ${label}`)).click();
  const exists = (path) => host.invoke('plugin:fs|exists', { path }).catch(() => false);
  const bytesOf = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const readFile = async (path) => bytesOf(await host.invoke('plugin:fs|read_file', { path }));
  const writeFile = async (path, blob) => {
    const text = await new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result).split(',')[1]);
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(blob);
    });
    await host.invoke('plugin:fs|write_file', { path, data: text });
  };
  const goOn = async (stage) => {
    await until(() => exists(`${inbox}/go-${stage}`), `the desktop side's go for ${stage}`, 300000);
  };
  // Files dropped on a zone as a user's drag and drop brings them: a drop event carrying them.
  const drop = (zone, files) => {
    const transfer = new DataTransfer();
    for (const file of files) transfer.items.add(file);
    const target = document.querySelector(`[data-zone="${zone}"]`);
    for (const kind of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  };
  // Every message the page shows, in order; the message boxes still show.
  const alerts = [];
  const watchAlerts = () => {
    const kept = window.alert;
    window.alert = (text) => { alerts.push(String(text)); return kept.call(window, text); };
  };

  let inbox = '';
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    await until(() => document.querySelector('.sidebar-nav .nav-item'), 'the application');
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    inbox = `${docs}/${road.inbox}`;
    watchAlerts();

    // The user's photos on disk: faces cut out of the photo set, one portrait each.
    for (const face of road.faces) {
      const picture = await createImageBitmap(new Blob([await readFile(face.file)]));
      const width = Math.min(picture.width, Math.round(face.width * 2.4));
      const height = Math.min(picture.height, Math.round(width * 4 / 3), Math.round(face.height * 3.2));
      const left = Math.max(0, Math.min(picture.width - width, Math.round(face.x + face.width / 2 - width / 2)));
      const top = Math.max(0, Math.min(picture.height - height, Math.round(face.y + face.height / 2 - height * 0.42)));
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').drawImage(picture, left, top, width, height, 0, 0, width, height);
      const jpeg = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.92));
      await writeFile(`${inbox}/photos/${face.roll}.jpg`, jpeg);
    }
    report({ stage: 'ready' });

    // 1. Designer: a built-in card, saved as a template (the desktop side answers the question).
    if (!road.skipDesigner) {
      await navigate('Card Designer');
      await until(() => document.querySelector('.card-studio-canvas'), 'the designer');
      const builtIn = await until(() => [...document.querySelectorAll('.builtin-card-btn')]
        .find((b) => b.textContent.trim() === 'School ID'), 'the School ID button');
      report({ stage: 'question' });
      builtIn.click();
      await until(() => alerts.some((a) => a.startsWith('Successfully loaded template')), 'the card to load');
      document.querySelector('[title="Save Template JSON"]').click();
      const nameInput = await until(() => document.getElementById('save-template-input'), 'the save dialog');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(nameInput, road.templateName);
      nameInput.dispatchEvent(new Event('input', { bubbles: true }));
      button('💾 Save Template').click();
      await until(() => alerts.some((a) => a.includes(`"${road.templateName}" saved`)), 'the save');
      report({ stage: 'designed' });
      await goOn('designed');
    }

    // 2. Import: the workbook, then the photos, dropped on the import page. (The files are taken
    // from the disk first, as the desktop's file manager hands them over with the drop.)
    const workbook = new File([await readFile(`${inbox}/${road.workbook}`)], road.workbook);
    const photos = [];
    for (const name of road.photoFiles) {
      photos.push(new File([await readFile(`${inbox}/photos/${name}`)], name, { type: 'image/jpeg' }));
    }
    const started = { import: performance.now() };
    await navigate('Import Data');
    await until(() => document.querySelector('[data-zone="spreadsheet"]'), 'the import page');
    drop('spreadsheet', [workbook]);
    const recordCount = await until(() => {
      const badge = document.querySelector('.import-count');
      return badge && Number(badge.textContent);
    }, 'the records');
    button('AI Photo Import').click();
    await until(() => document.querySelector('[data-zone="photos"]'), 'the photo zone');
    drop('photos', photos);
    // The batch is done when the progress is gone and the gallery's head counts its photos.
    const galleryCount = await until(() => {
      const count = document.querySelector('.import-gallery-section .import-count');
      return !document.querySelector('.import-processing') && count && Number(count.textContent);
    }, 'the photo batch to end', 1800000);
    // The gallery draws only the rows near the window: its cards are read as a user scrolling
    // through it to its end sees them, until every photo its head counts was seen; then the
    // page goes back to its top.
    const cards = new Map();
    const readShown = () => {
      const shown = [...document.querySelectorAll('.import-photo-card')];
      for (const card of shown) {
        if (cards.has(card.dataset.photoName)) continue;
        cards.set(card.dataset.photoName, {
          name: card.dataset.photoName,
          status: card.querySelector('.import-status-chip').textContent.trim(),
          saved: card.querySelector('.import-saved-disk') ? 'disk' : 'memory',
        });
      }
      shown.at(-1)?.scrollIntoView({ block: 'start' });
      return cards.size >= galleryCount;
    };
    await until(readShown, () => `all ${galleryCount} photos of the gallery; seen: ${[...cards.keys()].join(', ')}`, 300000);
    document.querySelector('[data-zone="photos"]').scrollIntoView({ block: 'start' });
    const gallery = [...cards.values()];
    const importMs = performance.now() - started.import;
    report({ stage: 'imported', recordCount, gallery, alerts, importMs });
    await goOn('imported');

    // 3. Generator: the saved template, the columns mapped by themselves, both sides.
    await navigate('Bulk Generate');
    await until(() => button(`Generate ${recordCount} Cards`), 'the generator with the records');
    const chooser = await until(() => [...document.querySelectorAll('select')]
      .find((s) => [...s.options].some((o) => o.textContent === road.templateName)), 'the saved template in the chooser');
    const option = [...chooser.options].find((o) => o.textContent === road.templateName);
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(chooser, option.value);
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    // The silent mapping runs once the template's fields are listed. It has run when the mapped
    // fields show and the two columns no field uses ("Fee", "House") are either placed on the
    // card (mapped to fields of their own) or, where the card has no room, offered as chips.
    const chips = () => [...document.querySelectorAll('.extra-column-chip')].map((chip) => chip.textContent.trim());
    const mappedColumns = () => [...document.body.innerText.matchAll(/✓ Mapped: (.+)/g)].map((m) => m[1].trim());
    await until(() => mappedColumns().length > 0 && ['Fee', 'House'].every((column) => chips().includes(column) || mappedColumns().includes(column)),
      () => `the columns mapped by themselves and the extra columns placed or offered; mapped: ${mappedColumns().join(', ')}; offered: ${chips().join(', ')}`);
    const extraColumns = chips();
    const mapped = mappedColumns();
    button('Both Sides').click();
    await until(() => chosen(button('Both Sides')), 'the choice of both sides');
    started.generate = performance.now();
    // The longest time between two painted frames while the run goes: how long a click may wait.
    const frames = { last: performance.now(), longest: 0, running: true, long: [] };
    const frame = (at) => {
      frames.longest = Math.max(frames.longest, at - frames.last);
      // Each frame over 100 ms: when it ended from the click, and how long it took.
      if (at - frames.last > 100 && frames.long.length < 50) frames.long.push([Math.round(at - started.generate), Math.round(at - frames.last)]);
      frames.last = at;
      if (frames.running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    button(`Generate ${recordCount} Cards`).click();
    const panel = await until(() => document.querySelector('[data-generation-result]'), 'the result panel', 3600000);
    const generateMs = performance.now() - started.generate;
    frames.running = false;
    const log = await readGenerationLog();
    panel.scrollIntoView({ block: 'center' });
    const generated = {
      heading: panel.querySelector('h3').textContent, log, extraColumns, mapped, generateMs, longestFrameMs: frames.longest, longFrames: frames.long,
    };
    report({ stage: 'generated', ...generated });
    await goOn('generated');

    // What the cards on disk hold, read back as a user would look at them.
    const folder = log.match(/Success! All cards saved to: (.+)/)?.[1]?.trim();
    if (road.signatures) {
      const cards = [];
      for (let i = 0; i < recordCount; i += 1) {
        const card = { index: i };
        for (const side of ['Front', 'Back']) {
          const path = `${folder}/rec_${road.dataset}_${i}_${side}.png`;
          const picture = await createImageBitmap(new Blob([await readFile(path)], { type: 'image/png' }));
          const canvas = document.createElement('canvas');
          canvas.width = picture.width;
          canvas.height = picture.height;
          const context = canvas.getContext('2d');
          context.drawImage(picture, 0, 0);
          const { data } = context.getImageData(0, 0, picture.width, picture.height);
          // Colour cells for finding the card on the printed sheets: a 16 × 24 grid over the whole
          // card and finer ones over the lines that differ from record to record (the name; the
          // address and the phone on the back). Each cell is [left, top, right, bottom] as shares
          // of the card, the middle three fifths of a grid cell, and its mean colour.
          const cells = [];
          const grid = ([left, top, right, bottom], columns, rows) => {
            for (let row = 0; row < rows; row += 1) {
              for (let column = 0; column < columns; column += 1) {
                const cw = (right - left) / columns;
                const ch = (bottom - top) / rows;
                const u0 = left + (column + 0.2) * cw;
                const u1 = left + (column + 0.8) * cw;
                const v0 = top + (row + 0.2) * ch;
                const v1 = top + (row + 0.8) * ch;
                const sum = [0, 0, 0];
                let n = 0;
                for (let y = Math.floor(v0 * picture.height); y < Math.ceil(v1 * picture.height); y += 1) {
                  for (let x = Math.floor(u0 * picture.width); x < Math.ceil(u1 * picture.width); x += 1) {
                    const p = (y * picture.width + x) * 4;
                    sum[0] += data[p]; sum[1] += data[p + 1]; sum[2] += data[p + 2];
                    n += 1;
                  }
                }
                cells.push([u0, v0, u1, v1, ...sum.map((v) => Math.round(v / n))]);
              }
            }
          };
          const share = ([x, y, w, h]) => [x / 324, y / 504, (x + w) / 324, (y + h) / 504];
          grid([0, 0, 1, 1], 16, 24);
          if (side === 'Front') grid(share([10, 235, 304, 25]), 24, 2);
          else {
            grid(share([20, 145, 284, 40]), 24, 4);
            grid(share([10, 190, 304, 20]), 24, 2);
          }
          card[side] = { width: picture.width, height: picture.height, cells };
          if (side === 'Front') {
            // The table's rows that read the same on every card (the mother's name, which no
            // column fills, the class and the section): a 24 × 6 grid of mean colours, where a
            // column placed over the table would show its record's own value.
            const before = cells.length;
            grid(share([20, 289, 284, 58]), 24, 6);
            card.sameRows = cells.splice(before).map((cell) => cell.slice(4));
          }
          if (side === 'Front') {
            // The photo frame (112, 100, 100 × 120 on the card, twice that in the file): the share
            // of its inner pixels in the empty frame's colour "#f1f5f9".
            let empty = 0;
            let all = 0;
            for (let y = 220; y < 420; y += 2) {
              for (let x = 244; x < 404; x += 2) {
                const p = (y * picture.width + x) * 4;
                all += 1;
                if (Math.abs(data[p] - 241) < 6 && Math.abs(data[p + 1] - 245) < 6 && Math.abs(data[p + 2] - 249) < 6) empty += 1;
              }
            }
            card.photoEmptyShare = empty / all;
            // The name line (y 235, 25 high): where its ink ("#1e3a8a") begins and ends.
            let left = Infinity;
            let right = -Infinity;
            for (let y = 470; y < 520; y += 1) {
              for (let x = 0; x < picture.width; x += 1) {
                const p = (y * picture.width + x) * 4;
                if (Math.abs(data[p] - 30) < 60 && Math.abs(data[p + 1] - 58) < 60 && Math.abs(data[p + 2] - 138) < 60 && data[p + 2] > data[p] + 40) {
                  left = Math.min(left, x);
                  right = Math.max(right, x + 1);
                }
              }
            }
            card.nameInk = [left, right];
          }
          picture.close();
        }
        cards.push(card);
      }
      report({ stage: 'cards', cards });
      await goOn('cards');
    }

    // 4. Print center: the generator's folder, both sides printed (into a file, for the test).
    button('Open in Print Center').click();
    started.print = performance.now();
    const bar = await until(() => {
      const node = document.querySelector('[data-source-mode="folder"]');
      return node && node.textContent.includes('Cards Loaded') ? node : null;
    }, 'the folder in the print center', 600000);
    // Print preparation: the folder read, the records prepared and every card on the front
    // print sheet loaded.
    await until(() => {
      const root = document.querySelector('.printable-root');
      const images = root ? [...root.querySelectorAll('img')] : [];
      return images.length >= recordCount && images.every((img) => img.complete && img.naturalWidth > 0);
    }, 'the print sheets', 600000);
    const printMs = performance.now() - started.print;
    await until(() => {
      const images = [...document.querySelectorAll('.sheet-container img')];
      return images.length > 0 && images.every((img) => img.complete);
    }, 'the first preview page');
    const printCenter = {
      sourceBar: bar.textContent,
      counter: document.querySelector('[data-testid="print-counter"]')?.textContent ?? null,
      bothSides: button('Both Sides (')?.textContent.trim() ?? null,
      printMs,
    };
    report({ stage: 'print-center', ...printCenter });
    if (road.stopBeforePrinting) return;
    await goOn('print-center');

    const finished = () => window.__PLIX_PRINTS_FINISHED__ || 0;
    button('Both Sides (').click();
    await until(() => finished() >= 1 && document.querySelector('[role="dialog"]'), 'the front print and the back-side question', 300000);
    report({ stage: 'front-printed', prompt: document.querySelector('[role="dialog"]').textContent });
    await goOn('front-printed');
    button('Continue: Print Back Side').click();
    await until(() => finished() >= 2, 'the back print', 300000);
    await until(() => !document.querySelector('[role="dialog"]'), 'the back-side question to close');
    report({ stage: 'back-printed', promptOpen: !!document.querySelector('[role="dialog"]'), alerts });
  } catch (error) {
    report({ stage: 'error', error: `${error}\n${error?.stack ?? ''}`, alerts });
  }
})();
