// Closing the window: the window shell asks the page before it closes, and the page first saves
// what is pending (the autosave's wait cut short), then says whether closing would lose anything
// shown: unsaved rows with autosave off, a save that failed, or something a save had to leave
// out. When it would, the shell asks the user, whose "Save" comes back here. At the end of the
// session the shell asks no one and has the page save what it holds, then closes.

import type { CloseAnswer, WindowClosingActions } from '../ipc/closeRequests';
import type { FlushTexts } from './actionTypes';
import { flushedText } from './weekSaving';
import type { AppContext } from './context';

export const closeUnsavedText = 'Autosave is off, and the changes to this week are only in this window.';
export const closeSaveFailedPrefix = 'The week could not be saved: ';
export const closingFlushTexts: FlushTexts = {
  saving: 'Saving current week before closing...',
  saved: flushedText,
  failedPrefix: 'Save before closing failed: ',
};

const mayClose: CloseAnswer = { close: true, reason: '' };

export function windowClosingActions(ctx: AppContext): WindowClosingActions {
  const { get, runtime } = ctx;

  return {
    async beforeClose(): Promise<CloseAnswer> {
      // With autosave off a pending timer still stands for an edit made while it was on.
      if (get().autoSave || runtime.autosaveTimer !== null) {
        const flushed = await ctx.actions.flushWeek(closingFlushTexts);
        if (flushed.ok) return mayClose;
        return { close: false, reason: flushed.leftOut ? flushed.error : `${closeSaveFailedPrefix}${flushed.error}` };
      }
      await ctx.actions.waitForSaves();
      return get().hasUnsavedChanges ? { close: false, reason: closeUnsavedText } : mayClose;
    },

    async saveBeforeClose(): Promise<boolean> {
      await ctx.actions.waitForSaves();
      await ctx.actions.saveCurrentWeek();
      return !get().hasUnsavedChanges;
    },

    async saveBeforeSessionEnd(): Promise<boolean> {
      const answer = await ctx.actions.beforeClose();
      if (answer.close) return true;
      // Unsaved rows with autosave off, or a flush that failed: saved as the question's "Save",
      // its default, would save them.
      return ctx.actions.saveBeforeClose();
    },
  };
}
