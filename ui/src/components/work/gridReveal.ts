// Keeps a focused cell of the weekly grid clear of what sticks over the week: the frame's top part
// and the headings above, the footer below and the client and project columns at the left, as
// the page scrolls both ways. Browsers reveal a focused element only within the window's edges,
// and WebKit also ignores a scroll padding there, so the grid scrolls the page itself.

/**
 * Scrolls the page so that the cell holding `target` is wholly in view, clear of the sticky parts.
 * It reads only the boxes of the cell, a heading, the footer and the project column: the layout is
 * already up to date for the focus move that called it.
 */
export function revealGridCell(target: Element): void {
  const cell = target.closest('td');
  const row = cell?.parentElement as HTMLTableRowElement | null | undefined;
  // A heading cell, not the heading row: the cells stick under the frame's top part, while the
  // row's own box stays where the table lays it out, far above the window once the page scrolls.
  const heading = target.closest('table')?.tHead?.rows[0]?.cells[0];
  if (!cell || !row || !heading) return;
  const view = document.documentElement;
  const footer = document.querySelector('footer');
  const box = cell.getBoundingClientRect();
  const top = heading.getBoundingClientRect().bottom;
  const bottom = footer ? footer.getBoundingClientRect().top : view.clientHeight;
  let dy = 0;
  if (box.top < top) dy = box.top - top;
  else if (box.bottom > bottom) dy = Math.min(box.bottom - bottom, box.top - top);
  let dx = 0;
  // The client and project columns stick at the left; the cells after them scroll under them.
  const stuck = row.cells[1];
  if (cell.cellIndex > 1 && stuck) {
    const left = stuck.getBoundingClientRect().right;
    const right = view.clientWidth;
    if (box.left < left) dx = box.left - left;
    else if (box.right > right) dx = Math.min(box.right - right, box.left - left);
  }
  if (dx !== 0 || dy !== 0) window.scrollBy({ left: dx, top: dy });
}
