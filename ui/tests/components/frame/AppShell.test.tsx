import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from '../../../src/components/frame/AppShell';
import { StatusLine } from '../../../src/components/frame/StatusLine';
import { suppressContextMenu } from '../../../src/pageStart';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../../support/fakeCore';
import { shownLater } from '../../support/frames';

// The whole frame starts against the fake core; a busy machine needs the room.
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

function renderShell(app: AppState) {
  return render(
    <StrictMode>
      <AppStateProvider value={app}>
        <AppShell />
      </AppStateProvider>
    </StrictMode>,
  );
}

describe('AppShell', () => {
  it('shows only "Loading app..." until start-up has finished, then the week', async () => {
    const fake = new FakeCore({
      config: defaultConfig({ dateFormat: 'europe', consultantName: 'Ada Consulting' }),
      weeks: { '2026-05-18': [makeRow({ clientName: 'Acme', project: 'Build', days: ['1h 30m', '2', '', '', '', '', ''] })] },
    }).install();
    fake.hold('get_monthly_invoices');
    const app = createAppState();
    renderShell(app);

    await vi.waitFor(() => expect(fake.pending('get_monthly_invoices')).toHaveLength(1));
    expect(screen.getByText('Loading app...')).toBeInTheDocument();
    expect(screen.queryByRole('status')).toBeNull();

    await act(() => fake.pending('get_monthly_invoices')[0].release());
    expect(await screen.findByTestId('week-label')).toHaveTextContent('18 May - 24 May 2026');
    expect(screen.queryByText('Loading app...')).toBeNull();
    expect(screen.getByTestId('consultant-name')).toHaveTextContent('Ada Consulting');
    expect(screen.getByTestId('row-total')).toHaveTextContent('3h 30m');
    expect(screen.getByRole('status')).toHaveTextContent('Loaded 1 row(s)');
    expect(screen.getByTitle('View version history')).toHaveTextContent('v0.1.0');
    // StrictMode mounts twice; start-up still ran once.
    expect(fake.callsOf('get_config')).toHaveLength(1);
  });

  it('shows the frame with the failure once start-up ends after a failed read', async () => {
    const fake = new FakeCore().install();
    fake.fail('get_week_rows', 'bridge down').fail('plugin:app|version', 'refused');
    renderShell(createAppState());
    expect(await screen.findByRole('status')).toHaveTextContent('Load failed: bridge down');
    expect(screen.getByTitle('View version history')).toHaveTextContent('v0.1.0');
  });

  it('stacks the dialogs in their order, each later one above the earlier ones', async () => {
    new FakeCore({ config: defaultConfig() }).install();
    const app = createAppState();
    renderShell(app);
    await screen.findByRole('status');
    act(() =>
      app.set({
        showClients: true,
        showSettings: true,
        showHelp: true,
        showVersionLog: true,
        pendingExport: { type: 'csv', title: 'CSV export', destination: '' },
        completedExport: { format: 'PDF', path: '/tmp/x.pdf', title: 'PDF invoice generated', message: 'Written.' },
        pendingDiscardAction: { title: 'Change week?', message: 'Unsaved.', confirmLabel: 'Go to next week', step: () => {} },
        showOnboarding: true,
      }),
    );
    const names = screen.getAllByRole('dialog').map((d) => d.querySelector('h2')?.textContent);
    expect(names).toEqual([
      'Clients & Retainers',
      'Settings',
      'Help',
      'Version History',
      'CSV export',
      'PDF invoice generated',
      'Change week?',
      'Setup assistant',
    ]);
    // Every dialog's layer: black at 40 % with a 4 px blur; the assistant's at 45 %.
    const backdrops = screen.getAllByTestId('modal-backdrop');
    expect(backdrops).toHaveLength(7);
    for (const backdrop of backdrops) expect(backdrop).toHaveClass('bg-black/40', 'backdrop-blur-sm');
    expect(screen.getByTestId('assistant-backdrop')).toHaveClass('bg-black/45', 'backdrop-blur-sm');
    // Every panel is white with a large shadow.
    for (const dialog of screen.getAllByRole('dialog')) expect(dialog).toHaveClass('bg-white', 'shadow-lg');
    act(() => app.actions.dropAutosave());
  });

  it('renders again when the state changes', async () => {
    new FakeCore().install();
    const app = createAppState();
    renderShell(app);
    await screen.findByRole('status');
    act(() => app.set({ status: 'Autosaved.', statusColor: 'green' }));
    await shownLater();
    expect(screen.getByRole('status')).toHaveTextContent('Autosaved.');
  });
});

async function renderFrame(data: ConstructorParameters<typeof FakeCore>[0] = {}) {
  const core = new FakeCore({
    config: defaultConfig(),
    clients: [makeClient({ projects: ['Build'] })],
    weeks: { '2026-05-18': [makeRow({ project: 'Build' })] },
    ...data,
  }).install();
  const app: AppState = createAppState();
  started.push(app);
  render(
    <AppStateProvider value={app}>
      <AppShell />
    </AppStateProvider>,
  );
  await screen.findByRole('status');
  return { app, core, user: userEvent.setup({ delay: null }) };
}

function press(init: KeyboardEventInit, target: EventTarget = window) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  act(() => void target.dispatchEvent(event));
  return event;
}

describe('shortcuts', () => {
  it('do nothing before start-up has finished', () => {
    const core = new FakeCore().install();
    core.hold('get_week_rows');
    render(
      <AppStateProvider value={createAppState()}>
        <AppShell />
      </AppStateProvider>,
    );
    expect(screen.getByText('Loading app...')).toBeInTheDocument();
    expect(press({ key: 's', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(core.callsOf('save_week_rows')).toHaveLength(0);
  });

  it('save, undo and redo by the key and the stacks, and leave empty stacks to the field', async () => {
    const { app } = await renderFrame();
    const undo = vi.spyOn(app.actions, 'undo').mockImplementation(() => undefined);
    const redo = vi.spyOn(app.actions, 'redo').mockImplementation(() => undefined);
    const save = vi.spyOn(app.actions, 'saveCurrentWeek').mockResolvedValue();
    const cases: { key: KeyboardEventInit; undo: number; redo: number; want: string }[] = [
      { key: { key: 'z', ctrlKey: true }, undo: 0, redo: 0, want: 'none' },
      { key: { key: 'z', ctrlKey: true }, undo: 1, redo: 0, want: 'undo' },
      { key: { key: 'z', metaKey: true }, undo: 1, redo: 0, want: 'undo' },
      { key: { key: 'Z', ctrlKey: true }, undo: 1, redo: 1, want: 'undo' },
      { key: { key: 'z', ctrlKey: true, altKey: true }, undo: 1, redo: 0, want: 'undo' },
      { key: { key: 'Z', ctrlKey: true, shiftKey: true }, undo: 1, redo: 0, want: 'none' },
      { key: { key: 'Z', ctrlKey: true, shiftKey: true }, undo: 0, redo: 1, want: 'redo' },
      { key: { key: 'y', ctrlKey: true }, undo: 0, redo: 1, want: 'redo' },
      { key: { key: 'y', ctrlKey: true }, undo: 1, redo: 0, want: 'none' },
      { key: { key: 'S', ctrlKey: true, shiftKey: true }, undo: 0, redo: 0, want: 'save' },
      { key: { key: 's', metaKey: true }, undo: 0, redo: 0, want: 'save' },
      { key: { key: 's' }, undo: 0, redo: 0, want: 'none' },
      { key: { key: 'z' }, undo: 1, redo: 1, want: 'none' },
    ];
    for (const c of cases) {
      const label = JSON.stringify(c);
      act(() => app.set({ undoStack: Array(c.undo).fill([]), redoStack: Array(c.redo).fill([]) }));
      for (const spy of [undo, redo, save]) spy.mockClear();
      const event = press(c.key);
      expect(event.defaultPrevented, label).toBe(c.want !== 'none');
      expect([undo.mock.calls.length, redo.mock.calls.length, save.mock.calls.length], label).toEqual([
        c.want === 'undo' ? 1 : 0,
        c.want === 'redo' ? 1 : 0,
        c.want === 'save' ? 1 : 0,
      ]);
    }
  });

  it('save the form of the dialog that is open, never the week behind it, and nothing in a dialog without one', async () => {
    const { app, core, user } = await renderFrame({ config: defaultConfig({ autoSave: false }) });
    act(() => app.actions.updateNotes(0, 'design'));
    const saveKey = () => user.keyboard('{Control>}s{/Control}');

    act(() => app.actions.setShowClients(true));
    const editor = screen.getByRole('dialog', { name: 'Clients & Retainers' });
    await user.type(within(editor).getByLabelText('Client name'), 'Beta');
    await saveKey();
    await vi.waitFor(() => expect(core.callsOf('save_client').map((a) => (a.client as { name: string }).name)).toEqual(['Beta']));
    await vi.waitFor(() => expect(within(editor).getByRole('button', { name: 'Save Client' })).toBeDisabled());
    // Saved: the key has nothing left to save. Enter in a field saves the next change, as the button does.
    await saveKey();
    await user.type(within(editor).getByLabelText('Invoice To'), 'ap@beta.example{Enter}');
    await vi.waitFor(() => expect(core.callsOf('save_client')).toHaveLength(2));
    expect((core.callsOf('save_client')[1].client as { invoiceTo: string }).invoiceTo).toBe('ap@beta.example');
    act(() => app.actions.setShowClients(false));

    act(() => app.actions.setShowHelp(true));
    expect(press({ key: 's', ctrlKey: true }, screen.getByRole('dialog', { name: 'Help' })).defaultPrevented).toBe(true);
    act(() => app.actions.setShowHelp(false));
    expect(core.callsOf('save_week_rows')).toEqual([]);
    expect(app.get().hasUnsavedChanges).toBe(true);

    // With no dialog open the key saves the week.
    press({ key: 's', ctrlKey: true });
    await vi.waitFor(() => expect(core.callsOf('save_week_rows')).toHaveLength(1));

    act(() => app.actions.setShowSettings(true));
    press({ key: 's', metaKey: true }, screen.getByRole('dialog', { name: 'Settings' }));
    await vi.waitFor(() => expect(core.callsOf('save_config')).toHaveLength(1));
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});

describe('update banner', () => {
  it('shows its two forms and starts the next banner in the first', async () => {
    const { app, user } = await renderFrame();
    act(() => app.set({ updateBanner: '1.2.0', updateUrl: 'https://updates.example.invalid/1.2.0' }));
    const banner = screen.getByRole('region', { name: 'Update' });
    expect(banner).toHaveTextContent('Version 1.2.0 is available');
    expect(banner.querySelector('strong')).toHaveTextContent('1.2.0');
    await user.click(screen.getByRole('button', { name: 'Details' }));
    expect(banner).toHaveTextContent('Version 1.2.0 is available from the configured update source.');
    await user.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(app.get().updateBanner).toBeNull();
    expect(app.get().updateUrl).toBeNull();
    expect(screen.queryByRole('region', { name: 'Update' })).toBeNull();
    act(() => app.set({ updateBanner: '1.3.0', updateUrl: '' }));
    expect(screen.getByRole('region', { name: 'Update' })).toHaveTextContent('Version 1.3.0 is available');
    expect(screen.queryByRole('button', { name: 'Details' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Dismiss update' }));
    expect(app.get().updateBanner).toBeNull();
  });
});

describe('tabs and footer', () => {
  it('read the tab figures again on every click, the shown tab included', async () => {
    const { core, user } = await renderFrame();
    const before = core.callsOf('get_burn_summaries').length;
    await user.click(screen.getByRole('tab', { name: 'Work' }));
    await vi.waitFor(() => expect(core.callsOf('get_burn_summaries')).toHaveLength(before + 1));
    await user.click(screen.getByRole('tab', { name: 'Billing' }));
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByRole('button', { name: 'Switch to Work to add usage rows' })).toBeDisabled();
  });

  it('opens the version history from the footer and tags only the running version', async () => {
    const changelog = [
      { version: '0.2.0', date: '2026-06-01', summary: 'Client tabs.' },
      { version: '0.1.0', date: 'May 2026', summary: 'First release.' },
    ];
    const { app, user } = await renderFrame({ changelog, version: '0.1.0' });
    await user.click(screen.getByTitle('View version history'));
    const entries = screen.getAllByTestId('version-entry');
    expect(entries.map((e) => e.textContent)).toEqual(['v0.2.02026-06-01Client tabs.', 'v0.1.0currentMay 2026First release.']);
    // Each entry stands beside a 2 px gray-100 rule, 16 px away from it.
    for (const entry of entries) expect(entry).toHaveClass('border-l-2', 'border-gray-100', 'pl-4');
    // Escape closes it as "×" does.
    await user.keyboard('{Escape}');
    expect(app.get().showVersionLog).toBe(false);
    await user.click(screen.getByTitle('View version history'));
    await user.click(screen.getByRole('button', { name: 'Close dialog' }));
    expect(app.get().showVersionLog).toBe(false);
    act(() => app.set({ appVersion: '9.9.9', showVersionLog: true }));
    expect(screen.queryByText('current')).toBeNull();
    act(() => app.set({ changelog: [] }));
    expect(screen.getByText('No version history is available yet.')).toBeInTheDocument();
  });
});

describe('dialogs with a form', () => {
  interface Case {
    dialog: string;
    open: (app: AppState) => void;
    field: string;
    close: string;
    shown: (app: AppState) => boolean;
  }
  const cases: Case[] = [
    { dialog: 'Clients & Retainers', open: (a) => a.actions.setShowClients(true), field: 'Client name', close: 'Close dialog', shown: (a) => a.get().showClients },
    { dialog: 'Settings', open: (a) => a.actions.setShowSettings(true), field: 'Consultant name', close: 'Close dialog', shown: (a) => a.get().showSettings },
    { dialog: 'Setup assistant', open: (a) => a.actions.setShowOnboarding(true), field: 'Consultant address', close: 'Close setup assistant', shown: (a) => a.get().showOnboarding },
  ];
  for (const c of cases) {
    it(`ask before "×" or the backdrop of ${c.dialog} drops typed changes, as Escape does, and close at once with nothing typed`, async () => {
      const { app, core, user } = await renderFrame();
      for (const how of ['×', 'backdrop']) {
        const closeIt = async () => {
          const dialog = screen.getByRole('dialog', { name: c.dialog });
          if (how === '×') await user.click(within(dialog).getByRole('button', { name: c.close }));
          else await user.click(dialog.parentElement!);
        };
        act(() => c.open(app));
        await closeIt();
        expect(c.shown(app), `${how}, nothing typed`).toBe(false);

        act(() => c.open(app));
        await user.type(within(screen.getByRole('dialog', { name: c.dialog })).getByLabelText(c.field), 'Typed');
        await closeIt();
        const question = screen.getByRole('dialog', { name: 'Discard unsaved changes?' });
        await user.click(within(question).getByRole('button', { name: 'Keep editing' }));
        expect(c.shown(app), `${how}, kept`).toBe(true);
        expect(within(screen.getByRole('dialog', { name: c.dialog })).getByLabelText<HTMLInputElement>(c.field).value, how).toMatch(/Typed$/);
        await closeIt();
        await user.click(within(screen.getByRole('dialog', { name: 'Discard unsaved changes?' })).getByRole('button', { name: 'Discard changes' }));
        expect(c.shown(app), `${how}, discarded`).toBe(false);
      }
      expect(core.callsOf('save_client')).toEqual([]);
      expect(core.callsOf('save_config')).toEqual([]);
    });
  }
});

describe('unsaved-changes dialog', () => {
  it('offers only the clear answer for clearing the week, and Escape cancels as "Cancel" does', async () => {
    const { app, core, user } = await renderFrame();
    act(() => app.actions.clearCurrentWeek());
    const dialog = screen.getByRole('dialog', { name: 'Clear this week?' });
    expect(dialog).toHaveTextContent('This will permanently clear all hours for the current week.');
    expect([...dialog.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Cancel', 'Clear week']);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(app.get()).toMatchObject({ status: 'Navigation cancelled. Unsaved changes remain.', pendingDiscardAction: null });
    expect(app.get().rows).toHaveLength(1);
    expect(core.callsOf('save_week_rows')).toEqual([]);
    act(() => app.actions.clearCurrentWeek());
    await user.click(screen.getByRole('button', { name: 'Clear week' }));
    await vi.waitFor(() => expect(app.get().rows).toEqual([]));
    expect(core.callsOf('save_week_rows').at(-1)).toEqual({ weekStart: '2026-05-18', rows: [] });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('saves and moves on with "Save and Go to next week", and keeps the rows on Cancel', async () => {
    const { app, core, user } = await renderFrame({ config: defaultConfig({ autoSave: false }) });
    await user.click(document.querySelector<HTMLElement>('[data-grid-cell="0-3"]')!);
    await user.keyboard('2');
    await user.click(screen.getByRole('button', { name: 'Next week' }));
    const dialog = await screen.findByRole('dialog', { name: 'Change week?' });
    expect(dialog).toHaveTextContent('Unsaved grid changes are only in this app window until saved.');
    expect([...dialog.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Cancel', 'Discard', 'Save and Go to next week']);
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(app.get().weekStart).toBe('2026-05-18');
    expect(app.get().rows[0].days[0]).toBe('2');

    await user.click(screen.getByRole('button', { name: 'Next week' }));
    await user.click(await screen.findByRole('button', { name: 'Save and Go to next week' }));
    await vi.waitFor(() => expect(app.get().weekStart).toBe('2026-05-25'));
    expect(core.callsOf('save_week_rows')[0]).toMatchObject({ weekStart: '2026-05-18' });
    expect((core.callsOf('save_week_rows')[0].rows as { days: string[] }[])[0].days[0]).toBe('2');
  });
});

describe('StatusLine', () => {
  it('colours the text and the dot by the status colour', () => {
    const cases = [
      ['green', 'text-green-700', 'bg-green-500'],
      ['red', 'text-red-600', 'bg-red-500'],
      ['yellow', 'text-amber-700', 'bg-amber-500'],
      ['gray', 'text-zinc-500', 'bg-zinc-400'],
      ['purple', 'text-zinc-500', 'bg-zinc-400'],
    ];
    for (const [color, text, dot] of cases) {
      const { unmount } = render(<StatusLine status="Ready" color={color} />);
      const line = screen.getByRole('status');
      expect(line, color).toHaveClass(text);
      expect(line.querySelector('[aria-hidden]'), color).toHaveClass(dot);
      unmount();
    }
  });
});

describe('page start', () => {
  it('cancels every context menu, in text fields too', () => {
    suppressContextMenu(document);
    document.body.innerHTML = '<input id="field" /><div id="area"></div>';
    for (const id of ['field', 'area']) {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById(id)!.dispatchEvent(event);
      expect(event.defaultPrevented, id).toBe(true);
    }
  });
});
