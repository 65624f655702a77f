// A launch on a home with settings, a client and hours of this week: the Tools menu opened by a
// real click and walked with the real arrow keys, then so the sent-date calendar of the month's
// invoice card. Each shows where the keys are (a focus the page's script moved after a click, which
// WebKitGTK does not count as visible), and Escape gives the focus back to the button that opened
// it. Each piece between key and click steps is its own function.
const d = window.__drive;

await d.road('menu', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  return {};
});
//@click button[aria-haspopup="menu"]
const d = window.__drive;
await d.road('menu', async () => {
  const item = await d.until('an item with the focus', () => document.activeElement?.getAttribute('role') === 'menuitem' && document.activeElement);
  return { opened: d.text(item) };
});
//@keys Down
const d = window.__drive;
await d.road('menu', async () => {
  const opened = d.roads.menu.opened;
  const item = await d.until('the next item', () => d.text(document.activeElement) !== opened && document.activeElement);
  const look = getComputedStyle(item);
  return { afterDown: d.text(item), ring: `${look.outlineStyle} ${look.outlineWidth}` };
});
//@keys Escape
const d = window.__drive;
await d.road('menu', async () => {
  await d.until('the menu closed', () => !document.querySelector('[role="menu"]'));
  return { focusBack: d.text(document.activeElement) };
});

await d.road('calendar', async () => {
  d.click(d.button(document, 'Billing'));
  const card = await d.until('the invoice card', () => d.testId('invoice-card'));
  // Its name also tells the invoice; its tooltip says what it does.
  d.click(card.querySelector('button[title="Show invoice controls"]'));
  await d.until('the sent date', () => card.querySelector('button[title="Sent date"]'));
  return {};
});
//@click [data-testid="invoice-card"] button[title="Sent date"]
const d = window.__drive;
await d.road('calendar', async () => {
  const day = await d.until('a day with the focus', () => document.activeElement?.dataset.day && document.activeElement);
  return { opened: day.dataset.day };
});
//@keys Left
const d = window.__drive;
await d.road('calendar', async () => {
  const opened = d.roads.calendar.opened;
  const day = await d.until('the day before', () => document.activeElement?.dataset.day !== opened && document.activeElement);
  const look = getComputedStyle(day);
  const before = new Date(`${opened}T12:00:00Z`);
  before.setUTCDate(before.getUTCDate() - 1);
  return {
    dayBefore: day.dataset.day === before.toISOString().slice(0, 10),
    ring: `${look.outlineStyle} ${look.outlineWidth}`,
    tabStops: [...document.querySelectorAll('[data-day]')].filter((b) => b.tabIndex === 0).length,
  };
});
//@keys Escape
const d = window.__drive;
await d.road('calendar', async () => {
  await d.until('the calendar closed', () => !document.querySelector('[role="grid"]'));
  return { focusBack: document.activeElement?.title ?? '' };
});
