// A first launch on a fresh home: the setup assistant shows and is skipped; the consultant name
// is set in the settings dialog and a first client saved in the client editor, both opened from
// the burn panel's setup card. The consultant name and the client's name and project are typed
// with real keys, and Enter in the project field adds the project without saving. Each piece
// between key steps is its own function.
const d = window.__drive;

await d.road('setup', async () => {
  // The page shows once its start-up reads are done, and they come after the update check: on a
  // machine whose name server never answers, that check waits out its 10 s connection limit.
  const assistant = await d.until('the setup assistant', () => d.dialog('Setup assistant'), 40000);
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
  const name = d.field(settings, 'Consultant name');
  name.focus();
  await d.until('the focus in the name field', () => document.activeElement === name);
  return {};
});
//@keys shift+G r a c e space shift+A d v i s o r y x BackSpace
const d = window.__drive;
await d.road('settings', async () => {
  const settings = d.dialog('Settings');
  const log = [];
  await d.shows(d.field(settings, 'Consultant name'), 'Grace Advisory', log, 'typing');
  d.click(d.button(settings, 'Save'));
  await d.until('the settings dialog to close', () => !d.dialog('Settings'));
  const header = await d.until('the name in the header', () => d.text(d.testId('consultant-name')));
  return { header };
});

//@step
const d = window.__drive;
await d.road('clients', async () => {
  const card = await d.until('the setup card', () => d.testId('setup-card'));
  d.click(d.button(card, 'Add Client'));
  const editor = await d.until('the client editor', () => d.dialog('Clients & Retainers'));
  const name = d.field(editor, 'Client name');
  name.focus();
  await d.until('the focus in the name field', () => document.activeElement === name);
  return {};
});
//@keys space shift+N o r t h w i n d space
const d = window.__drive;
await d.road('clients', async () => {
  const editor = d.dialog('Clients & Retainers');
  await d.until('the typed name', () => d.field(editor, 'Client name').value === ' Northwind ');
  const project = d.field(editor, 'Projects');
  project.focus();
  await d.until('the focus in the project field', () => document.activeElement === project);
  return {};
});
//@keys shift+D e s i g n Return
const d = window.__drive;
await d.road('clients', async () => {
  const editor = d.dialog('Clients & Retainers');
  const chips = () => [...editor.querySelectorAll('[data-testid="project-chip"]')].map((chip) => d.text(chip));
  await d.until('the added project', () => chips().length === 2);
  // Enter only added the project: nothing was saved, and the form still has its changes.
  await d.sleep(300);
  const afterEnter = {
    chips: chips(),
    projectField: d.field(editor, 'Projects').value,
    unsaved: d.text(editor).includes('Unsaved changes. Click Save Client to persist them.'),
  };
  d.click(d.button(editor, 'Save Client'));
  // The form reloads from the stored client, whose name the core trimmed.
  await d.until('the stored client in the form', () => d.field(editor, 'Client name').value === 'Northwind');
  const listed = d.text(editor.querySelector('[aria-current="true"]'));
  return { afterEnter, listed };
});
