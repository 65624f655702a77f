// Where the focus goes in the weekly grid: a cell by its address, the grid's first control, a new
// row's client chooser, and the next control once a row is removed.

/** A text cell of the grid (the notes and the day cells), whose text a keyboard entry selects. */
export const isTextCell = (el: EventTarget | null): el is HTMLInputElement | HTMLTextAreaElement =>
  (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) && el.hasAttribute('data-grid-cell');

/** Moves the focus to a cell by its address; a missing or disabled cell leaves it where it is. */
export function focusCell(row: number, column: number): void {
  const el = document.querySelector<HTMLElement>(`[data-grid-cell="${row}-${column}"]`);
  if (!el || (el as HTMLInputElement).disabled) return;
  el.focus();
}

/** Puts the focus on the grid's first control: the first shown row's client chooser, else "+ Add row". */
export function focusGridStart(): void {
  document.querySelector<HTMLElement>('[data-grid-cell$="-0"], [data-grid-add]')?.focus();
}

/**
 * Adds a row with `add` and, once it is drawn, puts the focus on its client chooser, ready for the
 * keyboard. A refused add (every project taken) leaves the focus where it is.
 */
export function addRowFocused(rowCount: () => number, add: () => void): void {
  const before = rowCount();
  add();
  if (rowCount() > before) setTimeout(() => focusCell(before, 0), 0);
}

/** The row number of a cell's address ("<row>-<column>"). */
const rowOf = (el: HTMLElement) => Number(el.getAttribute('data-grid-cell')?.split('-')[0]);

/**
 * After row `removed` is gone, the focus goes to the first cell of the row drawn in its place (the
 * rows after it have moved up one place), else of the row drawn last, else to "+ Add row": where
 * Enter moves on or adds, never to another remove button, whose Enter would remove a second row,
 * and never nowhere, where the next Tab would start from the top of the page.
 */
export function focusAfterRemoval(grid: HTMLElement | null, removed: number, addButton: HTMLButtonElement | null): void {
  const firsts = Array.from(grid?.querySelectorAll<HTMLElement>('[data-grid-cell$="-0"]') ?? []);
  const target =
    firsts.find((el) => rowOf(el) >= removed) ??
    firsts[firsts.length - 1] ??
    (addButton && !addButton.disabled ? addButton : document.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]'));
  target?.focus();
}
