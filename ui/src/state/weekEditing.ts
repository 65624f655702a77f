// Editing the displayed week's rows: each accepted edit is one step of the undo history, and
// every edit, undo and redo reports whether the rows still match the saved copy.

import { cloneRows, emptyRow, firstFreeProject, isProjectTaken, rowsEqual } from '../lib/rows';
import type { Client, RowData } from '../lib/types';
import { addTarget } from '../lib/weekChoices';
import type { EditLabel, WeekEditingActions } from './actionTypes';
import type { AppContext } from './context';
import { statusHoldMs, undoLimit } from './fields';
import { rowsEditable } from './shared';
import { setHeldStatus, showStatus } from './status';

export const autosavingText = (label: EditLabel) => `${label}. Autosaving...`;
export const unsavedChangesText = (label: EditLabel) => `${label}. Unsaved changes.`;
export const noUnsavedChangesText = (label: EditLabel) => `${label}. No unsaved changes.`;
export const allProjectsTakenText = (clientName: string) =>
  `All projects for ${clientName} are already on this week.`;
/** Why no row is added where no active client has a project left for it. */
export const allActiveProjectsTakenText = 'All active client projects are already on this week.';
export const projectTakenText = 'That client/project is already on this week.';

/** The stack with one more entry, its oldest entries dropped beyond the limit. */
function pushCapped(stack: RowData[][], rows: RowData[]): RowData[][] {
  return [...stack, cloneRows(rows)].slice(-undoLimit);
}

export function weekEditingActions(ctx: AppContext): WeekEditingActions {
  const { get, runtime } = ctx;
  const editable = () => rowsEditable(get(), runtime);

  /** The rows with row i replaced by what `change` makes of a copy of it; null for a missing row. */
  function withRow(i: number, change: (row: RowData) => RowData): RowData[] | null {
    const rows = get().rows;
    if (!Number.isInteger(i) || i < 0 || i >= rows.length) return null;
    return rows.map((row, j) => (j === i ? change({ ...row, days: [...row.days] }) : row));
  }

  function commitRow(i: number, change: (row: RowData) => RowData): void {
    const rows = withRow(i, change);
    if (rows) ctx.actions.commitRows(rows);
  }

  return {
    /** One history step for a change of the rows; rows equal to the current ones change nothing. */
    commitRows(newRows: RowData[]): void {
      const s = get();
      if (rowsEqual(s.rows, newRows)) return;
      ctx.actions.applyRowsEdit(newRows, pushCapped(s.undoStack, s.rows), [], 'Edited');
    },

    applyRowsEdit(newRows: RowData[], undoStack: RowData[][], redoStack: RowData[][], label: EditLabel): void {
      const s = get();
      // While a write of the week is under way the core is about to hold other rows than the saved
      // copy, so rows equal to that copy are not saved yet either.
      const unsaved = !rowsEqual(newRows, s.savedRows) || runtime.weekWritesUnderWay > 0;
      const auto = s.autoSave;
      const fields = { rows: newRows, undoStack, redoStack, hasUnsavedChanges: unsaved };
      if (unsaved && auto) {
        setHeldStatus(ctx, { ...fields, status: autosavingText(label), statusColor: 'gray' });
      } else if (unsaved) {
        setHeldStatus(ctx, { ...fields, status: unsavedChangesText(label), statusColor: 'yellow' });
      } else {
        setHeldStatus(ctx, { ...fields, status: noUnsavedChangesText(label), statusColor: 'green' }, statusHoldMs);
      }
      if (auto && unsaved) ctx.actions.scheduleAutosave();
    },

    addRow(client?: Client): void {
      if (!editable()) return;
      const row = emptyRow();
      if (client) {
        const project = firstFreeProject(client, get().rows);
        if (project === '') {
          showStatus(ctx, allProjectsTakenText(client.name), 'yellow');
          return;
        }
        row.clientId = client.id;
        row.clientName = client.name;
        row.project = project;
      }
      ctx.actions.commitRows([...get().rows, row]);
    },

    /**
     * The row "+ Add row" and Enter on a row's last day add: for the client the tabs select, else an
     * empty row. Where no active client has a project left for it, such a row could hold nothing:
     * none is added, and the status says why.
     */
    addGridRow(): void {
      if (!editable()) return;
      const s = get();
      const target = addTarget(s.clients, s.rows, s.clientTabs, s.activeClientId);
      // A selected client without a free project is refused by addRow, which names it.
      if (target.enabled || target.client) ctx.actions.addRow(target.client);
      else showStatus(ctx, allActiveProjectsTakenText, 'yellow');
    },

    deleteRow(i: number): void {
      if (!editable()) return;
      const rows = get().rows;
      if (!Number.isInteger(i) || i < 0 || i >= rows.length) return;
      ctx.actions.commitRows(rows.filter((_, j) => j !== i));
    },

    updateRowClient(i: number, clientId: string): void {
      if (!editable()) return;
      if (clientId === '') {
        commitRow(i, (row) => ({ ...row, clientId: '', clientName: '', project: '' }));
        return;
      }
      const client = get().clients.find((c) => c.id === clientId);
      if (!client || !withRow(i, (row) => row)) return;
      const project = firstFreeProject(client, get().rows, i);
      if (project === '') {
        showStatus(ctx, allProjectsTakenText(client.name), 'yellow');
        return;
      }
      commitRow(i, (row) => ({ ...row, clientId: client.id, clientName: client.name, project }));
    },

    updateProject(i: number, project: string): void {
      if (!editable()) return;
      const row = get().rows[i];
      if (!row) return;
      if (row.clientId !== '' && isProjectTaken(get().rows, row.clientId, project, i)) {
        showStatus(ctx, projectTakenText, 'yellow');
        return;
      }
      commitRow(i, (r) => ({ ...r, project }));
    },

    updateNotes(i: number, notes: string): void {
      if (!editable()) return;
      commitRow(i, (row) => ({ ...row, notes }));
    },

    updateDay(i: number, day: number, text: string): void {
      if (!editable() || !Number.isInteger(day) || day < 0 || day > 6) return;
      commitRow(i, (row) => {
        row.days[day] = text;
        return row;
      });
    },

    /** Applies its step even when it equals the current rows. */
    undo(): void {
      if (!editable()) return;
      const s = get();
      if (s.undoStack.length === 0) return;
      const previous = s.undoStack[s.undoStack.length - 1];
      ctx.actions.applyRowsEdit(
        cloneRows(previous),
        s.undoStack.slice(0, -1),
        pushCapped(s.redoStack, s.rows),
        'Undo applied',
      );
    },

    redo(): void {
      if (!editable()) return;
      const s = get();
      if (s.redoStack.length === 0) return;
      const next = s.redoStack[s.redoStack.length - 1];
      ctx.actions.applyRowsEdit(
        cloneRows(next),
        pushCapped(s.undoStack, s.rows),
        s.redoStack.slice(0, -1),
        'Redo applied',
      );
    },
  };
}
