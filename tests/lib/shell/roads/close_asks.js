// A launch with autosave off: hours typed with real keys, then the window's close. The question
// comes; Escape cancels it and the page goes on; the next close's question is answered with Enter,
// which saves the week and closes the window.
const d = window.__drive;

await d.road('asked', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  await d.enter(`0-${3 + d.params.typedDay}`);
  return {};
});
//@keys 3
const d = window.__drive;
await d.road('asked', async () => {
  await d.until('the unsaved hours', () => d.status() === 'Edited. Unsaved changes.');
  return {};
});
return d.roads;
//@close
//@question Escape
const d = window.__drive;
await d.road('asked', async () => {
  // The page still runs and still shows the unsaved hours.
  return { afterCancel: d.cell(`0-${3 + d.params.typedDay}`).value, statusAfterCancel: d.status() };
});
return d.roads;
//@close
//@question Return
