import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HeaderBar } from '../../../src/components/frame/HeaderBar';
import type { Client, RowData } from '../../../src/lib/types';
import { createAppState, type AppState } from '../../../src/state/appState';
import type { AppFields } from '../../../src/state/fields';
import { AppStateProvider } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../../support/fakeCore';
import { shownLater } from '../../support/frames';

const week = '2026-05-18';
const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['Build'] });
const beta = makeClient({ id: 'c2', name: 'Beta', projects: ['General'] });

// Each case starts the whole container against the fake core; a busy machine needs the room.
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

async function renderBar(rows: RowData[], clients: Client[], fields: Partial<AppFields> = {}) {
  const core = new FakeCore({ config: defaultConfig(), clients, weeks: { [week]: rows } }).install();
  const app = createAppState();
  started.push(app);
  await app.actions.init();
  act(() => app.set(fields));
  render(
    <AppStateProvider value={app}>
      <HeaderBar />
      <div data-testid="outside">outside</div>
    </AppStateProvider>,
  );
  return { app, core, user: userEvent.setup({ delay: null }) };
}

const button = (name: string) => screen.getByRole('button', { name });

describe('header bar', () => {
  it('titles and enables "Add" by the first rule that applies', async () => {
    const cases: { name: string; rows: RowData[]; clients: Client[]; fields: Partial<AppFields>; title: string; enabled: boolean }[] = [
      { name: 'billing', rows: [], clients: [acme], fields: { activeTab: 'billing' }, title: 'Switch to Work to add usage rows', enabled: false },
      { name: 'tabs, free', rows: [], clients: [acme, beta], fields: { clientTabs: true, activeClientId: 'c2' }, title: 'Add row for Beta', enabled: true },
      { name: 'tabs, unknown id', rows: [], clients: [acme, beta], fields: { clientTabs: true, activeClientId: 'zz' }, title: 'Add row for Acme', enabled: true },
      { name: 'tabs, all used', rows: [makeRow({ clientId: 'c1', project: 'Build' })], clients: [acme], fields: { clientTabs: true }, title: 'All projects for Acme are already on this week', enabled: false },
      { name: 'tabs, no active client', rows: [], clients: [{ ...acme, active: false }], fields: { clientTabs: true }, title: 'No active client selected', enabled: true },
      { name: 'all clients, free', rows: [makeRow({ clientId: 'c1', project: 'Build' })], clients: [acme, beta], fields: {}, title: 'Add usage row', enabled: true },
      { name: 'no clients', rows: [], clients: [], fields: {}, title: 'All active client projects are already on this week', enabled: false },
      { name: 'loading', rows: [], clients: [acme], fields: { isLoading: true }, title: 'Add usage row', enabled: false },
    ];
    for (const c of cases) {
      await renderBar(c.rows, c.clients, c.fields);
      const add = screen.getByTitle(c.title);
      expect(add, c.name).toHaveTextContent('Add');
      // Its accessible name holds the label it shows: the title where that says "add", else "Add"
      // itself, described by the title.
      if (/add/i.test(c.title)) {
        expect(add, c.name).toHaveAccessibleName(c.title);
      } else {
        expect(add, c.name).toHaveAccessibleName('Add');
        expect(add, c.name).toHaveAccessibleDescription(c.title);
      }
      expect(add.hasAttribute('disabled'), c.name).toBe(!c.enabled);
      cleanup();
    }
  });

  it('adds a row for the client the tabs select, or an empty row without an active client', async () => {
    const { app, user } = await renderBar([], [acme, beta], { clientTabs: true, activeClientId: 'zz' });
    await user.click(button('Add row for Acme'));
    expect(app.get().rows).toEqual([makeRow({ clientId: 'c1', clientName: 'Acme', project: 'Build' })]);
    act(() => app.set({ clients: [] }));
    await user.click(screen.getByTitle('No active client selected'));
    expect(app.get().rows[1]).toEqual(makeRow({ clientId: '', clientName: '', project: '' }));
  });

  it('disables the week buttons on Billing and keeps Save and Tools working', async () => {
    const { app, core, user } = await renderBar([makeRow({ clientId: 'c1', project: 'Build' })], [acme], { activeTab: 'billing', autoSave: false });
    const billingTitle = 'Week navigation is disabled in Billing';
    expect(screen.getAllByTitle(billingTitle).map((b) => [b.textContent, b.hasAttribute('disabled')])).toEqual([
      ['‹', true],
      ['›', true],
      ['Today', true],
    ]);
    // "Today" is named by its label and described by its title.
    expect(screen.getByRole('button', { name: 'Today' })).toHaveAccessibleDescription(billingTitle);
    expect(screen.getByTestId('week-label')).toHaveClass('text-white/50');
    act(() => app.actions.updateNotes(0, 'design'));
    await shownLater();
    const save = button('Save current week');
    expect(save).toHaveAttribute('data-look', 'attention');
    await user.click(save);
    await vi.waitFor(() => expect(core.callsOf('save_week_rows').at(-1)).toMatchObject({ weekStart: week, rows: [{ notes: 'design' }] }));
    await user.click(screen.getByRole('button', { name: 'Tools' }));
    expect(screen.getByRole('menu')).toBeInTheDocument();
  });

  it('gives Save the attention look only while changes wait without autosave', async () => {
    const cases: { fields: Partial<AppFields>; look: string; disabled: boolean }[] = [
      { fields: { hasUnsavedChanges: true, autoSave: false }, look: 'attention', disabled: false },
      { fields: { hasUnsavedChanges: true, autoSave: true }, look: 'plain', disabled: false },
      { fields: { hasUnsavedChanges: false, autoSave: false }, look: 'plain', disabled: true },
      { fields: { hasUnsavedChanges: true, autoSave: false, isLoading: true }, look: 'attention', disabled: true },
    ];
    const { app } = await renderBar([], [acme]);
    for (const c of cases) {
      act(() => app.set(c.fields));
      await shownLater();
      const save = button('Save current week');
      expect(save.getAttribute('data-look'), JSON.stringify(c.fields)).toBe(c.look);
      expect(save.hasAttribute('disabled'), JSON.stringify(c.fields)).toBe(c.disabled);
    }
  });

  it('shows the trimmed consultant name, or the product name alone', async () => {
    const { app } = await renderBar([], []);
    expect(screen.getByTestId('consultant-name')).toHaveTextContent('Ada Consulting');
    act(() => app.set({ config: defaultConfig({ consultantName: '   ' }) }));
    expect(screen.queryByTestId('consultant-name')).toBeNull();
    expect(screen.getByAltText('Tallyvane')).toBeInTheDocument();
  });
});

describe('tools menu', () => {
  it('counts the stacks and the clients and closes on Escape and on a click outside', async () => {
    const { app, user } = await renderBar([], [acme, { ...beta, active: false }]);
    act(() => app.set({ undoStack: [[], [], []], redoStack: [] }));
    const tools = screen.getByRole('button', { name: 'Tools' });
    await user.click(tools);
    expect(tools).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByRole('menuitem', { name: 'Undo (3)' })).toBeEnabled();
    expect(screen.getByRole('menuitem', { name: 'Redo' })).toBeDisabled();
    expect(screen.getByRole('menuitem', { name: 'Clients (2)' })).toBeEnabled();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(tools).toHaveAttribute('aria-expanded', 'false');
    await user.click(tools);
    await user.click(screen.getByTestId('outside'));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('works as a menu from the keyboard: arrows, Home and End between the items that act, Escape and Tab out', async () => {
    const { app, user } = await renderBar([], [acme]);
    act(() => app.set({ undoStack: [[]], redoStack: [] }));
    const tools = screen.getByRole('button', { name: 'Tools' });
    const focusedItem = () => document.activeElement?.textContent;
    tools.focus();
    await user.keyboard('{Enter}');
    expect(focusedItem()).toBe('Autosave on');
    // Redo is disabled: the keys pass it by.
    const walk: [string, string][] = [
      ['{ArrowDown}', 'Undo (1)'],
      ['{ArrowDown}', 'Copy week'],
      ['{ArrowUp}', 'Undo (1)'],
      ['{End}', 'Tabs'],
      ['{ArrowDown}', 'Autosave on'],
      ['{ArrowUp}', 'Tabs'],
      ['{ArrowUp}', 'Wrap notes'],
      ['{Home}', 'Autosave on'],
    ];
    for (const [key, item] of walk) {
      await user.keyboard(key);
      expect(focusedItem(), key).toBe(item);
    }
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(tools);

    // ArrowUp on "Tools" opens on the last item, ArrowDown on the first; Tab leaves the menu closed.
    await user.keyboard('{ArrowUp}');
    expect(focusedItem()).toBe('Tabs');
    await user.keyboard('{Escape}');
    await user.keyboard('{ArrowDown}');
    expect(focusedItem()).toBe('Autosave on');
    await user.tab();
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).not.toBe(tools);
  });

  it('disables the week commands while loading, never the others', async () => {
    const { app, user } = await renderBar([], [acme]);
    act(() => app.set({ undoStack: [[]], redoStack: [[]] }));
    await user.click(screen.getByRole('button', { name: 'Tools' }));
    act(() => app.set({ isLoading: true }));
    const items = screen.getAllByRole('menuitem').map((b) => [b.textContent, b.hasAttribute('disabled')]);
    expect(items).toEqual([
      ['Autosave on', false],
      ['Undo (1)', true],
      ['Redo (1)', true],
      ['Copy week', true],
      ['Clear week', true],
      ['Export CSV', true],
      ['Clients (1)', false],
      ['Settings', false],
      ['Help', false],
    ]);
  });

  it('closes at once on a command, and stays open on a view switch', async () => {
    const { app, core, user } = await renderBar([], [acme]);
    core.hold('copy_last_week');
    await user.click(screen.getByRole('button', { name: 'Tools' }));
    await user.click(screen.getByRole('menuitemcheckbox', { name: 'Tabs' }));
    expect(app.get().clientTabs).toBe(true);
    expect(screen.getByRole('menuitemcheckbox', { name: 'Tabs' })).toHaveAttribute('aria-checked', 'true');
    await user.click(screen.getByRole('menuitem', { name: 'Copy week' }));
    expect(screen.queryByRole('menu')).toBeNull();
    await vi.waitFor(() => expect(core.pending('copy_last_week')).toHaveLength(1));
    await act(() => core.pending('copy_last_week')[0].release());
    await user.click(screen.getByRole('button', { name: 'Tools' }));
    await user.click(screen.getByRole('menuitem', { name: 'Autosave on' }));
    expect(app.get().autoSave).toBe(false);
    await user.click(screen.getByRole('button', { name: 'Tools' }));
    await user.click(screen.getByRole('menuitem', { name: 'Settings' }));
    expect(app.get().showSettings).toBe(true);
  });
});
