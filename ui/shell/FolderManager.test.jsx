import { afterEach, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import FolderManager from './FolderManager.jsx';

const ROOT = '/home/user/Documents/PLIX CARDWRIGHT';

afterEach(() => {
  cleanup();
  resetPlatform();
  vi.restoreAllMocks();
});

test('first visit: every count "Pending"; setup creates the folders, then "Folders Ready", the banner and zero counts', async () => {
  const platform = installFakePlatform();
  render(<FolderManager onOpenPrintWithFolder={vi.fn()} />);
  expect(screen.getAllByText('Pending')).toHaveLength(5);
  fireEvent.click(await screen.findByText('Setup Folder Structure'));
  expect(await screen.findByText('Folders Ready')).toBeTruthy();
  expect(screen.getByText('Smart Sync System: ACTIVE')).toBeTruthy();
  for (const label of ['0 Data Files', '0 Photos', '0 School Folders', '0 Saved Designs', '0 Templates']) {
    expect(await screen.findByText(label)).toBeTruthy();
  }
  expect(platform.files.isFolder(`${ROOT}/Generated Cards`)).toBe(true);
  expect(screen.getByText('No Saved Design Files Found')).toBeTruthy();
});

test('a template saved in both folders shows once; loading and printing hand on to the root', async () => {
  const design = { name: 'Staff Card', dimensions: { width: 350, height: 500 }, orientation: 'portrait' };
  installFakePlatform({
    files: {
      [`${ROOT}/Templates/Staff_Card.json`]: JSON.stringify(design),
      [`${ROOT}/Designs/Staff_Card.json`]: JSON.stringify(design),
      [`${ROOT}/Generated Cards/school/rec_school_0_Front.png`]: 'x',
    },
  });
  const onOpenPrintWithFolder = vi.fn();
  const onOpenDesignerWithTemplate = vi.fn();
  render(<FolderManager onOpenPrintWithFolder={onOpenPrintWithFolder} onOpenDesignerWithTemplate={onOpenDesignerWithTemplate} />);
  expect(await screen.findByText('Disk Folder (Templates)')).toBeTruthy();
  expect(screen.queryByText('Disk Folder (Designs)')).toBeNull();
  expect(screen.getByText(/Saved Templates & Design Files \(1\)/)).toBeTruthy();
  expect(screen.getByText('📏 350x500 mm')).toBeTruthy();
  fireEvent.click(screen.getByText('Load in Designer'));
  await vi.waitFor(() => expect(onOpenDesignerWithTemplate).toHaveBeenCalledWith(design));
  fireEvent.click(screen.getByText('🖨️ Print Cards'));
  expect(onOpenPrintWithFolder).toHaveBeenCalledWith(`${ROOT}/Generated Cards/school`);
});

test('without the root\'s callbacks neither "Load in Designer" nor "Print Cards" is offered', async () => {
  installFakePlatform({
    files: {
      [`${ROOT}/Templates/A.json`]: '{"name":"A"}',
      [`${ROOT}/Generated Cards/school/a.png`]: 'x',
    },
  });
  render(<FolderManager />);
  expect(await screen.findByText('1 Card Files')).toBeTruthy();
  expect(screen.queryByText('Load in Designer')).toBeNull();
  expect(screen.queryByText('🖨️ Print Cards')).toBeNull();
});
