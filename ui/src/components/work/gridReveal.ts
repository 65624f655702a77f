// Keeps a focused cell of the weekly grid clear of what sticks over the week: the frame's top part
// and the headings above, the footer below and the client and project columns at the left, as
// the page scrolls both ways. Browsers reveal a focused element only within the window's edges,
// and WebKit also ignores a scroll padding there, so the grid scrolls the page itself.

/** Scrolls the page so that the cell holding `target` is wholly in view, clear of the sticky parts. */
export function revealGridCell(target: Element): void {
  const cell = target.closest('td');
  const row = cell?.parentElement;
  const head = target.closest('table')?.tHead;
  if (!cell || !row || !head) return;
  const view = document.documentElement;
  const footer = document.querySelector('footer');
  const box = cell.getBoundingClientRect();
  const top = head.getBoundingClientRect().bottom;
  const bottom = footer ? footer.getBoundingClientRect().top : view.clientHeight;
  let dy = 0;
  if (box.top < top) dy = box.top - top;
  else if (box.bottom > bottom) dy = Math.min(box.bottom - bottom, box.top - top);
  let dx = 0;
  if (getComputedStyle(cell).position !== 'sticky') {
    const stuck = [...row.children].filter((td) => getComputedStyle(td).position === 'sticky');
    const left = Math.max(0, ...stuck.map((td) => td.getBoundingClientRect().right));
    const right = view.clientWidth;
    if (box.left < left) dx = box.left - left;
    else if (box.right > right) dx = Math.min(box.right - right, box.left - left);
  }
  if (dx !== 0 || dy !== 0) window.scrollBy({ left: dx, top: dy });
}
