// A stand-in for `fetch` in unit tests: answers the addresses a test lists in `answers`
// ({ body, status }) and fails like an unreachable server for every other one.
import { vi } from 'vitest';

export function stubAnsweringFetch() {
  const server = { answers: {}, asked: [] };
  vi.stubGlobal('fetch', vi.fn(async (url, init) => {
    server.asked.push({ url, init });
    const answer = server.answers[url];
    if (answer === undefined) throw new TypeError('Failed to fetch');
    return new Response(answer.body, { status: answer.status ?? 200 });
  }));
  return server;
}
