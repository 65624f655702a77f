import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppState, type AppState } from '../../src/state/appState';
import type { RowData } from '../../src/lib/types';
import { defaultConfig, FakeCore, makeClient, makeRow, settle } from '../support/fakeCore';

// Wednesday 20 May 2026: the displayed week is A (Monday the 18th), the next one B.
const today = new Date(2026, 4, 20, 9, 0);
const A = '2026-05-18';
const B = '2026-05-25';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(today);
});

afterEach(() => vi.useRealTimers());

/** A row of week `week` whose notes name that week, so a row sent under another key shows. */
const rowOf = (week: string, hours = '', project = 'General') =>
  makeRow({ project, notes: `of ${week}`, days: [hours, '', '', '', '', '', ''] });

interface Setup {
  fake: FakeCore;
  app: AppState;
  statuses: string[];
}

async function start(options: { autoSave?: boolean; weeks?: Record<string, RowData[]> } = {}): Promise<Setup> {
  const fake = new FakeCore({
    config: defaultConfig({ autoSave: options.autoSave ?? true }),
    clients: [makeClient(), makeClient({ id: 'c2', name: 'Beta', projects: ['Build', 'Run'] })],
    weeks: options.weeks ?? { [A]: [rowOf(A, '1')], [B]: [rowOf(B, '5')] },
  }).install();
  const app = createAppState();
  await app.actions.init();
  fake.calls.splice(0);
  const statuses: string[] = [];
  app.subscribe(() => {
    const s = app.get().status;
    if (statuses[statuses.length - 1] !== s) statuses.push(s);
  });
  return { fake, app, statuses };
}

/** The week saves that reached the core, in order: key and the hours of the first day per row. */
function sentSaves(fake: FakeCore): { week: string; rows: string[] }[] {
  return fake.callsOf('save_week_rows').map((a) => ({
    week: a.weekStart as string,
    rows: (a.rows as RowData[]).map((r) => `${r.notes}:${r.days[0]}`),
  }));
}

/** Releases held calls of the command as they come until `done` settles. */
async function releaseUntil(fake: FakeCore, cmd: string, done: Promise<unknown>): Promise<void> {
  let finished = false;
  void done.then(
    () => (finished = true),
    () => (finished = true),
  );
  for (let i = 0; i < 50 && !finished; i++) {
    await settle();
    for (const call of fake.pending(cmd)) await call.release();
  }
  await done;
}

/** Lets time pass in steps, answering every held week save as it comes. */
async function drain(fake: FakeCore, ms = 3000): Promise<void> {
  for (let t = 0; t < ms; t += 100) {
    await vi.advanceTimersByTimeAsync(100);
    for (const call of fake.pending('save_week_rows')) await call.release();
  }
}

const typeDay = (app: AppState, text: string, row = 0) => app.actions.updateDay(row, 0, text);

describe('edit history', () => {
  it('adds no step and no status for an edit that changes nothing', async () => {
    const { app } = await start();
    const before = app.get();
    typeDay(app, '1');
    app.actions.updateNotes(0, `of ${A}`);
    expect(app.get().undoStack).toEqual([]);
    expect(app.get().status).toBe(before.status);
    expect(app.get().rows).toBe(before.rows);
  });

  it('keeps the last 100 states, and a new edit after an undo empties the redo stack', async () => {
    const { app } = await start({ autoSave: false });
    for (let i = 1; i <= 101; i++) typeDay(app, String(i));
    const s = app.get();
    expect(s.undoStack).toHaveLength(100);
    // The oldest state (the loaded "1") dropped; the oldest kept is the state after edit 1.
    expect(s.undoStack[0][0].days[0]).toBe('1');
    expect(s.undoStack[99][0].days[0]).toBe('100');

    app.actions.undo();
    app.actions.undo();
    expect(app.get().rows[0].days[0]).toBe('99');
    expect(app.get().redoStack.map((r) => r[0].days[0])).toEqual(['101', '100']);
    app.actions.redo();
    expect(app.get().rows[0].days[0]).toBe('100');
    expect(app.get().status).toBe('Redo applied. Unsaved changes.');

    typeDay(app, 'x');
    expect(app.get().redoStack).toEqual([]);
    expect(app.get().undoStack).toHaveLength(100);
  });

  it('undo back to the saved rows says so in green and schedules no save', async () => {
    const { app, fake } = await start();
    typeDay(app, '2');
    expect([app.get().status, app.get().statusColor]).toEqual(['Edited. Autosaving...', 'gray']);
    app.actions.undo();
    expect([app.get().status, app.get().statusColor]).toEqual(['Undo applied. No unsaved changes.', 'green']);
    expect(app.get().hasUnsavedChanges).toBe(false);
    await vi.advanceTimersByTimeAsync(1000);
    // The timer of the first edit was pending; its pass saves rows equal to the saved ones.
    expect(sentSaves(fake).every((s) => s.rows.join() === `of ${A}:1`)).toBe(true);
  });

  it('row actions give clients free projects and refuse duplicates in yellow', async () => {
    const { app } = await start({ autoSave: false, weeks: { [A]: [] } });
    const beta = app.get().clients[1];
    app.actions.addRow(beta);
    app.actions.addRow(beta);
    expect(app.get().rows.map((r) => r.project)).toEqual(['Build', 'Run']);
    app.actions.addRow(beta);
    expect([app.get().status, app.get().statusColor]).toEqual([
      'All projects for Beta are already on this week.',
      'yellow',
    ]);
    expect(app.get().rows).toHaveLength(2);

    app.actions.updateProject(1, ' BUILD ');
    expect([app.get().status, app.get().statusColor]).toEqual(['That client/project is already on this week.', 'yellow']);
    expect(app.get().rows[1].project).toBe('Run');

    app.actions.addRow();
    app.actions.updateRowClient(2, 'c1');
    expect(app.get().rows[2]).toMatchObject({ clientId: 'c1', clientName: 'Acme', project: 'General' });
    app.actions.updateRowClient(2, '');
    expect(app.get().rows[2]).toMatchObject({ clientId: '', clientName: '', project: '' });
    app.actions.deleteRow(0);
    expect(app.get().rows.map((r) => r.project)).toEqual(['Run', '']);
    expect(app.get().undoStack).toHaveLength(6);
  });
});

describe('autosave', () => {
  it('saves once, 300 ms after the last of a burst of edits', async () => {
    const { app, fake } = await start();
    for (let i = 0; i < 20; i++) {
      typeDay(app, `${i}h`);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(fake.callsOf('save_week_rows')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(199);
    expect(fake.callsOf('save_week_rows')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(sentSaves(fake)).toEqual([{ week: A, rows: [`of ${A}:19h`] }]);
    expect([app.get().status, app.get().hasUnsavedChanges]).toEqual(['Autosaved.', false]);
    expect(fake.commandNames()).toEqual(
      expect.arrayContaining(['get_burn_summaries', 'get_monthly_invoices', 'get_invoice_months']),
    );
  });

  it('saves again when the rows changed while a save was under way, ending with the rows shown', async () => {
    // Back to the rows saved before, while the save of other rows is under way: those rows are
    // about to be stored, so the rows shown are not saved yet and are saved after them.
    const cases: { name: string; during: (app: AppState) => void; last: string; shown: string }[] = [
      { name: 'an edit', during: (app) => typeDay(app, '3'), last: '3', shown: 'Edited. Autosaving...' },
      {
        name: 'an edit back to the saved text',
        during: (app) => typeDay(app, '1'),
        last: '1',
        shown: 'Edited. Autosaving...',
      },
      {
        name: 'an undo to the saved rows',
        during: (app) => app.actions.undo(),
        last: '1',
        shown: 'Undo applied. Autosaving...',
      },
    ];
    for (const c of cases) {
      const { app, fake } = await start();
      fake.hold('save_week_rows');
      typeDay(app, '2');
      await vi.advanceTimersByTimeAsync(300);
      expect(fake.pending('save_week_rows'), c.name).toHaveLength(1);
      c.during(app);
      expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges], c.name).toEqual([
        c.shown,
        'gray',
        true,
      ]);
      await vi.advanceTimersByTimeAsync(300);
      expect(app.get().status, c.name).not.toBe('Autosaved.');
      await fake.pending('save_week_rows')[0].release();
      expect(app.get().status, c.name).not.toBe('Autosaved.');
      await fake.pending('save_week_rows')[0].release();
      await vi.advanceTimersByTimeAsync(1000);
      expect(sentSaves(fake).map((s) => s.rows[0]), c.name).toEqual([`of ${A}:2`, `of ${A}:${c.last}`]);
      expect(fake.data.weeks[A][0].days[0], c.name).toBe(c.last);
      expect([app.get().status, app.get().hasUnsavedChanges], c.name).toEqual(['Autosaved.', false]);
    }
  });

  it('without autosave, an edit back to the saved rows during a save is unsaved until saved again', async () => {
    const { app, fake } = await start({ autoSave: false });
    fake.hold('save_week_rows');
    typeDay(app, '2');
    const saving = app.actions.saveCurrentWeek();
    await settle();
    expect(fake.pending('save_week_rows')).toHaveLength(1);
    typeDay(app, '1');
    expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges]).toEqual([
      'Edited. Unsaved changes.',
      'yellow',
      true,
    ]);
    await releaseUntil(fake, 'save_week_rows', saving);
    expect(sentSaves(fake).map((s) => s.rows[0])).toEqual([`of ${A}:2`, `of ${A}:1`]);
    expect(fake.data.weeks[A][0].days[0]).toBe('1');
    expect(app.get().hasUnsavedChanges).toBe(false);
    // With no write under way, the same edit back is what it says.
    typeDay(app, '4');
    typeDay(app, '1');
    expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges]).toEqual([
      'Edited. No unsaved changes.',
      'green',
      false,
    ]);
  });

  it('keeps the changed mark with the red text when the save fails, and tries again after the next edit', async () => {
    const { app, fake } = await start();
    fake.fail('save_week_rows', 'disk full');
    typeDay(app, '2');
    await vi.advanceTimersByTimeAsync(300);
    expect([app.get().status, app.get().statusColor]).toEqual(['Autosave failed: disk full', 'red']);
    expect(app.get().hasUnsavedChanges).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.callsOf('save_week_rows')).toHaveLength(1);

    fake.succeed('save_week_rows');
    typeDay(app, '3');
    await vi.advanceTimersByTimeAsync(300);
    expect(fake.data.weeks[A][0].days[0]).toBe('3');
    expect(app.get().hasUnsavedChanges).toBe(false);
  });

  it('never reports rows with hours but no client as saved, and ends its loop until the next edit', async () => {
    const { app, fake } = await start();
    app.actions.addRow();
    app.actions.addRow();
    app.actions.updateDay(1, 2, '2');
    await vi.advanceTimersByTimeAsync(1000);
    // The row without a client and without hours is quiet; the one with hours is named.
    expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges]).toEqual([
      '1 row with hours has no client and was not saved: choose a client.',
      'yellow',
      true,
    ]);
    expect(fake.callsOf('save_week_rows')).toHaveLength(1);
    expect(fake.data.weeks[A]).toHaveLength(1);

    app.actions.updateDay(2, 0, '30m');
    await vi.advanceTimersByTimeAsync(1000);
    expect(app.get().status).toBe('2 rows with hours have no client and were not saved: choose a client.');
    expect(fake.callsOf('save_week_rows')).toHaveLength(2);

    // Before a week change with autosave on, the question stands under that status.
    await app.actions.nextWeek();
    expect(app.get().weekStart).toBe(A);
    expect(app.get().pendingDiscardAction?.title).toBe('Change week?');
    expect(app.get().status).toBe('2 rows with hours have no client and were not saved: choose a client.');
    await app.actions.confirmDiscardAction('save');
    expect([app.get().weekStart, app.get().hasUnsavedChanges]).toEqual([A, true]);

    // Once the hours have a client or are gone, the save is reported again.
    app.actions.updateRowClient(1, 'c2');
    app.actions.updateDay(2, 0, '');
    await vi.advanceTimersByTimeAsync(1000);
    expect([app.get().status, app.get().hasUnsavedChanges]).toEqual(['Autosaved.', false]);
    expect(fake.data.weeks[A].map((r) => r.clientId)).toEqual(['c1', 'c2']);
  });

  it('never saves a day cell that is not hours: it keeps its saved text and the mark until mended or undone', async () => {
    const { app, fake } = await start();
    const held = '1 day cell does not read as hours and was not saved: correct it or undo.';
    typeDay(app, '25');
    await vi.advanceTimersByTimeAsync(300);
    expect(sentSaves(fake)).toEqual([{ week: A, rows: [`of ${A}:1`] }]);
    expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges]).toEqual([held, 'yellow', true]);
    expect(app.get().rows[0].days[0]).toBe('25');

    // Another cell of the row is saved; the cell that is not hours still keeps its saved text.
    app.actions.updateDay(0, 1, '2');
    await vi.advanceTimersByTimeAsync(300);
    expect(fake.data.weeks[A][0].days.slice(0, 2)).toEqual(['1', '2']);
    expect([app.get().status, app.get().hasUnsavedChanges]).toEqual([held, true]);
    expect(fake.callsOf('save_week_rows')).toHaveLength(2);

    // Undone back to the text it was saved with, the week is saved again.
    app.actions.undo();
    app.actions.undo();
    expect(app.get().rows[0].days.slice(0, 2)).toEqual(['1', '']);
    await vi.advanceTimersByTimeAsync(300);
    expect(fake.data.weeks[A][0].days.slice(0, 2)).toEqual(['1', '']);
    expect(app.get().hasUnsavedChanges).toBe(false);
  });

  it('holds "Autosaved." for 2.5 s against edit texts; with autosave off an edit shows at once', async () => {
    const { app, fake } = await start();
    typeDay(app, '2');
    await vi.advanceTimersByTimeAsync(300);
    expect(app.get().status).toBe('Autosaved.');
    fake.hold('save_week_rows');
    await vi.advanceTimersByTimeAsync(1000);
    typeDay(app, '3');
    expect([app.get().status, app.get().hasUnsavedChanges, app.get().rows[0].days[0]]).toEqual([
      'Autosaved.',
      true,
      '3',
    ]);
    await vi.advanceTimersByTimeAsync(2000);
    typeDay(app, '4');
    expect(app.get().status).toBe('Edited. Autosaving...');

    const off = await start({ autoSave: false });
    off.app.actions.saveCurrentWeek();
    await settle();
    expect(off.app.get().status).toBe('Saved 1 row(s).');
    await vi.advanceTimersByTimeAsync(1000);
    typeDay(off.app, '2');
    expect([off.app.get().status, off.app.get().statusColor]).toEqual(['Edited. Unsaved changes.', 'yellow']);
  });

  it('turning autosave on saves unsaved rows; turning it off still lets a pending timer run once', async () => {
    const { app, fake } = await start({ autoSave: false });
    typeDay(app, '2');
    app.actions.setAutoSave(true);
    expect(fake.callsOf('save_ui_prefs')).toEqual([expect.objectContaining({ autoSave: true })]);
    await settle();
    expect(sentSaves(fake)).toEqual([{ week: A, rows: [`of ${A}:2`] }]);
    expect(app.get().status).toBe('Saved 1 row(s).');

    typeDay(app, '3');
    app.actions.setAutoSave(false);
    expect([app.get().status, app.get().statusColor]).toEqual(['Autosave off.', 'yellow']);
    await vi.advanceTimersByTimeAsync(300);
    expect(fake.data.weeks[A][0].days[0]).toBe('3');
  });
});

describe('manual save', () => {
  it('waits for an autosave under way and sends the newest rows after it', async () => {
    const { app, fake } = await start();
    fake.hold('save_week_rows');
    typeDay(app, '2');
    await vi.advanceTimersByTimeAsync(300);
    typeDay(app, '3');
    const saving = app.actions.saveCurrentWeek();
    await settle();
    expect(fake.callsOf('save_week_rows')).toHaveLength(1);
    await releaseUntil(fake, 'save_week_rows', saving);
    await drain(fake);
    const sent = sentSaves(fake).map((s) => s.rows[0]);
    expect(sent.slice(0, 2)).toEqual([`of ${A}:2`, `of ${A}:3`]);
    expect(sent.every((r, i) => i < 2 || r === `of ${A}:3`)).toBe(true);
    expect(fake.data.weeks[A][0].days[0]).toBe('3');
    expect(app.get().hasUnsavedChanges).toBe(false);
  });

  it('does nothing while a week is being read', async () => {
    const { app, fake } = await start();
    fake.hold('get_week_rows');
    const moving = app.actions.nextWeek();
    await settle();
    expect(app.get().isLoading).toBe(true);
    const rows = app.get().rows;
    app.actions.saveCurrentWeek();
    typeDay(app, '9');
    app.actions.addRow();
    app.actions.undo();
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.callsOf('save_week_rows')).toEqual([]);
    expect(app.get().rows).toBe(rows);
    await releaseUntil(fake, 'get_week_rows', moving);
    expect(app.get().rows).toEqual([rowOf(B, '5')]);
  });
});

describe('closing the window', () => {
  it('saves an edit still waiting for its autosave at once, and then lets the window close', async () => {
    const { app, fake } = await start();
    fake.hold('save_week_rows');
    typeDay(app, '2');
    app.actions.updateNotes(0, 'Kickoff');
    const answer = app.actions.beforeClose();
    await releaseUntil(fake, 'save_week_rows', answer);
    expect(await answer).toEqual({ close: true, reason: '' });
    // Sent before its timer would have run, with both edits.
    expect(sentSaves(fake)).toEqual([{ week: A, rows: ['Kickoff:2'] }]);
    expect(fake.data.weeks[A][0]).toMatchObject({ notes: 'Kickoff', days: ['2', '', '', '', '', '', ''] });
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.callsOf('save_week_rows')).toHaveLength(1);
  });

  it('says why closing would lose what is shown, and its "Save" answers whether it could save all', async () => {
    const cases: {
      name: string;
      autoSave: boolean;
      edit: (app: AppState, fake: FakeCore) => void;
      reason: string;
      saved: boolean;
    }[] = [
      {
        name: 'autosave off',
        autoSave: false,
        edit: (app) => typeDay(app, '2'),
        reason: 'Autosave is off, and the changes to this week are only in this window.',
        saved: true,
      },
      {
        name: 'a failed save',
        autoSave: true,
        edit: (app, fake) => {
          fake.fail('save_week_rows', 'disk full');
          typeDay(app, '2');
        },
        reason: 'The week could not be saved: disk full',
        saved: true,
      },
      {
        name: 'hours without a client',
        autoSave: true,
        edit: (app) => {
          app.actions.addRow();
          app.actions.updateDay(1, 0, '3');
        },
        reason: '1 row with hours has no client and was not saved: choose a client.',
        saved: false,
      },
      {
        name: 'a cell that is not hours',
        autoSave: true,
        edit: (app) => typeDay(app, '-2'),
        reason: '1 day cell does not read as hours and was not saved: correct it or undo.',
        saved: false,
      },
    ];
    for (const c of cases) {
      const { app, fake } = await start({ autoSave: c.autoSave });
      c.edit(app, fake);
      const answer = await app.actions.beforeClose();
      expect(answer, c.name).toEqual({ close: false, reason: c.reason });
      expect(app.get().hasUnsavedChanges, c.name).toBe(true);
      // The question's "Save" comes when a failed save would go through again.
      fake.succeed('save_week_rows');
      expect(await app.actions.saveBeforeClose(), c.name).toBe(c.saved);
      expect(app.get().hasUnsavedChanges, c.name).toBe(!c.saved);
      if (c.saved) expect(fake.data.weeks[A][0].days[0], c.name).toBe('2');
    }
  });

  it('says in its own words that the save before closing failed, not as an export would', async () => {
    const { app, fake } = await start();
    fake.hold('save_week_rows');
    typeDay(app, '2');
    const answer = app.actions.beforeClose();
    await settle();
    expect(app.get().status).toBe('Saving current week before closing...');
    await fake.pending('save_week_rows')[0].fail('disk full');
    expect(await answer).toEqual({ close: false, reason: 'The week could not be saved: disk full' });
    expect([app.get().status, app.get().statusColor]).toEqual(['Save before closing failed: disk full', 'red']);
  });

  it('at the end of the session saves what waits and what is only shown, asking nothing', async () => {
    const cases: { name: string; autoSave: boolean; fails?: boolean }[] = [
      { name: 'an edit waiting for its autosave', autoSave: true },
      { name: 'autosave off', autoSave: false },
      // The flush fails (a moment of a full disk); the save after it goes through.
      { name: 'a failed flush', autoSave: true, fails: true },
    ];
    for (const c of cases) {
      const { app, fake } = await start({ autoSave: c.autoSave });
      fake.hold('save_week_rows');
      typeDay(app, '2');
      const ended = app.actions.saveBeforeSessionEnd();
      await settle();
      if (c.fails) await fake.pending('save_week_rows')[0].fail('disk full');
      await releaseUntil(fake, 'save_week_rows', ended);
      expect(await ended, c.name).toBe(true);
      expect(app.get().hasUnsavedChanges, c.name).toBe(false);
      expect(fake.data.weeks[A][0].days[0], c.name).toBe('2');
      expect(fake.callsOf('save_week_rows'), c.name).toHaveLength(c.fails ? 2 : 1);
    }
  });

  it('closes at once when nothing is unsaved, with autosave on or off, and sends nothing', async () => {
    for (const autoSave of [true, false]) {
      const { app, fake } = await start({ autoSave });
      expect(await app.actions.beforeClose(), String(autoSave)).toEqual({ close: true, reason: '' });
      expect(fake.callsOf('save_week_rows'), String(autoSave)).toEqual([]);
    }
  });
});

describe('changing the week', () => {
  it('with autosave on saves the week first, then reads the next one', async () => {
    const { app, fake, statuses } = await start();
    typeDay(app, '2');
    await app.actions.nextWeek();
    expect(statuses).toEqual([
      'Edited. Autosaving...',
      'Saving current week before export...',
      'Current week saved.',
      'Loading week...',
      'Loaded 1 row(s)',
    ]);
    expect(sentSaves(fake)).toEqual([{ week: A, rows: [`of ${A}:2`] }]);
    expect(app.get().weekStart).toBe(B);
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.callsOf('save_week_rows')).toHaveLength(1);
  });

  it('with autosave off asks; cancel keeps the week, a failed save keeps it too, discard moves on', async () => {
    const { app, fake } = await start({ autoSave: false });
    typeDay(app, '2');
    await app.actions.nextWeek();
    expect(app.get().pendingDiscardAction).toMatchObject({ title: 'Change week?', confirmLabel: 'Go to next week' });
    expect([app.get().status, app.get().statusColor]).toEqual([
      'Unsaved changes need a decision before continuing.',
      'yellow',
    ]);
    app.actions.cancelDiscardAction();
    expect([app.get().status, app.get().weekStart, app.get().pendingDiscardAction]).toEqual([
      'Navigation cancelled. Unsaved changes remain.',
      A,
      null,
    ]);

    fake.fail('save_week_rows', 'disk full');
    await app.actions.nextWeek();
    await app.actions.confirmDiscardAction('save');
    expect([app.get().status, app.get().weekStart]).toEqual(['Save failed: disk full', A]);
    expect(fake.callsOf('get_week_rows')).toEqual([]);

    fake.succeed('save_week_rows');
    await app.actions.nextWeek();
    await app.actions.confirmDiscardAction('discard');
    await app.actions.confirmDiscardAction('discard'); // the step runs once
    expect(app.get().weekStart).toBe(B);
    expect(fake.callsOf('get_week_rows')).toEqual([{ weekStart: B }]);
    expect(fake.data.weeks[A][0].days[0]).toBe('1');
  });

  it('never sends rows under a week other than the one they were read for', async () => {
    // Each case ends with a move to week B (or a reload) while a save of A is under way.
    const cases: { name: string; steps: (s: Setup) => Promise<void>; a: string; b: string }[] = [
      {
        name: 'a week change while an autosave is under way',
        steps: async ({ app, fake }) => {
          typeDay(app, '2');
          await vi.advanceTimersByTimeAsync(300);
          typeDay(app, '3');
          await releaseUntil(fake, 'save_week_rows', app.actions.nextWeek());
        },
        a: '3',
        b: '5',
      },
      {
        name: 'undo back to the saved rows with a pass queued, then a week change',
        steps: async ({ app, fake }) => {
          typeDay(app, '2');
          await vi.advanceTimersByTimeAsync(300); // the save of "2" is under way
          typeDay(app, '3');
          await vi.advanceTimersByTimeAsync(300); // a second pass is queued
          app.actions.undo();
          app.actions.undo(); // back to "1": nothing unsaved by the saved copy
          await releaseUntil(fake, 'save_week_rows', app.actions.nextWeek());
        },
        a: '1',
        b: '5',
      },
      {
        name: 'a manual save of rows undone meanwhile, then a week change',
        steps: async ({ app, fake }) => {
          app.actions.setAutoSave(false);
          typeDay(app, '2');
          void app.actions.saveCurrentWeek();
          app.actions.undo();
          await releaseUntil(fake, 'save_week_rows', app.actions.nextWeek());
          if (app.get().pendingDiscardAction) {
            await releaseUntil(fake, 'save_week_rows', app.actions.confirmDiscardAction('save'));
          }
        },
        a: '1',
        b: '5',
      },
      {
        name: 'an edit while the save before the week change is under way',
        steps: async ({ app, fake }) => {
          typeDay(app, '2');
          const moving = app.actions.nextWeek();
          await settle();
          expect(fake.pending('save_week_rows')).toHaveLength(1);
          typeDay(app, '3');
          await releaseUntil(fake, 'save_week_rows', moving);
        },
        a: '3',
        b: '5',
      },
      {
        name: 'the next week edited and home again while its save is under way',
        steps: async ({ app, fake }) => {
          await app.actions.nextWeek();
          typeDay(app, '6');
          await vi.advanceTimersByTimeAsync(300);
          await releaseUntil(fake, 'save_week_rows', app.actions.homeWeek());
        },
        a: '1',
        b: '6',
      },
    ];
    for (const c of cases) {
      const setup = await start();
      const { fake, app } = setup;
      fake.hold('save_week_rows');
      await c.steps(setup);
      await drain(fake);
      for (const save of sentSaves(fake)) {
        expect(save.rows.every((r) => r.startsWith(`of ${save.week}:`)), `${c.name}: ${JSON.stringify(save)}`).toBe(
          true,
        );
      }
      expect(fake.data.weeks[A].map((r) => r.days[0]), c.name).toEqual([c.a]);
      expect(fake.data.weeks[B].map((r) => r.days[0]), c.name).toEqual([c.b]);
      expect(app.get().rowsWeek, c.name).toBe(app.get().weekStart);
    }
  });

  it('copies last week after saving, and drops an answer for a week no longer shown', async () => {
    const { app, fake } = await start({ weeks: { '2026-05-11': [rowOf('2026-05-11', '4', 'Old')], [A]: [rowOf(A, '1')] } });
    typeDay(app, '2');
    await app.actions.copyLastWeek();
    expect(fake.commandNames().filter((n) => n === 'save_week_rows' || n === 'copy_last_week')).toEqual([
      'save_week_rows',
      'copy_last_week',
    ]);
    expect(app.get().rows.map((r) => `${r.project}:${r.days[0]}`)).toEqual(['General:2', 'Old:']);
    expect([app.get().status, app.get().undoStack, app.get().hasUnsavedChanges]).toEqual([
      "Copied 1 row(s) from last week; kept this week's 1. Saved.",
      [],
      false,
    ]);

    fake.hold('copy_last_week');
    const copying = app.actions.copyLastWeek();
    await settle();
    expect(app.get().isLoading).toBe(true);
    await app.actions.nextWeek();
    await releaseUntil(fake, 'copy_last_week', copying);
    expect(app.get().weekStart).toBe(B);
    expect(app.get().rows).toEqual([]);
  });

  it('the copy of last week tells the rows it copied, the rows the week kept, or that it copied nothing', async () => {
    const last = '2026-05-11';
    const cases: {
      name: string;
      weeks: Record<string, RowData[]>;
      before?: (app: AppState) => void;
      rows: string[];
      status: [string, string];
    }[] = [
      {
        name: 'an empty week takes all of last week',
        weeks: { [last]: [rowOf(last, '4'), rowOf(last, '2', 'Old')] },
        rows: ['General', 'Old'],
        status: ['Copied 2 row(s). Saved.', 'green'],
      },
      {
        name: 'a week with rows keeps them and takes the rest',
        weeks: { [last]: [rowOf(last, '4'), rowOf(last, '2', 'Old'), rowOf(last, '', 'New')], [A]: [rowOf(A, '1')] },
        rows: ['General', 'Old', 'New'],
        status: ["Copied 2 row(s) from last week; kept this week's 1. Saved.", 'green'],
      },
      {
        name: 'a week holding all of last week',
        weeks: { [last]: [rowOf(last, '4'), rowOf(last, '2', 'Old')], [A]: [rowOf(A, '1'), rowOf(A, '', 'Old')] },
        rows: ['General', 'Old'],
        status: ['Nothing copied: last week has no row that this week lacks.', 'yellow'],
      },
      {
        name: 'an empty week after an empty week',
        weeks: {},
        rows: [],
        status: ['Nothing copied: last week has no row that this week lacks.', 'yellow'],
      },
      {
        name: 'an empty row without a client, saved before the copy, is not a row the week kept',
        weeks: { [last]: [rowOf(last, '4'), rowOf(last, '2', 'Old')], [A]: [rowOf(A, '1')] },
        before: (app) => app.actions.addRow(),
        rows: ['General', 'Old'],
        status: ["Copied 1 row(s) from last week; kept this week's 1. Saved.", 'green'],
      },
    ];
    for (const c of cases) {
      const { app, fake } = await start({ weeks: c.weeks });
      c.before?.(app);
      await app.actions.copyLastWeek();
      expect(fake.callsOf('copy_last_week'), c.name).toHaveLength(1);
      expect(app.get().rows.map((r) => r.project), c.name).toEqual(c.rows);
      expect([app.get().status, app.get().statusColor, app.get().hasUnsavedChanges], c.name).toEqual([
        ...c.status,
        false,
      ]);
    }
  });

  it('clearing always asks and then stores the empty week; a failure keeps the rows', async () => {
    const { app, fake } = await start();
    app.actions.clearCurrentWeek();
    expect(app.get().pendingDiscardAction).toMatchObject({
      title: 'Clear this week?',
      discardLabel: 'Clear week',
      suppressSave: true,
    });
    expect([app.get().status, app.get().statusColor]).toEqual(['Confirm clearing this week.', 'yellow']);

    fake.fail('save_week_rows', 'disk full');
    await app.actions.confirmDiscardAction('discard');
    expect([app.get().status, app.get().statusColor, app.get().rows.length]).toEqual([
      'Clear failed: disk full',
      'red',
      1,
    ]);

    fake.succeed('save_week_rows');
    typeDay(app, '2'); // a pending autosave must not bring the rows back after the clear
    app.actions.clearCurrentWeek();
    await app.actions.confirmDiscardAction('discard');
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.data.weeks[A]).toEqual([]);
    expect([app.get().status, app.get().statusColor, app.get().rows]).toEqual(['Cleared this week.', 'yellow', []]);
  });
});
