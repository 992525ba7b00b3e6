import { afterEach, expect, test } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import SpreadsheetView from './SpreadsheetView.jsx';

afterEach(cleanup);

test('a repeated column title shows its own key\'s values, not the first one\'s', () => {
  const records = [
    { Name: 'Asha', Mobile: '111', Mobile_1: '222', plix_id: 'rec_s_0' },
    { Name: 'Ravi', Mobile: '333', plix_id: 'rec_s_1' },
  ];
  const { container } = render(
    <SpreadsheetView
      savedDataFiles={[]} selectedSavedFile="" onSelectSavedFile={() => {}} sheetName="s.xlsx" savedToDataFolder={false}
      onDropSpreadsheet={() => {}} headerRow={['Name', 'Mobile', 'Mobile']} headerKeys={['Name', 'Mobile', 'Mobile_1']}
      records={records} onResetData={() => {}}
    />,
  );
  const rows = [...container.querySelectorAll('.import-table tr')].map((tr) => [...tr.children].map((cell) => cell.textContent));
  expect(rows).toEqual([['Name', 'Mobile', 'Mobile'], ['Asha', '111', '222'], ['Ravi', '333', '-']]);
});
