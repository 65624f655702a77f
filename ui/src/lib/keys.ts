// Key names as the page's keyboard handling reads them.

/** Tab, with or without Shift: WebKitGTK names Shift+Tab "Unidentified" (its key is ISO_Left_Tab). */
export const isTabKey = (event: { key: string; code: string }) => event.key === 'Tab' || event.code === 'Tab';

/**
 * The tab a key chooses in a row of `count` tabs from tab `index`: the arrows the one beside (round
 * from the last to the first), Home the first, End the last; null for any other key.
 */
export function tabKeyTarget(key: string, index: number, count: number): number | null {
  switch (key) {
    case 'ArrowRight':
      return (index + 1) % count;
    case 'ArrowLeft':
      return (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}
