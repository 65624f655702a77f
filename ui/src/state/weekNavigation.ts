// Leaving or replacing the displayed week: the week steps, the copy of last week and the clearing
// of the week, and the unsaved-changes question that stands before them.

import * as core from '../ipc/commands';
import { addDays } from '../lib/dates';
import { namesClient } from '../lib/rows';
import type { DiscardChoice, WeekNavigationActions } from './actionTypes';
import type { AppContext } from './context';
import { weekStartFor, type AppFields, type PendingDiscardAction } from './fields';
import { showStatus } from './status';
import { readWeek } from './weekRead';

export const decisionNeededText = 'Unsaved changes need a decision before continuing.';
export const navigationCancelledText = 'Navigation cancelled. Unsaved changes remain.';
export const copyingText = "Copying last week's rows...";
export const copiedText = (n: number) => `Copied ${n} row(s). Saved.`;
/** A copy into a week that already had rows: the rows copied, and the rows it kept. */
export const copiedBesideText = (copied: number, kept: number) =>
  `Copied ${copied} row(s) from last week; kept this week's ${kept}. Saved.`;
export const nothingCopiedText = 'Nothing copied: last week has no row that this week lacks.';
export const copyFailedPrefix = 'Copy failed: ';
export const confirmClearText = 'Confirm clearing this week.';
export const clearedText = 'Cleared this week.';
export const clearFailedPrefix = 'Clear failed: ';

/** The question records; the step is added when the question is asked. */
export const weekQuestions = {
  prevWeek: {
    title: 'Change week?',
    message: 'The current week has unsaved changes. Save them before moving to the previous week?',
    confirmLabel: 'Go to previous week',
  },
  nextWeek: {
    title: 'Change week?',
    message: 'The current week has unsaved changes. Save them before moving to the next week?',
    confirmLabel: 'Go to next week',
  },
  homeWeek: {
    title: 'Return to current week?',
    message: 'The current week has unsaved changes. Save them before returning to the current week?',
    confirmLabel: 'Go to current week',
  },
  copyLastWeek: {
    title: "Copy last week's rows?",
    message:
      "The current week has unsaved changes. Save them before replacing this grid with last week's clients?",
    confirmLabel: 'Copy last week',
  },
  clearCurrentWeek: {
    title: 'Clear this week?',
    message: 'This will remove every row from the current week and save the empty week immediately.',
    confirmLabel: 'Clear week',
    discardLabel: 'Clear week',
    suppressSave: true,
  },
} as const;

export function weekNavigationActions(ctx: AppContext): WeekNavigationActions {
  const { get } = ctx;

  /** A step to another week, computed from the state at the moment it runs. */
  function weekStep(target: (s: AppFields) => string) {
    return async () => {
      ctx.actions.dropAutosave();
      ctx.set({ weekStart: target(get()) });
      await ctx.actions.loadWeek();
      await ctx.actions.refreshBurn();
    };
  }

  const toPrevWeek = weekStep((s) => addDays(s.weekStart, -7));
  const toNextWeek = weekStep((s) => addDays(s.weekStart, 7));
  const toHomeWeek = weekStep((s) => weekStartFor(s.config));

  /** What the copy did, told from the rows the week had stored before it and the rows it answered. */
  function copyReport(kept: number, answered: number): { text: string; color: 'green' | 'yellow' } {
    const copied = answered - kept;
    if (copied <= 0) return { text: nothingCopiedText, color: 'yellow' };
    if (kept === 0) return { text: copiedText(answered), color: 'green' };
    return { text: copiedBesideText(copied, kept), color: 'green' };
  }

  async function copyStep(): Promise<void> {
    ctx.actions.dropAutosave();
    // The core appends last week's rows to the rows it stores for the week, which the saved copy
    // holds (with any empty row the core keeps nothing of).
    const s = get();
    const kept = s.rowsWeek === s.weekStart ? s.savedRows.filter(namesClient).length : 0;
    const shown = await readWeek(ctx, {
      progress: copyingText,
      send: (k) => ctx.actions.enqueueWeekWrite(() => core.copyLastWeek(k)),
      shown: (rows, fields) => {
        const { text, color } = copyReport(kept, rows.length);
        showStatus(ctx, text, color, fields);
      },
      failedPrefix: copyFailedPrefix,
    });
    if (shown) await ctx.actions.refreshBurnAndInvoices('inTurn');
  }

  async function clearStep(): Promise<void> {
    // A save queued for the rows being cleared must neither follow the clear nor be lost before it.
    ctx.actions.dropAutosave();
    await ctx.actions.waitForSaves();
    const k = get().weekStart;
    try {
      await ctx.actions.saveWeekRows(k, []);
    } catch (error) {
      showStatus(ctx, `${clearFailedPrefix}${error}`, 'red');
      return;
    }
    if (get().weekStart !== k) return;
    ctx.actions.dropAutosave();
    showStatus(ctx, clearedText, 'yellow', {
      rows: [],
      savedRows: [],
      undoStack: [],
      redoStack: [],
      hasUnsavedChanges: false,
    });
    await ctx.actions.refreshBurnAndInvoices();
  }

  return {
    /**
     * Runs the step when nothing is unsaved; with autosave on, after saving the week; otherwise
     * asks (`pendingDiscardAction`). A save under way is always waited for first, so that its
     * answer is known before the step moves on.
     */
    async guardUnsavedChanges(pending: PendingDiscardAction): Promise<void> {
      await ctx.actions.waitForSaves();
      const s = get();
      if (!s.hasUnsavedChanges) {
        await pending.step();
        return;
      }
      if (s.autoSave) {
        const flushed = await ctx.actions.flushWeek();
        if (flushed.ok) await pending.step();
        // Rows with hours but no client, or cells that are not hours, were left out: the question
        // still stands before the step, under the status that names them.
        else if (flushed.leftOut) ctx.set({ pendingDiscardAction: pending });
        return;
      }
      showStatus(ctx, decisionNeededText, 'yellow', { pendingDiscardAction: pending });
    },

    /** The unsaved-changes dialog's answer; the step runs at most once, and not after a failed save. */
    async confirmDiscardAction(choice: DiscardChoice): Promise<void> {
      const pending = get().pendingDiscardAction;
      if (!pending) return;
      ctx.set({ pendingDiscardAction: null });
      if (choice === 'save' && !pending.suppressSave) {
        await ctx.actions.saveCurrentWeek();
        if (get().hasUnsavedChanges) return;
      }
      await pending.step();
    },

    cancelDiscardAction(): void {
      showStatus(ctx, navigationCancelledText, 'yellow', { pendingDiscardAction: null });
    },

    prevWeek: () => ctx.actions.guardUnsavedChanges({ ...weekQuestions.prevWeek, step: toPrevWeek }),
    nextWeek: () => ctx.actions.guardUnsavedChanges({ ...weekQuestions.nextWeek, step: toNextWeek }),
    homeWeek: () => ctx.actions.guardUnsavedChanges({ ...weekQuestions.homeWeek, step: toHomeWeek }),
    copyLastWeek: () => ctx.actions.guardUnsavedChanges({ ...weekQuestions.copyLastWeek, step: copyStep }),

    /** Always asks, whether or not anything is unsaved. */
    clearCurrentWeek(): void {
      showStatus(ctx, confirmClearText, 'yellow', {
        pendingDiscardAction: { ...weekQuestions.clearCurrentWeek, step: clearStep },
      });
    },
  };
}
