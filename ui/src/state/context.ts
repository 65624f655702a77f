// What every group of actions works with: the state, the values kept beside it (invisible to
// views), and the other actions, called by name.

import type { AppFields } from './fields';
import type { Update } from './store';
import type { AppActions } from './actionTypes';

/** Values beside the state: timers, running loops and guards that no view reads. */
export interface Runtime {
  /** Until this time (ms since 1970) gray and green texts given through the hold are not shown. */
  statusHoldUntil: number;
  autosaveTimer: ReturnType<typeof setTimeout> | null;
  autosaveRun: Promise<void> | null;
  autosavePending: boolean;
  /** The one run of `init`; StrictMode mounts effects twice, so the guard lives here. */
  initRun: Promise<void> | null;
  /**
   * Number of the latest read of the displayed week's rows: an older read of the same week that
   * answers late must not put back rows older than the ones shown.
   */
  weekRead: number;
  /** Number of the latest burn and invoice refresh: only its answer is applied. */
  burnRefresh: number;
  invoiceRefresh: number;
  /** The tail of the one queue through which every write of a week goes, in the order issued. */
  weekWrites: Promise<void>;
  /** Writes of a week issued through that queue whose answer has not come yet. */
  weekWritesUnderWay: number;
  /** Week saves under way with the work after their answer (autosave loop, manual save). */
  savesUnderWay: Set<Promise<unknown>>;
  /**
   * Above zero while an action is about to replace the rows from the core (settings save, backup
   * restore, client delete): edits and autosaves wait, so no late save lands after it.
   */
  rowsLocked: number;
}

export function newRuntime(): Runtime {
  return {
    statusHoldUntil: 0,
    autosaveTimer: null,
    autosaveRun: null,
    autosavePending: false,
    initRun: null,
    weekRead: 0,
    burnRefresh: 0,
    invoiceRefresh: 0,
    weekWrites: Promise.resolve(),
    weekWritesUnderWay: 0,
    savesUnderWay: new Set(),
    rowsLocked: 0,
  };
}

export interface AppContext {
  /** The state of this moment: read it again after every wait. */
  get(): AppFields;
  set(update: Update<AppFields>): void;
  runtime: Runtime;
  actions: AppActions;
}
