import { expect, it } from 'vitest';
import { createGenerationJob } from './generationJob.js';
import { logLinesBetween } from './generationLog.js';

it('a second run starts with an empty log: the last run\'s lines do not stand above the new ones', () => {
  const job = createGenerationJob({ notifyEveryMs: 0 });
  expect(job.begin()).toBe(true);
  job.appendGenerationLog('1 records found. Starting FRONT generation...');
  job.finish({ done: true });
  expect(job.begin()).toBe(true);
  job.appendGenerationLog('2 records found. Starting BACK generation...');
  const shown = logLinesBetween(job.getState().chunks, 0, Infinity).map((line) => line.msg);
  expect(shown).toEqual(['2 records found. Starting BACK generation...']);
  expect(job.entries().map((line) => line.msg)).toEqual(shown);
});
