import { describe, expect, it } from 'vitest';
import { gridKeyAction, lastGridColumn, type GridKeyAction } from '../../src/lib/gridKeys';

const plain = { altKey: false, ctrlKey: false, metaKey: false };
const focus = (row: number, column: number, addRow = false): GridKeyAction => ({ kind: 'focus', row, column, addRow });

describe('gridKeyAction', () => {
  // Row 2 of the week; columns 0 client, 1 project, 2 notes, 3-9 the days.
  const cases: { name: string; key: string; column: number; textCell?: boolean; mods?: Partial<typeof plain>; want: GridKeyAction | null }[] = [
    { name: 'Enter on the client chooser goes to the project', key: 'Enter', column: 0, want: focus(2, 1) },
    { name: 'Enter on the notes goes to the first day', key: 'Enter', column: 2, textCell: true, want: focus(2, 3) },
    { name: 'Enter on a day goes to the next day', key: 'Enter', column: 5, textCell: true, want: focus(2, 6) },
    { name: 'Enter on the last day adds a row and goes to its client', key: 'Enter', column: lastGridColumn, textCell: true, want: focus(3, 0, true) },
    { name: 'ArrowRight on a day goes to the next day', key: 'ArrowRight', column: 3, textCell: true, want: focus(2, 4) },
    { name: 'ArrowRight on the last day adds a row', key: 'ArrowRight', column: lastGridColumn, textCell: true, want: focus(3, 0, true) },
    { name: 'ArrowLeft on a day goes to the cell before', key: 'ArrowLeft', column: 3, textCell: true, want: focus(2, 2) },
    { name: 'ArrowLeft in the notes moves the caret', key: 'ArrowLeft', column: 2, textCell: true, want: null },
    { name: 'ArrowRight in the notes moves the caret', key: 'ArrowRight', column: 2, textCell: true, want: null },
    { name: 'ArrowRight on a chooser is the chooser\'s', key: 'ArrowRight', column: 1, want: null },
    { name: 'ArrowDown on a day goes to the row below', key: 'ArrowDown', column: 7, textCell: true, want: focus(3, 7) },
    { name: 'ArrowUp in the notes goes to the row above', key: 'ArrowUp', column: 2, textCell: true, want: focus(1, 2) },
    { name: 'ArrowDown on the client chooser is the chooser\'s', key: 'ArrowDown', column: 0, want: null },
    { name: 'ArrowUp on the project chooser is the chooser\'s', key: 'ArrowUp', column: 1, want: null },
    { name: 'F2 in a text cell puts the caret at the end', key: 'F2', column: 4, textCell: true, want: { kind: 'caretToEnd' } },
    { name: 'F2 on a chooser does nothing', key: 'F2', column: 0, want: null },
    { name: 'Ctrl+Enter is left to the page', key: 'Enter', column: 4, textCell: true, mods: { ctrlKey: true }, want: null },
    { name: 'Alt+ArrowDown opens a chooser', key: 'ArrowDown', column: 3, textCell: true, mods: { altKey: true }, want: null },
    { name: 'Meta+ArrowRight is left to the system', key: 'ArrowRight', column: 3, textCell: true, mods: { metaKey: true }, want: null },
    { name: 'Tab is the browser\'s', key: 'Tab', column: 3, textCell: true, want: null },
    { name: 'a digit is typed', key: '5', column: 3, textCell: true, want: null },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(gridKeyAction({ key: c.key, ...plain, ...c.mods }, 2, c.column, c.textCell ?? false)).toEqual(c.want);
    });
  }
});
