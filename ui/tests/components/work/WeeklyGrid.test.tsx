import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WeeklyGrid } from '../../../src/components/work/WeeklyGrid';
import type { Client, RowData } from '../../../src/lib/types';
import type { AppFields } from '../../../src/state/fields';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider } from '../../../src/state/react';
import { allActiveProjectsTakenText } from '../../../src/state/weekEditing';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../../support/fakeCore';

const week = '2026-05-18';
const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['Build', 'Run'] });
const beta = makeClient({ id: 'c2', name: 'Beta', projects: ['General'] });
const gone = makeClient({ id: 'c3', name: 'Gone', projects: ['Old'], active: false });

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

/** The real container, started against the fake core with these rows and clients, then the grid. */
async function renderGrid(rows: RowData[], clients: Client[], prefs: Partial<AppFields> = {}) {
  const core = new FakeCore({ config: defaultConfig(prefs), clients, weeks: { [week]: rows } }).install();
  const app: AppState = createAppState();
  started.push(app);
  await app.actions.init();
  act(() => app.set(prefs));
  render(
    <AppStateProvider value={app}>
      <WeeklyGrid />
    </AppStateProvider>,
  );
  return { app, core, user: userEvent.setup({ delay: null }) };
}

const cell = (address: string) => document.querySelector<HTMLElement>(`[data-grid-cell="${address}"]`)!;
const focused = () => document.activeElement?.getAttribute('data-grid-cell');
const optionTexts = (el: HTMLElement) => [...el.querySelectorAll('option')].map((o) => [o.textContent, o.disabled]);

describe('weekly grid keyboard', () => {
  it('adds a row at the end on Enter from the last day cell of a row that is not the last, and none on Tab', async () => {
    const { app, user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: 'c2', clientName: 'Beta', project: 'General' })],
      [acme, beta],
    );
    cell('0-9').focus();
    await user.tab();
    expect(document.activeElement).toHaveAttribute('title', 'Remove row');
    expect(app.get().rows).toHaveLength(2);
    cell('0-9').focus();
    await user.keyboard('{Enter}');
    await vi.waitFor(() => expect(focused()).toBe('1-0'));
    const rows = app.get().rows;
    expect(rows).toHaveLength(3);
    expect(rows[1].clientId).toBe('c2');
    expect(rows[2]).toEqual(makeRow({ clientId: '', clientName: '', project: '' }));
  });

  it('adds no row from the last day cell while "+ Add row" is disabled, and says why', async () => {
    const { app, user } = await renderGrid([makeRow({ clientId: 'c2', clientName: 'Beta', project: 'General' })], [beta]);
    expect(screen.getByText('+ Add row')).toBeDisabled();
    expect(screen.getByText('+ Add row')).toHaveAttribute('title', 'All active client projects are already on this week');
    cell('0-9').focus();
    await user.keyboard('{Enter}');
    expect(app.get()).toMatchObject({ status: allActiveProjectsTakenText, statusColor: 'yellow' });
    expect(app.get().rows).toHaveLength(1);
    expect(focused()).toBe('0-9');
  });

  it('puts the focus on the client chooser of the row "+ Add row" adds, from Enter as from a click', async () => {
    const { app, user } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build' })], [acme, beta]);
    const add = screen.getByRole('button', { name: '+ Add row' });
    add.focus();
    await user.keyboard('{Enter}');
    await vi.waitFor(() => expect(focused()).toBe('1-0'));
    await user.click(add);
    await vi.waitFor(() => expect(focused()).toBe('2-0'));
    expect(app.get().rows).toHaveLength(3);
  });

  it("puts the focus on the first cell of the row shown in a removed row's place, else of the last shown row, never on a remove button", async () => {
    const rows = [
      makeRow({ clientId: 'c1', project: 'Build' }),
      makeRow({ clientId: 'c2', clientName: 'Beta', project: 'General' }),
      makeRow({ clientId: 'c1', project: 'Run' }),
    ];
    interface Case {
      name: string;
      prefs: Partial<AppFields>;
      /** The row removed, by its place among the rows shown. */
      remove: number;
      /** The week's rows left, by project, and the address of the cell that takes the focus. */
      left: string[];
      focus: string;
    }
    const cases: Case[] = [
      { name: 'a middle row', prefs: {}, remove: 1, left: ['Build', 'Run'], focus: '1-0' },
      { name: 'the last row', prefs: {}, remove: 2, left: ['Build', 'General'], focus: '1-0' },
      // Beta's row, hidden by the tabs, is passed over.
      { name: 'a row before a hidden one', prefs: { clientTabs: true, activeClientId: 'c1' }, remove: 0, left: ['General', 'Run'], focus: '1-0' },
    ];
    const removeButtons = () => screen.getAllByRole('button', { name: 'Remove row' });
    for (const c of cases) {
      const { app, user } = await renderGrid(rows, [acme, beta], c.prefs);
      removeButtons()[c.remove].focus();
      await user.keyboard('{Enter}');
      expect(app.get().rows.map((r) => r.project), c.name).toEqual(c.left);
      await vi.waitFor(() => expect(focused(), c.name).toBe(c.focus));
      cleanup();
    }
  });

  it('moves between addressed cells and stays where no cell can take the focus', async () => {
    const { user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: 'c1', project: 'Run' }), makeRow({ clientId: '', clientName: '', project: '' })],
      [acme, beta],
      { notesWrap: true },
    );
    const cases: { from: string; keys: string; to: string | null }[] = [
      // Tab and Shift+Tab are the browser's: the next control in reading order, the remove
      // button included, and past the empty row's disabled project choice.
      { from: '0-0', keys: '{Tab}', to: '0-1' },
      { from: '0-9', keys: '{Tab}', to: null },
      { from: '1-0', keys: '{Shift>}{Tab}{/Shift}', to: null },
      { from: '2-0', keys: '{Tab}', to: '2-2' },
      { from: '2-2', keys: '{Shift>}{Tab}{/Shift}', to: '2-0' },
      { from: '0-0', keys: '{ArrowDown}', to: '0-0' },
      { from: '0-1', keys: '{ArrowUp}', to: '0-1' },
      { from: '0-2', keys: '{ArrowDown}', to: '1-2' },
      { from: '1-2', keys: '{ArrowUp}', to: '0-2' },
      { from: '0-2', keys: '{ArrowUp}', to: '0-2' },
      { from: '0-2', keys: '{Enter}', to: '0-3' },
      { from: '0-2', keys: '{ArrowRight}', to: '0-2' },
      { from: '0-3', keys: '{ArrowRight}', to: '0-4' },
      { from: '0-3', keys: '{ArrowLeft}', to: '0-2' },
      { from: '0-5', keys: '{Shift>}{Enter}{/Shift}', to: '0-6' },
      { from: '1-4', keys: '{ArrowDown}', to: '2-4' },
      { from: '2-4', keys: '{ArrowDown}', to: '2-4' },
    ];
    for (const c of cases) {
      cell(c.from).focus();
      await user.keyboard(c.keys);
      // null: the row's remove button, which has no address.
      expect(focused() ?? null, `${c.keys} from ${c.from}`).toBe(c.to);
      if (c.to === null) expect(document.activeElement).toHaveAttribute('title', 'Remove row');
    }
    // Enter in the notes text area moves on instead of breaking the line.
    expect(cell('0-2')).toHaveValue('');
    // WebKitGTK sends Shift+Tab as an "Unidentified" key with the code "Tab": the grid leaves it
    // to the browser as well.
    cell('1-0').focus();
    const shiftTab = new KeyboardEvent('keydown', { key: 'Unidentified', code: 'Tab', shiftKey: true, bubbles: true, cancelable: true });
    act(() => void cell('1-0').dispatchEvent(shiftTab));
    expect(shiftTab.defaultPrevented).toBe(false);
  });

  it('selects the text of a cell entered by a key, not of one pressed with the pointer, and F2 goes to its end', async () => {
    const { user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build', notes: 'Sprint', days: ['3.75', '2', '', '', '', '', ''] })],
      [acme],
    );
    const selection = (address: string) => {
      const el = cell(address) as HTMLInputElement;
      return [el.selectionStart, el.selectionEnd];
    };
    cell('0-2').focus();
    expect(selection('0-2')).toEqual([0, 6]);
    await user.keyboard('{Enter}');
    expect(focused()).toBe('0-3');
    expect(selection('0-3')).toEqual([0, 4]);
    await user.keyboard('{F2}');
    expect(selection('0-3')).toEqual([4, 4]);
    await user.keyboard('{ArrowRight}');
    expect(selection('0-4')).toEqual([0, 1]);
    // A press of the pointer leaves the caret where the browser puts it.
    await user.pointer({ keys: '[MouseLeft]', target: cell('0-3'), offset: 1 });
    expect(focused()).toBe('0-3');
    expect(selection('0-3')).toEqual([1, 1]);
  });

  it('leaves keys with Ctrl, Alt or Meta to the rest of the page', async () => {
    await renderGrid([makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: 'c1', project: 'Run' })], [acme]);
    for (const modifier of ['ctrlKey', 'altKey', 'metaKey']) {
      cell('0-3').focus();
      const event = new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true, [modifier]: true });
      let reachedWindow = false;
      const spy = () => (reachedWindow = true);
      window.addEventListener('keydown', spy);
      act(() => void cell('0-3').dispatchEvent(event));
      window.removeEventListener('keydown', spy);
      expect(event.defaultPrevented, modifier).toBe(false);
      expect(reachedWindow, modifier).toBe(true);
      expect(focused(), modifier).toBe('0-3');
    }
  });

  it('skips rows hidden by client tabs by their address, not by their place on screen', async () => {
    const { user } = await renderGrid(
      [
        makeRow({ clientId: 'c1', project: 'Build' }),
        makeRow({ clientId: 'c3', clientName: 'Gone', project: 'Old', days: ['5h', '', '', '', '', '', ''] }),
        makeRow({ clientId: 'c1', project: 'Run', days: ['1h', '', '', '', '', '', ''] }),
      ],
      [acme, beta, gone],
      { clientTabs: true, activeClientId: 'nobody' },
    );
    // The first active client is selected when the chosen id names none.
    expect(screen.getByRole('tab', { name: 'Acme' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getAllByTestId('week-row')).toHaveLength(2);
    expect(cell('1-0')).toBeNull();
    cell('0-3').focus();
    await user.keyboard('{ArrowDown}');
    expect(focused()).toBe('0-3');
    // Totals cover the visible rows only.
    expect(screen.getByTestId('week-total')).toHaveTextContent('1h');
  });
});

describe('weekly grid choosers', () => {
  it('offers each client project once on the week and marks a client whose projects are all used', async () => {
    await renderGrid(
      [
        makeRow({ clientId: 'c1', project: 'Build' }),
        makeRow({ clientId: 'c1', project: 'Run' }),
        makeRow({ clientId: '', clientName: '', project: '' }),
        makeRow({ clientId: 'c3', clientName: 'Gone', project: 'Old' }),
      ],
      [acme, beta, gone],
    );
    expect(optionTexts(cell('0-1'))).toEqual([['Build', false]]);
    expect(optionTexts(cell('1-1'))).toEqual([['Run', false]]);
    expect(optionTexts(cell('0-0'))).toEqual([
      ['Choose client...', false],
      ['Acme', false],
      ['Beta', false],
    ]);
    expect(optionTexts(cell('2-0'))).toEqual([
      ['Choose client...', false],
      ['Acme - all projects already on this week', true],
      ['Beta', false],
    ]);
    expect(cell('2-1')).toBeDisabled();
    expect(cell('2-1')).toHaveDisplayValue('Choose a client first');
    // An inactive client's row: its chooser falls back, its project is still found among all clients.
    expect(cell('3-0')).toHaveValue('');
    expect(optionTexts(cell('3-1'))).toEqual([['Old', false]]);
  });

  it('sends the choice of another client and project to the row actions', async () => {
    const { app, user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: '', clientName: '', project: '' })],
      [acme, beta],
    );
    await user.selectOptions(cell('1-0'), 'Acme');
    expect(app.get().rows[1]).toMatchObject({ clientId: 'c1', clientName: 'Acme', project: 'Run' });
    await user.selectOptions(cell('0-0'), 'Beta');
    expect(app.get().rows[0]).toMatchObject({ clientId: 'c2', project: 'General' });
    await user.selectOptions(cell('1-1'), 'Build');
    expect(app.get().rows[1].project).toBe('Build');
    await user.click(within(screen.getAllByTestId('week-row')[0]).getByTitle('Remove row'));
    expect(app.get().rows).toHaveLength(1);
  });
});

describe('weekly grid rows as the week changes', () => {
  it('offers another row fewer projects once a row takes one, and stops offering a client whose projects are used', async () => {
    const { user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: '', clientName: '', project: '' })],
      [acme, beta],
    );
    expect(optionTexts(cell('0-1'))).toEqual([
      ['Build', false],
      ['Run', false],
    ]);
    await user.selectOptions(cell('1-0'), 'Acme');
    expect(optionTexts(cell('0-1'))).toEqual([['Build', false]]);
    await user.selectOptions(cell('1-0'), '');
    expect(optionTexts(cell('0-1'))).toEqual([
      ['Build', false],
      ['Run', false],
    ]);
  });

  it('sends the edits of a row that took a removed row\'s place to that row', async () => {
    const { app, user } = await renderGrid(
      [
        makeRow({ clientId: 'c1', project: 'Build', days: ['1', '', '', '', '', '', ''] }),
        makeRow({ clientId: 'c2', clientName: 'Beta', project: 'General', days: ['2', '', '', '', '', '', ''] }),
      ],
      [acme, beta],
    );
    await user.click(within(screen.getAllByTestId('week-row')[0]).getByTitle('Remove row'));
    expect(cell('0-3')).toHaveValue('2');
    await user.click(cell('0-4'));
    await user.keyboard('3');
    expect(app.get().rows).toEqual([
      makeRow({ clientId: 'c2', clientName: 'Beta', project: 'General', days: ['2', '3', '', '', '', '', ''] }),
    ]);
    expect(screen.getByTestId('row-total')).toHaveTextContent('5h');
    expect(screen.getByTestId('week-total')).toHaveTextContent('5h');
  });
});

describe('weekly grid hour cells', () => {
  it('sends every keystroke, then the tidied text on leaving; one undo step brings back the typed text', async () => {
    const { app, user } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build' })], [acme], { autoSave: false });
    const updateDay = vi.spyOn(app.actions, 'updateDay');
    await user.click(cell('0-3'));
    await user.keyboard('90m');
    await user.tab();
    expect(updateDay.mock.calls).toEqual([
      [0, 0, '9'],
      [0, 0, '90'],
      [0, 0, '90m'],
      [0, 0, '1h 30m'],
    ]);
    expect(focused()).toBe('0-4');
    expect(cell('0-3')).toHaveValue('1h 30m');
    expect(screen.getByTestId('row-total')).toHaveTextContent('1h 30m');
    expect(screen.getAllByTestId('day-total')[0]).toHaveTextContent('1h 30m');
    act(() => app.actions.undo());
    expect(cell('0-3')).toHaveValue('90m');
  });

  it('keeps what is typed on screen and gives the row the form the core reads', async () => {
    const { app, user } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build' })], [acme], { autoSave: false });
    // What is typed, what the row holds meanwhile, and what the cell shows and holds once left.
    const cases: [string, string, string][] = [
      ['0:15', '15m', '15m'],
      ['1:30h', '1h 30m', '1h 30m'],
      ['1,5', '1.5', '1.5'],
      ['2H', '2h', '2h'],
      ['1h 30', '1h 30m', '1h 30m'],
    ];
    for (const [day, [typed, held, left]] of cases.entries()) {
      const input = cell(`0-${day + 3}`);
      await user.click(input);
      await user.keyboard(typed);
      expect(input, typed).toHaveValue(typed);
      expect(app.get().rows[0].days[day], typed).toBe(held);
      expect(input, typed).not.toHaveAttribute('aria-invalid');
      await user.tab();
      expect(input, typed).toHaveValue(left);
      expect(app.get().rows[0].days[day], typed).toBe(left);
    }
    expect(screen.getByTestId('row-total')).toHaveTextContent('6h 45m');
  });

  it('changes nothing in a cell it only passes through, whatever its spelling', async () => {
    const { app, user } = await renderGrid(
      [makeRow({ clientId: 'c1', project: 'Build', days: ['90m', '1h30m', '-2', '', '', '', ''] })],
      [acme],
      { autoSave: false },
    );
    await user.click(cell('0-3'));
    await user.tab();
    await user.tab();
    await user.tab();
    expect(app.get().rows[0].days.slice(0, 3)).toEqual(['90m', '1h30m', '-2']);
    expect([app.get().undoStack, app.get().hasUnsavedChanges]).toEqual([[], false]);
    expect(cell('0-5')).toHaveAccessibleDescription('-2 is not hours');
  });

  it('keeps every character where it was typed, and marks a text that is not hours with its reason', async () => {
    const { app, user } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build', days: ['2h', '', '', '', '', '', ''] })], [acme]);
    const input = cell('0-4') as HTMLInputElement;
    await user.click(input);
    await user.keyboard('15');
    input.setSelectionRange(1, 1);
    await user.keyboard('x');
    expect(input).toHaveValue('1x5');
    expect(input.selectionStart).toBe(2);
    expect(input).toHaveAttribute('aria-invalid', 'true');
    expect(input).toHaveAccessibleDescription('1x5 is not hours');

    // "25" may still become "25m" while the cell is typed in; once left it is marked.
    const monday = cell('0-3');
    await user.clear(monday);
    await user.keyboard('25');
    expect(monday).not.toHaveAttribute('aria-invalid');
    await user.tab();
    expect(monday).toHaveValue('25');
    expect(monday).toHaveAttribute('aria-invalid', 'true');
    expect(monday).toHaveAccessibleDescription('A day holds at most 24 hours');
    expect(screen.getByText('A day holds at most 24 hours')).toBeVisible();
    expect(app.get().rows[0].days.slice(0, 2)).toEqual(['25', '1x5']);
    // Neither counts; the week is unsaved until they are mended.
    expect(screen.getByTestId('row-total')).toHaveTextContent(/^$/);
    expect(app.get().hasUnsavedChanges).toBe(true);

    // Entered again, it keeps its mark and reason until it is typed into.
    await user.click(monday);
    expect(monday).toHaveAccessibleDescription('A day holds at most 24 hours');
    await user.clear(monday);
    await user.keyboard('-2');
    expect(monday).toHaveAccessibleDescription('-2 is not hours');
    await user.clear(monday);
    await user.keyboard('2.5');
    await user.tab();
    expect(monday).not.toHaveAttribute('aria-invalid');
    expect(monday).not.toHaveAttribute('aria-describedby');
    expect(screen.getByTestId('row-total')).toHaveTextContent('2h 30m');
  });
});

describe('weekly grid views', () => {
  it('shows the empty texts without a foot row', async () => {
    await renderGrid([], [acme]);
    expect(screen.getByText('No usage rows yet. Add a row or copy last week.')).toBeInTheDocument();
    expect(screen.queryByText('Daily Total')).toBeNull();
  });

  it('names the selected client when its tab has no rows', async () => {
    const { user, app } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build' })], [acme, beta], { clientTabs: true, activeClientId: 'c1' });
    await user.click(screen.getByRole('tab', { name: 'Beta' }));
    expect(app.get().activeClientId).toBe('c2');
    expect(screen.getByText('No usage rows for Beta this week.')).toBeInTheDocument();
    expect(screen.getByText('+ Add row')).toHaveAttribute('title', 'Add usage row');
    await user.click(screen.getByText('+ Add row'));
    expect(app.get().rows[1]).toMatchObject({ clientId: 'c2', project: 'General' });
  });

  it('replaces the whole grid while the week is read', async () => {
    const { app } = await renderGrid([makeRow()], [acme]);
    act(() => app.set({ isLoading: true }));
    expect(screen.getByText('Loading usage...')).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('keeps the totals in small text and the remove button a large "×" in both layouts', async () => {
    const { app } = await renderGrid([makeRow({ clientId: 'c1', project: 'Build', days: ['2', '', '', '', '', '', ''] })], [acme]);
    for (const compactView of [false, true]) {
      act(() => app.set({ compactView }));
      // Set widths below a window 1280 px wide in both views; from there only the compact view keeps them.
      expect(screen.getByRole('table'), String(compactView)).toHaveClass('table-fixed');
      expect(screen.getByRole('table').classList.contains('xl:table-auto'), String(compactView)).toBe(!compactView);
      expect(screen.getByTestId('foot-row'), String(compactView)).toHaveClass('xl:text-sm');
      expect(screen.getByTestId('foot-row'), String(compactView)).not.toHaveClass('text-xs');
      const remove = screen.getByTitle('Remove row');
      expect(remove).toHaveTextContent('×');
      expect(remove).toHaveClass('text-lg', 'text-zinc-300', 'hover:text-red-500');
    }
  });

  it('shades the weekend columns by the weekday of each date', async () => {
    await renderGrid([makeRow()], [acme], { dateFormat: 'us' } as Partial<AppFields>);
    const headings = screen.getAllByRole('columnheader').slice(3, 10);
    expect(headings.map((h) => h.classList.contains('bg-zinc-100'))).toEqual([false, false, false, false, false, true, true]);
    expect(headings[0]).toHaveTextContent('MonMay 18');
  });
});
