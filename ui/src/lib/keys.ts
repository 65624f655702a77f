// Key names as the page's keyboard handling reads them.

/** Tab, with or without Shift: WebKitGTK names Shift+Tab "Unidentified" (its key is ISO_Left_Tab). */
export const isTabKey = (event: { key: string; code: string }) => event.key === 'Tab' || event.code === 'Tab';

/** The keys that move to the item beside in a row of items (tabs) or a column (a menu's items). */
const besideKeys = {
  row: { next: 'ArrowRight', previous: 'ArrowLeft' },
  column: { next: 'ArrowDown', previous: 'ArrowUp' },
};

/**
 * The item a key moves to among `count` items laid out in a row or a column, from item `at` (-1:
 * none has the focus): the arrows along them the one beside, round past either end; Home the
 * first, End the last; null for any other key.
 */
export function besideKeyTarget(key: string, at: number, count: number, along: 'row' | 'column'): number | null {
  if (count === 0) return null;
  switch (key) {
    case besideKeys[along].next:
      return (at + 1) % count;
    case besideKeys[along].previous:
      return at <= 0 ? count - 1 : at - 1;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}
