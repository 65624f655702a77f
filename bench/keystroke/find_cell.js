// The window probe's script for the keystroke benchmark: once the week of ROWS rows and the burn
// cards are shown, focuses today's cell of the middle row, as the keyboard would, and answers
// where that cell and the row's total are in the window.
const rows = ROWS;
const until = async (what, ok) => {
  const end = Date.now() + 30000;
  while (!ok()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const status = () => document.querySelector('[role="status"]')?.textContent ?? '';
await until('the week', () => status() === `Loaded ${rows} row(s)`);
await until('the burn cards', () => document.querySelectorAll('[data-testid="burn-card"]').length === 15);
const row = Math.floor(rows / 2);
const address = `${row}-${3 + ((new Date().getDay() + 6) % 7)}`;
// Scrolled to the middle of the main area first, as a user scrolls to a cell before typing.
const target = document.querySelector(`[data-grid-cell="${address}"]`);
target.scrollIntoView({ block: 'center', inline: 'nearest' });
target.focus({ preventScroll: true });
await until('the focus', () => document.activeElement?.getAttribute('data-grid-cell') === address);
// The rectangles are read once the scrolled area is drawn.
await new Promise((resolve) => setTimeout(resolve, 500));
const box = (el) => {
  const b = el.getBoundingClientRect();
  return [b.left, b.top, b.width, b.height].map(Math.round);
};
return { cell: box(document.activeElement), total: box(document.querySelectorAll('[data-testid="row-total"]')[row]) };
