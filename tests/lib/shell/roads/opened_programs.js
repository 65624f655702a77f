// A launch that has the desktop start programs for the user: the browser for an address, and the
// default application of an exported CSV file (the settings name the export folder). The test's
// own desktop entry takes both; the test reads what it noted once both have started.
const d = window.__drive;

await d.road('opened', async () => {
  await d.until('the loaded week', () => d.status() === 'Loaded 1 row(s)');
  const bridge = window.__TALLYVANE__;
  await bridge.invoke('plugin:opener|open_url', { url: 'https://example.com/' });
  const csv = await bridge.invoke('export_period_csv', { reference: d.params.today });
  await bridge.invoke('open_export_file', { path: csv });
  return {};
});
