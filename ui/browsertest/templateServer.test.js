// The template server client and the store's default templates in Chromium, against a real
// HTTP server on 127.0.0.1.
import { expect, test } from 'vitest';
import { answer, inPage, answeringServerPagePerTest } from './answeringServer.js';

const session = answeringServerPagePerTest();

const fetchServerTemplates = () =>
  inPage(
    session.page,
    `const client = await import('/shell/templateServer.js');
     const list = await client.fetchServerTemplates();
     return { list, cache: JSON.parse(localStorage.getItem('plix_server_templates_cache')) };`,
  );

test('an object answer: the templates, de-duplicated, become the cache', async () => {
  session.server.setAnswers({
    '/server_scripts/get_templates.php': answer(
      200,
      JSON.stringify({ success: true, templates: [{ id: 'a', name: 'A' }, { id: 'a', name: 'again' }, { name: 'B' }, {}] }),
    ),
  });
  const { list, cache } = await fetchServerTemplates();
  expect(list).toEqual([{ id: 'a', name: 'A' }, { name: 'B' }]);
  expect(cache).toEqual(list);
  expect(session.server.requests).toEqual([
    { url: '/server_scripts/get_templates.php', accept: 'application/json', cacheControl: 'no-cache' },
  ]);
});

test('a list answer after a failed status and an HTML page', async () => {
  session.server.setAnswers({
    '/server_scripts/get_templates.php': answer(500, '[{"id":"x"}]'),
    '/templates/get_templates.php': answer(200, '<html><body>Not here</body></html>', 'text/html'),
    '/get_templates.php': answer(200, '  [{"fileName":"visitor.json","name":"Visitor"}]  '),
  });
  const { list } = await fetchServerTemplates();
  expect(list).toEqual([{ fileName: 'visitor.json', name: 'Visitor' }]);
  expect(session.server.requests.map((r) => r.url)).toEqual([
    '/server_scripts/get_templates.php',
    '/templates/get_templates.php',
    '/get_templates.php',
  ]);
});

test('broken answers leave the cache in place and give it back', async () => {
  await session.page.evaluate(() => localStorage.setItem('plix_server_templates_cache', '[{"id":"cached"}]'));
  session.server.setAnswers({
    '/server_scripts/get_templates.php': answer(200, '{"success":true,"templates":[{"id":'),
    '/templates/get_templates.php': answer(200, '{"success":false,"templates":[{"id":"no"}]}'),
    '/get_templates.php': answer(200, '[]'),
  });
  const { list, cache } = await fetchServerTemplates();
  expect(list).toEqual([{ id: 'cached' }]);
  expect(cache).toEqual([{ id: 'cached' }]);
  expect(session.server.requests).toHaveLength(3);
});

test("the store's default templates are taken as sent", async () => {
  await session.page.evaluate((store) => localStorage.setItem('plix_store_url', `${store}/shop/`), session.server.url);
  session.server.setAnswers({
    '/shop/templates/get_templates.php': answer(200, JSON.stringify({ templates: [{ fileName: 'd.json' }, { fileName: 'd.json' }] })),
  });
  const list = await inPage(
    session.page,
    `const { fetchCustomDefaultTemplates } = await import('/shell/templateServer.js');
     return fetchCustomDefaultTemplates();`,
  );
  expect(list).toEqual([{ fileName: 'd.json' }, { fileName: 'd.json' }]);
});
