// The weekly grid's keys, decided without the page: where Enter, the arrows and F2 take the focus
// from a cell. A cell is addressed by its row's place in the week's rows and its column: 0 the
// client, 1 the project, 2 the notes, 3 to 9 the days. Tab and Shift+Tab stay the browser's own.

/** The last addressed column: the day cell of the week's seventh day. */
export const lastGridColumn = 9;

/** The first day column; from here on the left and right arrows move between cells. */
const firstDayColumn = 3;

export interface GridKey {
  key: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

/**
 * What a key in a cell does: the caret to the end of the text (F2, in a text cell), or the focus
 * to a cell, after a new row is added when Enter leaves the week's last day cell. Null leaves the
 * key to the browser (a chooser's own arrows, anything with Alt, Ctrl or Meta).
 */
export type GridKeyAction =
  | { kind: 'caretToEnd' }
  | { kind: 'focus'; row: number; column: number; addRow: boolean };

export function gridKeyAction(key: GridKey, row: number, column: number, textCell: boolean): GridKeyAction | null {
  if (key.altKey || key.ctrlKey || key.metaKey) return null;
  if (key.key === 'F2') return textCell ? { kind: 'caretToEnd' } : null;
  const chooser = column <= 1;
  const day = column >= firstDayColumn;
  const focus = (r: number, c: number, addRow = false): GridKeyAction => ({ kind: 'focus', row: r, column: c, addRow });
  switch (key.key) {
    case 'ArrowDown':
      return chooser ? null : focus(row + 1, column);
    case 'ArrowUp':
      return chooser ? null : focus(row - 1, column);
    case 'ArrowLeft':
      if (!day) return null;
      return column > 0 ? focus(row, column - 1) : focus(row - 1, lastGridColumn);
    case 'ArrowRight':
      if (!day) return null;
      break;
    case 'Enter':
      break;
    default:
      return null;
  }
  // Forward: the next cell, else the next row's client chooser, in a row added for it.
  return column < lastGridColumn ? focus(row, column + 1) : focus(row + 1, 0, true);
}
