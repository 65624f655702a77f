// A launch with autosave on: hours typed with real keys into a day of the grid (d.params.typedDay),
// then notes, and the window closed at once, while their autosave still waits. The test reads the
// data file once the program has ended.
const d = window.__drive;

await d.road('closed', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  await d.enter(`0-${3 + d.params.typedDay}`);
  return {};
});
//@keys 7
const d = window.__drive;
await d.road('closed', async () => {
  await d.until('the typed hours', () => d.cell(`0-${3 + d.params.typedDay}`).value === '7');
  await d.enter('0-2');
  return {};
});
//@keys shift+K i c k
const d = window.__drive;
await d.road('closed', async () => {
  await d.until('the typed notes', () => d.cell('0-2').value === 'Kick');
  // For the record only: how far the autosave had come when the close was asked for.
  return { statusAtClose: d.status() };
});
return d.roads;
//@close
