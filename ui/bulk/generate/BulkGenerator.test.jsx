import {
  cleanup, render, screen,
} from '@testing-library/react';
import {
  afterEach, describe, expect, it, vi,
} from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import BulkGenerator from './BulkGenerator.jsx';
import { openOutputFolder } from './GenerationRun.jsx';
import { generationJob } from './generationJob.js';

afterEach(() => {
  cleanup();
  generationJob.finish();
  generationJob.reset();
  resetPlatform();
});

const records = [{ Name: 'Asha', plix_id: 'rec_x_0' }, { Name: 'Ravi', plix_id: 'rec_x_1' }];

function page() {
  return render(
    <BulkGenerator data={records} design={null} selectedTemplate="vertical" bulkOrientation="portrait" fieldMap={{}} setFieldMap={() => {}} />,
  );
}

describe('the generation run belongs to the application', () => {
  it('leaving the tab and coming back shows the running job; a finished one is cleared on leaving', async () => {
    generationJob.begin();
    generationJob.appendGenerationLog('2 records found. Starting FRONT generation...');
    generationJob.update({ progress: 50 });
    const first = page();
    expect((await screen.findByRole('button', { name: /Generating 50%/ })).disabled).toBe(true);
    first.unmount();

    page();
    expect(await screen.findByText(/2 records found\. Starting FRONT generation/)).toBeTruthy();
    expect(await screen.findByText('50%')).toBeTruthy();

    generationJob.finish({ done: true, outputFolder: '/out', result: { total: 2, saved: 2, failed: 0 } });
    expect(await screen.findByText('All 2 Cards Generated Successfully! 🎉')).toBeTruthy();
    cleanup();
    page();
    expect((await screen.findByRole('button', { name: /Generate 2 Cards/ })).disabled).toBe(false);
    expect(screen.queryByText(/Starting FRONT generation/)).toBe(null);
  });
});

describe('openOutputFolder', () => {
  it.each([
    ['no folder yet', '', null, 'Please generate cards first!'],
    ['no host (plain browser)', '/out', 'none', 'Folder Path: /out'],
    ['the command fails', '/out', () => { throw 'xdg-open not found'; }, 'Could not open folder: xdg-open not found'],
  ])('%s', async (_, folder, reveal, message) => {
    if (reveal && reveal !== 'none') installFakePlatform().setHostCommand('reveal_in_folder', reveal);
    const alert = vi.fn();
    await openOutputFolder(folder, alert);
    expect(alert).toHaveBeenCalledWith(message);
  });

  it('asks the host to reveal the folder', async () => {
    const platform = installFakePlatform();
    const alert = vi.fn();
    await openOutputFolder('/home/user/Documents/x', alert);
    expect(alert).not.toHaveBeenCalled();
    expect(platform.hostCalls).toEqual([{ command: 'reveal_in_folder', args: { path: '/home/user/Documents/x' } }]);
  });
});
