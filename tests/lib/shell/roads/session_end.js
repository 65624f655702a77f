// A launch on the prepared home: hours typed with real keys into a day of the grid
// (d.params.typedDay), and at once the end of the session (the signal step the test adds, to the
// program alone or to its whole process group), while the autosave still waits or, with autosave
// off, while the hours are only in the window. The test reads the data file once the program has
// ended.
const d = window.__drive;

await d.road('ended', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  await d.enter(`0-${3 + d.params.typedDay}`);
  return {};
});
//@keys 6
const d = window.__drive;
await d.road('ended', async () => {
  await d.until('the typed hours', () => d.cell(`0-${3 + d.params.typedDay}`).value === '6');
  return { statusAtSignal: d.status() };
});
return d.roads;
