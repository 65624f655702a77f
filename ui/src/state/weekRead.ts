// The one read of the displayed week's rows, for every action that replaces them from the core:
// loading a week, copying last week, reading the week again after a client was deleted.

import { cloneRows } from '../lib/rows';
import type { RowData } from '../lib/types';
import type { AppContext } from './context';
import type { AppFields } from './fields';
import { listOr } from './shared';
import { showFailure, showStatus } from './status';

export interface WeekReadSteps {
  /** Shown in gray with the loading mark once the read is issued; without it nothing shows before the answer. */
  progress?: string;
  /** Sends the read (or the write that answers the week's rows) for week key k. */
  send: (k: string) => Promise<unknown>;
  /** Shows the rows; `fields` puts them in place as the week's freshly read rows and ends the loading. */
  shown: (rows: RowData[], fields: Partial<AppFields>) => void;
  /** The red prefix of a failed read; without it the read rejects with the error. */
  failedPrefix?: string;
}

/**
 * Reads the rows of the week displayed now and answers whether they were shown. The answer belongs
 * to that week and to this read: when another week is displayed by then, or a newer read was
 * issued, it is dropped (as is a failure), since the newer read finishes the work.
 */
export async function readWeek(ctx: AppContext, steps: WeekReadSteps): Promise<boolean> {
  const { get, runtime } = ctx;
  const k = get().weekStart;
  const issued = ++runtime.weekRead;
  const superseded = () => get().weekStart !== k || issued !== runtime.weekRead;
  if (steps.progress !== undefined) showStatus(ctx, steps.progress, 'gray', { isLoading: true });
  let rows: RowData[];
  try {
    rows = listOr<RowData>(await steps.send(k));
  } catch (error) {
    if (steps.failedPrefix === undefined) throw error;
    if (superseded()) return false;
    showFailure(ctx, steps.failedPrefix, error, { isLoading: false });
    return false;
  }
  if (superseded()) return false;
  steps.shown(rows, {
    rows,
    rowsWeek: k,
    savedRows: cloneRows(rows),
    undoStack: [],
    redoStack: [],
    hasUnsavedChanges: false,
    isLoading: false,
  });
  return true;
}
