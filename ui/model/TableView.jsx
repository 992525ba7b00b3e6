// TableView: the rows of an information table, label and value side by side.
import { tableStyle } from './cardElement.js';
import { withScriptFallback } from './fontStack.js';

/**
 * `el` the table element; `rowValue(row, position)` gives a row's value text
 * (the designer shows `row.value` as typed, print fills it from the record).
 */
export default function TableView({ el, rowValue }) {
  const t = tableStyle(el);
  return (
    <div
      style={{
        width: '100%',
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        gap: `${t.rowGap}px`,
        fontSize: `${t.fontSize}px`,
        color: t.color,
        fontFamily: withScriptFallback(t.fontFamily),
        fontWeight: t.bold ? 'bold' : 'normal',
        fontStyle: t.italic ? 'italic' : 'normal',
        overflow: 'hidden',
        boxSizing: 'border-box',
      }}
    >
      {t.rows.map((row, position) => {
        const bordered = t.borderWidth > 0;
        const value = rowValue ? rowValue(row, position) : row.value;
        return (
          <div
            key={row.id ?? position}
            style={{
              display: 'flex',
              width: '100%',
              alignItems: 'flex-start',
              borderBottom: bordered ? `${t.borderWidth}px solid ${t.borderColor}` : undefined,
              paddingBottom: bordered ? `${t.rowGap / 2}px` : undefined,
            }}
          >
            <div
              style={{
                width: `${t.columnWidth}%`,
                fontWeight: t.boldLabels ? 'bold' : 'normal',
                color: t.labelColor,
                whiteSpace: 'nowrap',
                overflow: 'hidden',
                textOverflow: 'ellipsis',
                paddingRight: '4px',
                boxSizing: 'border-box',
              }}
            >
              {`${row.label ?? ''}${t.showColon ? ' :' : ''}`}
            </div>
            <div
              style={{
                width: `${100 - t.columnWidth}%`,
                fontWeight: t.boldValues ? 'bold' : 'normal',
                color: t.valueColor,
                paddingLeft: '4px',
                wordBreak: 'break-word',
                overflowWrap: 'break-word',
                boxSizing: 'border-box',
              }}
            >
              {value ?? ''}
            </div>
          </div>
        );
      })}
    </div>
  );
}
