// Saving the displayed week: the one queue for every write of a week, the autosave timer and its
// loop, the flush before a week change, an export or a reload, and the manual save.
//
// Three rules keep the hours safe. Rows go to the core only under the week key they were read for
// (`rowsWeek`), never under the key of a week displayed since. Every write of a week waits for
// the one before it, so an older copy of the rows can never land after a newer one. And a save
// that kept something shown out (rows with hours but no client, which the core drops; day cells
// whose text is not hours, which keep the text they were saved with) is never reported as done:
// the week stays unsaved and the status says what needs the user.

import * as core from '../ipc/commands';
import { dayHours } from '../lib/hours';
import { cloneRows, namesClient, rowsEqual, withSavedTexts } from '../lib/rows';
import type { RowData } from '../lib/types';
import type { FlushResult, FlushTexts, WeekSavingActions } from './actionTypes';
import type { AppContext } from './context';
import { autosaveDelayMs, statusHoldMs } from './fields';
import { rowsEditable } from './shared';
import { setHeldStatus, showStatus } from './status';

export const autosavedText = 'Autosaved.';
export const autosaveFailedPrefix = 'Autosave failed: ';
export const savingWeekText = 'Saving week...';
export const savedRowsText = (n: number) => `Saved ${n} row(s).`;
export const saveFailedPrefix = 'Save failed: ';
export const flushingText = 'Saving current week before export...';
export const flushedText = 'Current week saved.';
export const flushFailedPrefix = 'Save before export failed: ';
/** The flush's texts before an export, a week change or a reload. */
export const exportFlushTexts: FlushTexts = { saving: flushingText, saved: flushedText, failedPrefix: flushFailedPrefix };
export const autosaveEnabledText = 'Autosave enabled.';
export const autosaveOffText = 'Autosave off.';
/** The refusal to send rows under a week other than the one they were read for. */
export const rowsOfAnotherWeekText =
  'The rows shown were not read for this week. Reload the week before saving.';

/** The status of a save that left out rows holding hours because they name no client. */
export const unassignedHoursText = (n: number) =>
  n === 1
    ? '1 row with hours has no client and was not saved: choose a client.'
    : `${n} rows with hours have no client and were not saved: choose a client.`;

/** The status of a save that kept day cells out because their text is not hours. */
export const heldCellsText = (n: number) =>
  n === 1
    ? '1 day cell does not read as hours and was not saved: correct it or undo.'
    : `${n} day cells do not read as hours and were not saved: correct them or undo.`;

/** What a save left out, for the status; empty when it kept everything shown. */
function leftOutText(unassigned: number, held: number): string {
  const parts = [unassigned > 0 ? unassignedHoursText(unassigned) : '', held > 0 ? heldCellsText(held) : ''];
  return parts.filter((part) => part !== '').join(' ');
}

/** A row that holds hours the core will not keep: it names no client. */
const losesHours = (row: RowData) => !namesClient(row) && dayHours(row.days).some((h) => h > 0);

/**
 * What a save of `rows` stored, as the saved copy: every row but those that lose their hours (an
 * empty row without a client counts as saved, as the core keeps nothing of it either way).
 */
function storedPart(rows: RowData[]): { saved: RowData[]; unassigned: number } {
  const saved = cloneRows(rows.filter((row) => !losesHours(row)));
  return { saved, unassigned: rows.length - saved.length };
}

/**
 * How an accepted save ended: another week displayed by then, rows changed meanwhile and to be
 * saved again, saved, or saved with something shown left out (with the status naming it).
 */
type SaveEnd = { kind: 'otherWeek' | 'again' | 'saved' } | { kind: 'leftOut'; text: string };

/** One save of the shown rows: the copy as shown, and what is sent for it. */
interface Outgoing {
  copy: RowData[];
  sent: RowData[];
  held: number;
}

function outgoing(copy: RowData[], savedRows: RowData[]): Outgoing {
  const { rows: sent, held } = withSavedTexts(copy, savedRows);
  return { copy, sent, held };
}

export function weekSavingActions(ctx: AppContext): WeekSavingActions {
  const { get, set, runtime } = ctx;

  /**
   * The end of a save of `out` under week k that the core accepted, for the manual save, the
   * autosave and the flush alike. Nothing is applied when another week is displayed by then.
   * Otherwise the saved copy becomes what the core kept; when the rows still equal the copy, the
   * week is saved (`doneText`, held) or, with something left out, still unsaved under the yellow
   * text that names it, and burn and invoices are read again. Rows changed meanwhile are left
   * unsaved for another pass: the autosave and the flush say nothing then, as their loop saves
   * again; the manual save still reports the save it made and saves again itself while the rows may
   * be edited.
   */
  async function endSave(k: string, out: Outgoing, doneText: string, manual: boolean): Promise<SaveEnd> {
    const t = get();
    if (t.weekStart !== k) return { kind: 'otherWeek' };
    const changed = !rowsEqual(t.rows, out.copy);
    const again = changed && (!manual || rowsEditable(t, runtime));
    const { saved, unassigned } = storedPart(out.sent);
    const leftOut = leftOutText(unassigned, out.held);
    if (leftOut === '' && (manual || !changed)) {
      setHeldStatus(
        ctx,
        { savedRows: saved, hasUnsavedChanges: changed, status: doneText, statusColor: 'green' },
        statusHoldMs,
      );
    } else if (again) {
      set({ savedRows: saved, hasUnsavedChanges: true });
    } else {
      showStatus(ctx, leftOut, 'yellow', { savedRows: saved, hasUnsavedChanges: true });
    }
    if (again) return { kind: 'again' };
    await ctx.actions.refreshBurnAndInvoices();
    return leftOut !== '' ? { kind: 'leftOut', text: leftOut } : { kind: 'saved' };
  }

  /** Runs one write of a week after every write issued before it has answered. */
  function enqueueWeekWrite<T>(send: () => Promise<T>): Promise<T> {
    runtime.weekWritesUnderWay += 1;
    const run = runtime.weekWrites.then(send);
    const settled = () => {
      runtime.weekWritesUnderWay -= 1;
    };
    runtime.weekWrites = run.then(settled, settled);
    return run;
  }

  /** Counts a save, with the work after its answer, as under way until it ends. */
  function track<T>(operation: Promise<T>): Promise<T> {
    runtime.savesUnderWay.add(operation);
    const done = () => runtime.savesUnderWay.delete(operation);
    operation.then(done, done);
    return operation;
  }

  /** Waits until no save of the week is under way, including saves started while waiting. */
  async function waitForSaves(): Promise<void> {
    while (runtime.savesUnderWay.size > 0) {
      await Promise.allSettled([...runtime.savesUnderWay]);
    }
  }

  function cancelAutosave(): void {
    if (runtime.autosaveTimer !== null) clearTimeout(runtime.autosaveTimer);
    runtime.autosaveTimer = null;
  }

  /** The shown rows are about to be replaced or to belong to another week: no autosave is due. */
  function dropAutosave(): void {
    cancelAutosave();
    runtime.autosavePending = false;
  }

  async function flush(texts: FlushTexts = exportFlushTexts): Promise<FlushResult> {
    // Rows typed while a save is under way are saved again before the flush answers.
    for (;;) {
      cancelAutosave();
      await waitForSaves();
      const s = get();
      if (!s.hasUnsavedChanges) return { ok: true };
      const k = s.weekStart;
      const out = outgoing(cloneRows(s.rows), s.savedRows);
      showStatus(ctx, texts.saving, 'gray');
      try {
        await ctx.actions.saveWeekRows(k, out.sent);
      } catch (error) {
        showStatus(ctx, `${texts.failedPrefix}${error}`, 'red', { hasUnsavedChanges: true });
        return { ok: false, error: String(error) };
      }
      const end = await endSave(k, out, texts.saved, false);
      if (end.kind === 'otherWeek') return { ok: true };
      if (end.kind === 'leftOut') return { ok: false, error: end.text, leftOut: true };
    }
  }

  return {
    /**
     * Sends the rows under week key k, after every week write issued before. Refused when the
     * shown rows were not read for k: the rows of one week never go under another week's key.
     */
    saveWeekRows(k: string, rows: RowData[]): Promise<void> {
      if (get().rowsWeek !== k) return Promise.reject(rowsOfAnotherWeekText);
      return enqueueWeekWrite(() => core.saveWeekRows(k, rows)).then(() => undefined);
    },

    /** Sends another write of a week (the copy of last week) through the same queue. */
    enqueueWeekWrite,

    /** Waits until no save of the week is under way. */
    waitForSaves,

    /** Cancels the pending autosave timer and a queued autosave pass. */
    dropAutosave,

    /** One pending timer at most: each edit starts the 300 ms again. */
    scheduleAutosave(): void {
      cancelAutosave();
      runtime.autosaveTimer = setTimeout(() => {
        runtime.autosaveTimer = null;
        runtime.autosavePending = true;
        if (runtime.autosaveRun !== null) return; // the running loop makes one more pass
        const run = ctx.actions.autosaveLoop().finally(() => {
          if (runtime.autosaveRun === run) runtime.autosaveRun = null;
        });
        runtime.autosaveRun = run;
        track(run);
      }, autosaveDelayMs);
    },

    async autosaveLoop(): Promise<void> {
      while (runtime.autosavePending) {
        runtime.autosavePending = false;
        const s = get();
        // Rows being replaced, or rows of a week no longer displayed, are not saved.
        if (!rowsEditable(s, runtime)) return;
        const saved = await ctx.actions.autosaveAttempt(s.weekStart, cloneRows(s.rows));
        if (!saved) return;
        const t = get();
        if (t.autoSave && t.hasUnsavedChanges && !rowsEqual(t.rows, t.savedRows)) {
          runtime.autosavePending = true;
        }
      }
    },

    /**
     * Answers whether the loop may go on: no after a failed save, and no after a save that left
     * something out, which only the user can mend (the next edit saves again).
     */
    async autosaveAttempt(k: string, copy: RowData[]): Promise<boolean> {
      const out = outgoing(copy, get().savedRows);
      try {
        await ctx.actions.saveWeekRows(k, out.sent);
      } catch (error) {
        // The changed mark belongs to week k; it is not put on a week displayed since.
        const fields = get().weekStart === k ? { hasUnsavedChanges: true } : {};
        showStatus(ctx, `${autosaveFailedPrefix}${error}`, 'red', fields);
        return false;
      }
      const end = await endSave(k, out, autosavedText, false);
      return end.kind !== 'leftOut';
    },

    /** Saves unsaved rows now; answers whether nothing unsaved is left (the red status says why not). */
    async flushUnsavedWeek(): Promise<boolean> {
      return (await flush()).ok;
    },

    /** The flush, with the error text of a failed save, for actions that pass it on. */
    flushWeek: (texts?: FlushTexts) => flush(texts),

    /** Ctrl+S, the Save button, the dialog's save answer: always sends, after any save under way. */
    async saveCurrentWeek(): Promise<void> {
      if (!rowsEditable(get(), runtime)) return;
      const operation = (async () => {
        for (;;) {
          const s = get();
          const k = s.weekStart;
          const out = outgoing(cloneRows(s.rows), s.savedRows);
          showStatus(ctx, savingWeekText, 'gray');
          try {
            await ctx.actions.saveWeekRows(k, out.sent);
          } catch (error) {
            showStatus(ctx, `${saveFailedPrefix}${error}`, 'red');
            return;
          }
          const end = await endSave(k, out, savedRowsText(out.sent.length), true);
          // Rows changed while the save was under way are saved too before the save ends.
          if (end.kind !== 'again') return;
        }
      })();
      await track(operation);
    },

    setAutoSave(on: boolean): void {
      set({ autoSave: on });
      if (on) showStatus(ctx, autosaveEnabledText, 'green');
      else showStatus(ctx, autosaveOffText, 'yellow');
      ctx.actions.saveUiPrefs();
      // Turning it off leaves a pending timer alone: that autosave still runs once.
      if (on && get().hasUnsavedChanges) void ctx.actions.saveCurrentWeek();
    },
  };
}
