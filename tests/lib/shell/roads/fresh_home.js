// A first launch on a fresh home: the setup assistant shows and is skipped; the consultant name
// is set in the settings dialog and a first client saved in the client editor, both opened from
// the burn panel's setup card.
const d = window.__drive;

await d.road('setup', async () => {
  const assistant = await d.until('the setup assistant', () => d.dialog('Setup assistant'));
  const heading = d.text(assistant.querySelector('h2, h3'));
  d.click(d.button(assistant, 'Skip setup'));
  await d.until('the assistant to close', () => !d.dialog('Setup assistant'));
  await d.until('the skipped status', () => d.status() === 'Setup assistant skipped.');
  return { shown: true, heading, status: d.status() };
});

await d.road('settings', async () => {
  const card = await d.until('the setup card', () => d.testId('setup-card'));
  d.click(d.button(card, 'Settings'));
  const settings = await d.until('the settings dialog', () => d.dialog('Settings'));
  d.type(d.field(settings, 'Consultant name'), 'Grace Advisory');
  d.click(d.button(settings, 'Save'));
  await d.until('the settings dialog to close', () => !d.dialog('Settings'));
  const header = await d.until('the name in the header', () => d.text(d.testId('consultant-name')));
  return { header };
});

await d.road('clients', async () => {
  const card = await d.until('the setup card', () => d.testId('setup-card'));
  d.click(d.button(card, 'Add Client'));
  const editor = await d.until('the client editor', () => d.dialog('Clients & Retainers'));
  d.type(d.field(editor, 'Client name'), '  Northwind  ');
  d.click(d.button(editor, 'Save Client'));
  // The form reloads from the stored client, whose name the core trimmed.
  await d.until('the stored client in the form', () => d.field(editor, 'Client name').value === 'Northwind');
  const listed = d.text(editor.querySelector('[aria-current="true"]'));
  return { listed };
});
