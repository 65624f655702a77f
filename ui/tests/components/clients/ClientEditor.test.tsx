import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ClientEditor } from '../../../src/components/clients/ClientEditor';
import { addProject, clientForm, makeDefaultProject, removeProject } from '../../../src/lib/clientForm';
import { blankIsZero, readNumberField } from '../../../src/lib/numberField';
import type { Client } from '../../../src/lib/types';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider, useAppState } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../../support/fakeCore';

// Typing through user-event is slow on a busy machine; the default 5 s is too tight for a form.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 9, 0));
});

// A container of a finished test must not autosave into the next test's core.
const started: AppState[] = [];

afterEach(() => {
  for (const app of started.splice(0)) app.actions.dropAutosave();
  vi.useRealTimers();
});

const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['General', 'Build'], hourlyRate: 120, retainerHours: 20 });
const beta = makeClient({
  id: 'c2', name: 'Beta', billingModel: 'retainerFlat', retainerFee: 2500, projects: ['Ops'], project: 'Ops',
});

/** The editor as the frame shows it: only while showClients is on. */
function Shown() {
  const show = useAppState((s) => s.showClients);
  return show ? <ClientEditor /> : null;
}

function setup(fields: { clients?: Client[]; editingClient?: Client | null; weeks?: FakeCore['data']['weeks'] } = {}) {
  const clients = fields.clients ?? [acme, beta];
  const fake = new FakeCore({ config: defaultConfig(), clients, weeks: fields.weeks ?? {} }).install();
  const app: AppState = createAppState({
    clients,
    config: defaultConfig(),
    showClients: true,
    editingClient: fields.editingClient ?? null,
  });
  started.push(app);
  const user = userEvent.setup({ delay: null });
  render(
    <AppStateProvider value={app}>
      <Shown />
    </AppStateProvider>,
  );
  return { fake, app, user };
}

const saveButton = () => screen.getByRole('button', { name: /^(Save Client|Saving)$/ });
const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label);
const chipNames = () => screen.queryAllByTestId('project-chip').map((c) => c.textContent?.replace(/^×/, ''));
const sentClient = (fake: FakeCore, i = 0) => fake.callsOf('save_client')[i].client as Client;

describe('ClientEditor: a new client', () => {
  it('starts from the defaults and saves a full record with numbers as numbers', async () => {
    const { fake, app, user } = setup();
    expect(saveButton()).toBeDisabled();
    expect(screen.getByRole('checkbox', { name: 'Active client' })).toBeChecked();
    expect(screen.getByRole('checkbox', { name: 'Active client' })).toBeDisabled();
    expect(screen.getByText('New clients start active')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Delete' })).toBeDisabled();
    expect(chipNames()).toEqual(['General']);
    // Money shows with its two decimals, as stored.
    expect(field('Hourly rate').value).toBe('150.00');

    await user.type(field('Client name'), '   ');
    expect(saveButton()).toBeDisabled();
    await user.type(field('Client name'), 'Gamma');
    expect(screen.getByText('Unsaved changes. Click Save Client to persist them.')).toBeInTheDocument();
    await user.click(saveButton());

    expect(sentClient(fake)).toEqual({
      id: '', name: '   Gamma', project: 'General', projects: ['General'],
      invoiceTo: '', invoiceCc: '', invoiceBcc: '', billingContact: '', billingAddress: '', purchaseOrder: '',
      hourlyRate: 150, billingModel: 'hourly', retainerFee: 0, retainerHours: 20, rolloverHours: 0,
      warningPercent: 80, active: true,
    });
    // The form now shows the stored client: its id, highlighted in the list, deletable.
    const stored = await screen.findByRole('button', { current: true });
    expect(stored).toHaveTextContent('Gamma');
    // An hourly client shows its rate only: the 20 included hours of the defaults bill nothing.
    expect(stored).toHaveTextContent(/^Gamma\$150\.00\/h$/);
    expect(app.get().editingClient?.id).toBe('client-3');
    expect(screen.getByRole('button', { name: 'Delete' })).toBeEnabled();
    expect(screen.queryByText(/Unsaved changes/)).toBeNull();
    expect(screen.getByRole('checkbox', { name: 'Active client' })).toBeEnabled();
  });

  it('shows the busy button while saving and keeps the fields editable', async () => {
    const { fake, user } = setup();
    fake.hold('save_client');
    await user.type(field('Client name'), 'Gamma');
    await user.click(saveButton());
    expect(saveButton()).toHaveTextContent('Saving');
    expect(within(saveButton()).getByTestId('spinner')).toBeInTheDocument();
    expect(saveButton()).toBeDisabled();
    await user.type(field('Client name'), ' typed meanwhile');
    // A successful save replaces edits made meanwhile with the stored client.
    await act(() => fake.pending('save_client')[0].release());
    await vi.waitFor(() => expect(saveButton()).toHaveTextContent('Save Client'));
    expect(field('Client name').value).toBe('Gamma');
  });

  it.each([
    ['a text', 'Client name', ' Two'],
    ['a number the field refuses', 'Hourly rate', 'x'],
  ])('keeps %s typed after the core stored the client, while the burn is read again, unsaved', async (_, label, typed) => {
    const { fake, user } = setup();
    fake.hold('get_burn_summaries');
    await user.type(field('Client name'), 'Gamma');
    await user.click(saveButton());
    await vi.waitFor(() => expect(fake.pending('get_burn_summaries')).toHaveLength(1));
    // A refused number replaces the whole text, so that no readable text comes before it.
    const options = label === 'Client name' ? {} : { initialSelectionStart: 0, initialSelectionEnd: field(label).value.length };
    await user.type(field(label), typed, options);
    await user.tab();
    await act(() => fake.pending('get_burn_summaries')[0].release());
    await vi.waitFor(() => expect(saveButton()).toHaveTextContent('Save Client'));
    expect(saveButton()).toBeEnabled();
    await user.click(saveButton());
    if (label === 'Client name') {
      await vi.waitFor(() => expect(fake.callsOf('save_client')).toHaveLength(2));
      expect(sentClient(fake, 1).name).toBe('Gamma Two');
    } else {
      // The refused text is named, and nothing is sent for it.
      await vi.waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent(/^Hourly rate: /));
      expect(fake.callsOf('save_client')).toHaveLength(1);
    }
  });
});

describe('ClientEditor: billing models', () => {
  it('stops a retainer without a fee in the dialog, and keeps hidden values for hourly', async () => {
    const { fake, user } = setup();
    await user.type(field('Client name'), 'Gamma');
    await user.selectOptions(field('Billing model'), 'Flat monthly retainer');
    expect(field('Hourly / overage rate').value).toBe('150.00');
    const note = screen.getByTestId('retainer-note');
    expect(note).toHaveClass('bg-amber-50');
    expect(note).toHaveTextContent('Enter a monthly retainer fee before saving.');

    await user.click(saveButton());
    expect(screen.getByRole('alert')).toHaveTextContent(
      /^Monthly retainer fee is required for retainer billing models\.$/,
    );
    expect(fake.callsOf('save_client')).toHaveLength(0);

    await user.clear(field('Monthly retainer fee'));
    await user.type(field('Monthly retainer fee'), '1800.5');
    expect(screen.getByTestId('retainer-note')).toHaveClass('bg-slate-50');
    expect(screen.getByTestId('retainer-note')).not.toHaveTextContent('Enter a monthly');

    await user.selectOptions(field('Billing model'), 'Hourly');
    expect(screen.queryByLabelText('Monthly retainer fee')).toBeNull();
    expect(screen.queryByLabelText('Included retainer hours')).toBeNull();
    expect(screen.queryByTestId('retainer-note')).toBeNull();
    await user.click(saveButton());
    expect(sentClient(fake)).toMatchObject({ billingModel: 'hourly', retainerFee: 1800.5, retainerHours: 20 });
  });

  it('shows the core\'s refusal after "Save failed: " and keeps the typed values', async () => {
    const { fake, user } = setup({ editingClient: beta });
    fake.fail('save_client', 'Monthly retainer fee is required for retainer billing models');
    await user.clear(field('Rollover hours'));
    await user.type(field('Rollover hours'), '4.5');
    await user.click(saveButton());
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Save failed: Monthly retainer fee is required for retainer billing models',
    );
    expect(field('Rollover hours').value).toBe('4.5');
    expect(screen.getByText(/Unsaved changes/)).toBeInTheDocument();
    expect(saveButton()).toBeEnabled();
  });
});

describe('ClientEditor: number fields', () => {
  it('reads blank as 0, a number as itself and anything else as a refusal that keeps the value', () => {
    const cases: { text: string; locale: string; want: number | string }[] = [
      { text: '', locale: 'en-US', want: 0 },
      { text: '  ', locale: 'de-DE', want: 0 },
      { text: '-12.5', locale: 'en-US', want: -12.5 },
      { text: '2.000', locale: 'de-DE', want: 2000 },
      { text: '2.000', locale: 'en-US', want: 2 },
      { text: 'abc', locale: 'en-US', want: '"abc" is not a number' },
      { text: '1e3', locale: 'en-US', want: '"1e3" is not a number' },
      { text: '2.50', locale: 'de-DE', want: '"2.50" reads two ways: write 2,50 (decimal mark ",")' },
    ];
    for (const c of cases) {
      const read = readNumberField(c.text, blankIsZero, c.locale);
      expect('value' in read ? read.value : read.refusal.reason, JSON.stringify(c)).toBe(c.want);
    }
  });

  it('sends a cleared field as 0, shows each number as stored once left, and saves no number it did not take', async () => {
    const { fake, user } = setup({ editingClient: acme });
    await user.clear(field('Hourly rate'));
    // The emptied field stays empty while it is edited, so the next number is not typed after a 0.
    expect(field('Hourly rate').value).toBe('');
    await user.tab();
    expect(field('Hourly rate').value).toBe('0.00');

    // Grouping and decimals as the page's locale (US English here) writes them.
    await user.clear(field('Rollover hours'));
    await user.type(field('Rollover hours'), '1,250.5');
    await user.tab();
    expect(field('Rollover hours').value).toBe('1,250.5');

    // A text that reads two ways stays, marked, and keeps the value it would have replaced.
    const warning = field('Warning at % used');
    await user.clear(warning);
    await user.type(warning, '7,5');
    expect(warning).not.toHaveAttribute('aria-invalid');
    await user.tab();
    const reason = '"7,5" reads two ways: write 7.5 (decimal mark ".")';
    expect(warning.value).toBe('7,5');
    expect(warning).toHaveAttribute('aria-invalid', 'true');
    expect(warning).toHaveAccessibleDescription(reason);
    await user.click(saveButton());
    expect(screen.getByRole('alert')).toHaveTextContent(`Warning at % used: ${reason}.`);
    expect(fake.callsOf('save_client')).toEqual([]);
    // The focus goes to the field to mend, which still shows why until it is typed into.
    expect(document.activeElement).toBe(warning);
    expect(warning).toHaveAccessibleDescription(reason);

    await user.clear(warning);
    await user.type(warning, '75');
    await user.tab();
    expect(warning).not.toHaveAttribute('aria-invalid');
    await user.click(saveButton());
    expect(sentClient(fake)).toMatchObject({ hourlyRate: 0, rolloverHours: 1250.5, warningPercent: 75 });
  });

  it('steps a number with the arrow keys as spin buttons would, within its limits', async () => {
    const { user } = setup({ editingClient: acme });
    const warning = field('Warning at % used');
    warning.focus();
    await user.keyboard('{ArrowUp}');
    expect(warning.value).toBe('81');
    await user.clear(warning);
    await user.type(warning, '100{ArrowUp}');
    expect(warning.value).toBe('100');
    const rollover = field('Rollover hours');
    rollover.focus();
    await user.keyboard('{ArrowDown}');
    expect(rollover.value).toBe('0');
    await user.keyboard('{ArrowUp}{ArrowUp}{ArrowUp}');
    expect(rollover.value).toBe('0.75');
  });

  it('drops a refused text when another client is loaded, also one holding the same number', async () => {
    const { fake, user } = setup({ editingClient: acme });
    await user.clear(field('Rollover hours'));
    await user.type(field('Rollover hours'), '12abc');
    await user.tab();
    await user.click(screen.getByRole('button', { name: /^Beta/ }));
    expect(field('Rollover hours').value).toBe('0');
    expect(field('Rollover hours')).not.toHaveAttribute('aria-invalid');
    await user.type(field('Client name'), ' Ltd');
    await user.click(saveButton());
    expect(sentClient(fake)).toMatchObject({ name: 'Beta Ltd', rolloverHours: 0 });
  });
});

describe('ClientEditor: projects', () => {
  it('adds, removes and makes defaults by the rules of the list', () => {
    const start = clientForm(null);
    const steps: { name: string; run: (f: Client) => Client; projects: string[]; project: string }[] = [
      { name: 'add trimmed', run: (f) => addProject(f, '  Design '), projects: ['General', 'Design'], project: 'General' },
      { name: 'exact duplicate', run: (f) => addProject(f, 'Design'), projects: ['General', 'Design'], project: 'General' },
      { name: 'other case', run: (f) => addProject(f, 'design'), projects: ['General', 'Design', 'design'], project: 'General' },
      { name: 'blank', run: (f) => addProject(f, '   '), projects: ['General', 'Design', 'design'], project: 'General' },
      { name: 'make default', run: (f) => makeDefaultProject(f, 'design'), projects: ['General', 'Design', 'design'], project: 'design' },
      { name: 'remove default', run: (f) => removeProject(f, 'design'), projects: ['General', 'Design'], project: 'General' },
      { name: 'remove other', run: (f) => removeProject(f, 'Design'), projects: ['General'], project: 'General' },
      { name: 'remove last', run: (f) => removeProject(f, 'General'), projects: [], project: '' },
      { name: 'add to empty', run: (f) => addProject(f, 'Ops'), projects: ['Ops'], project: 'Ops' },
    ];
    let form = start;
    for (const step of steps) {
      form = step.run(form);
      expect({ projects: form.projects, project: form.project }, step.name).toEqual({
        projects: step.projects,
        project: step.project,
      });
    }
    // A stored client without a list: the default alone is the base.
    expect(addProject({ ...start, projects: [], project: 'Legacy' }, 'New').projects).toEqual(['Legacy', 'New']);
    expect(removeProject({ ...start, projects: [], project: 'Legacy' }, 'Legacy')).toMatchObject({ projects: [], project: '' });
  });

  it('adds with Enter without saving, and makes a chip the default without reordering', async () => {
    const { fake, user } = setup({ editingClient: acme });
    await user.type(field('Projects'), 'Design{Enter}');
    expect(field('Projects').value).toBe('');
    expect(chipNames()).toEqual(['General', 'Build', 'Design']);
    expect(fake.callsOf('save_client')).toHaveLength(0);
    // Below the chips, in small grey text.
    expect(
      screen.getByText('Add projects one at a time. Click a project to make it the default for new rows.'),
    ).toHaveClass('text-sm', 'text-gray-500');

    await user.click(screen.getByRole('button', { name: 'Build' }));
    await user.click(screen.getByRole('button', { name: 'Remove project General' }));
    expect(chipNames()).toEqual(['Build', 'Design']);
    await user.click(saveButton());
    expect(sentClient(fake)).toMatchObject({ project: 'Build', projects: ['Build', 'Design'] });
  });
});

describe('ClientEditor: choosing and deleting', () => {
  it('reloads only when another record is chosen', async () => {
    const { user } = setup({ editingClient: acme });
    await user.type(field('Client name'), ' Ltd');
    await user.click(screen.getByRole('button', { current: true }));
    expect(field('Client name').value).toBe('Acme Ltd');

    await user.click(screen.getByRole('button', { name: /^Beta/ }));
    expect(field('Client name').value).toBe('Beta');
    expect(screen.getByRole('button', { current: true })).toHaveTextContent('Beta$2,500.00 / month');
    expect(screen.queryByText(/Unsaved changes/)).toBeNull();

    await user.click(screen.getByRole('button', { name: '+ New client' }));
    await user.type(field('Client name'), 'Draft');
    await user.click(screen.getByRole('button', { name: '+ New client' }));
    expect(field('Client name').value).toBe('Draft');
  });

  it('asks once, then shows the core\'s refusal and stays ready to retry', async () => {
    const { fake, user } = setup({
      editingClient: acme,
      weeks: { '2026-05-11': [makeRow({ clientId: 'c1', days: ['2', '', '', '', '', '', ''] })] },
    });
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    expect(screen.getByText(/^Deleting is permanent\./)).toBeInTheDocument();
    expect(fake.callsOf('delete_client')).toHaveLength(0);

    await user.click(screen.getByRole('button', { name: 'Confirm delete' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Delete failed: Cannot delete: it has archived rows. Deactivate instead.',
    );
    expect(screen.getByRole('button', { name: 'Confirm delete' })).toBeEnabled();

    fake.data.weeks = {};
    await user.click(screen.getByRole('button', { name: 'Confirm delete' }));
    expect(fake.callsOf('delete_client')).toEqual([{ clientId: 'c1' }, { clientId: 'c1' }]);
    await vi.waitFor(() => expect(field('Client name').value).toBe(''));
    expect(screen.queryByRole('button', { name: /^Acme/ })).toBeNull();
    expect(screen.getByRole('button', { name: 'Delete' })).toBeDisabled();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('sends an unticked Active box only with Save Client, and closes without a question', async () => {
    const { fake, app, user } = setup({ editingClient: acme });
    await user.click(screen.getByRole('checkbox', { name: 'Active client' }));
    expect(fake.callsOf('save_client')).toHaveLength(0);
    await user.click(saveButton());
    expect(sentClient(fake).active).toBe(false);

    await user.type(field('Client name'), 'x');
    await user.click(screen.getByRole('button', { name: 'Close' }));
    expect(app.get().showClients).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
