// A launch with autosave on: hours typed with real keys the way people write them. "0:15" is
// stored as "15m"; "-2" stays as typed, marked with its reason, and is never saved; closing then
// asks, and "Close without saving" (its mnemonic, Alt+W) closes. The test reads the data file.
const d = window.__drive;

await d.road('hours', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  await d.enter(`0-${3 + d.params.typedDay}`);
  return {};
});
//@keys 0 shift+colon 1 5 Tab
const d = window.__drive;
const day = (offset = 0) => d.cell(`0-${3 + d.params.typedDay + offset}`);
await d.road('hours', async () => {
  await d.until('the tidied minutes', () => day().value === '15m');
  await d.until('the autosave', () => d.status() === 'Autosaved.');
  return { clock: day().value, focusMovedOn: document.activeElement === day(1) };
});
//@keys minus 2
const d = window.__drive;
const day = (offset = 0) => d.cell(`0-${3 + d.params.typedDay + offset}`);
await d.road('hours', async () => {
  const cell = day(1);
  await d.until('the typed sign', () => cell.value === '-2');
  cell.blur();
  await d.until('the mark', () => cell.getAttribute('aria-invalid') === 'true');
  await d.until('the status of the save that kept it out', () => d.status().startsWith('1 day cell'));
  const reason = document.getElementById(cell.getAttribute('aria-describedby') ?? '');
  return {
    negative: cell.value,
    reason: d.text(reason),
    reasonShown: !!reason && reason.getClientRects().length > 0,
    status: d.status(),
    weekTotal: d.text(d.testId('week-total')),
  };
});
return d.roads;
//@close
//@question alt+w
