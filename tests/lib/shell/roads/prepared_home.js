// A launch on a home with settings, a client and hours of this week: the Billing tab's invoice
// card, then hours typed with real keys into another day of the grid (d.params.typedDay, never
// the last, so Tab moves on within the row), walked back and forth with the undo and redo keys
// and saved with Ctrl+S. Each piece between key
// steps is its own function.
const d = window.__drive;

await d.road('billing', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  d.click(d.button(document, 'Billing'));
  const card = await d.until('the invoice card', () => d.testId('invoice-card'));
  const amount = await d.until('the amount due', () => d.text(d.testId('amount-due', card)));
  return { amount, namesClient: d.text(card).includes('Acme') };
});

await d.road('work', async () => {
  d.click(d.button(document, 'Work'));
  const cell = await d.until('the day cell', () => d.cell(`0-${3 + d.params.typedDay}`));
  cell.focus();
  await d.until('the focus in the cell', () => document.activeElement === cell);
  return { weekLabel: d.text(d.testId('week-label')) };
});
//@keys 9 0 m
const d = window.__drive;
await d.road('work', async () => {
  const log = [];
  await d.shows(d.cell(`0-${3 + d.params.typedDay}`), '90m', log, 'typing');
  return { keys: log };
});
//@keys ctrl+z
const d = window.__drive;
await d.road('work', async () => {
  await d.shows(d.cell(`0-${3 + d.params.typedDay}`), '90', d.roads.work.keys, 'ctrl+z');
  return {};
});
//@keys ctrl+z
const d = window.__drive;
await d.road('work', async () => {
  await d.shows(d.cell(`0-${3 + d.params.typedDay}`), '9', d.roads.work.keys, 'ctrl+z');
  return {};
});
//@keys ctrl+shift+z
const d = window.__drive;
await d.road('work', async () => {
  await d.shows(d.cell(`0-${3 + d.params.typedDay}`), '90', d.roads.work.keys, 'ctrl+shift+z');
  return {};
});
//@keys ctrl+y
const d = window.__drive;
await d.road('work', async () => {
  await d.shows(d.cell(`0-${3 + d.params.typedDay}`), '90m', d.roads.work.keys, 'ctrl+y');
  return {};
});
//@keys Tab
const d = window.__drive;
await d.road('work', async () => {
  const cell = d.cell(`0-${3 + d.params.typedDay}`);
  await d.until('the tidied hours', () => cell.value === '1h 30m');
  return {
    tidied: cell.value,
    focusMovedOn: document.activeElement === d.cell(`0-${4 + d.params.typedDay}`),
    statusBeforeSave: d.status(),
  };
});
//@keys ctrl+s
const d = window.__drive;
await d.road('work', async () => {
  await d.until('the saved status', () => d.status() === 'Saved 1 row(s).');
  return { status: d.status(), weekTotal: d.text(d.testId('week-total')) };
});
