// Keeps a focused cell of the weekly grid clear of what sticks over the week: the headings at the
// top and the client and project columns at the left of the main area, which scrolls both ways.
// Browsers reveal a focused element only within the scroll area's edges, and WebKit also ignores
// a scroll padding there, so the grid scrolls the area itself.

/** Scrolls the main area so that the cell holding `target` is wholly in view, clear of the sticky parts. */
export function revealGridCell(target: Element): void {
  const main = target.closest('main');
  const cell = target.closest('td');
  const row = cell?.parentElement;
  const head = target.closest('table')?.tHead;
  if (!main || !cell || !row || !head) return;
  const area = main.getBoundingClientRect();
  const box = cell.getBoundingClientRect();
  const top = Math.max(area.top, head.getBoundingClientRect().bottom);
  const bottom = area.top + main.clientHeight;
  let dy = 0;
  if (box.top < top) dy = box.top - top;
  else if (box.bottom > bottom) dy = Math.min(box.bottom - bottom, box.top - top);
  let dx = 0;
  if (getComputedStyle(cell).position !== 'sticky') {
    const stuck = [...row.children].filter((td) => getComputedStyle(td).position === 'sticky');
    const left = Math.max(area.left, ...stuck.map((td) => td.getBoundingClientRect().right));
    const right = area.left + main.clientWidth;
    if (box.left < left) dx = box.left - left;
    else if (box.right > right) dx = Math.min(box.right - right, box.left - left);
  }
  if (dx !== 0 || dy !== 0) main.scrollBy({ left: dx, top: dy });
}
