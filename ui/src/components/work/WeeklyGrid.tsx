// The weekly hours grid: optional client tabs, one row per client and project, the daily totals
// and "+ Add row". Every edit goes through the row actions; cells are addressed by their row's
// place in the week's rows, so keyboard moves skip nothing that client tabs hide. Tab and
// Shift+Tab are the browser's own, so every control is reached in reading order and the grid can
// be left; a text cell entered other than by the pointer has its text selected, so typing replaces
// it, as in a spreadsheet. A keystroke renders only its own row: rows are memoised on their row
// data and their choices, and every handler keeps its identity.

import { useCallback, useLayoutEffect, useMemo, useRef, type FocusEvent } from 'react';
import { dayHeading, isWeekend, weekDays } from '../../lib/dates';
import { gridKeyAction } from '../../lib/gridKeys';
import { weekRowChoices, type RowChoices, type WeekRowChoices } from '../../lib/rowChoices';
import { rowsEqual } from '../../lib/rows';
import type { Client, RowData } from '../../lib/types';
import { activeClients, addTarget, rowAssignment, selectedClient } from '../../lib/weekChoices';
import { shallowEqual, useActions, useAppContainer, useAppState } from '../../state/react';
import { focusIsLost } from '../controls/focusBack';
import { ClientTabs } from './ClientTabs';
import { GridColumns, GridFoot, GridHead } from './GridEdges';
import { addRowFocused, focusAfterRemoval, focusCell, isTextCell } from './gridFocus';
import { GridRow, type CellKeyHandler } from './GridRow';
import { gridTableClassOf } from './gridLooks';
import { revealGridCell } from './gridReveal';

export const loadingUsageText = 'Loading usage...';
export const noRowsText = 'No usage rows yet. Add a row or copy last week.';
export const noRowsForClientText = (name: string) => `No usage rows for ${name} this week.`;
export const addRowTitle = 'Add usage row';
export const allProjectsUsedTitle = 'All active client projects are already on this week';

/**
 * The choices of every row, computed again only when a client or a project changed (`assignment`
 * spells out the rows' clients and projects, all that the choices read of the rows); a row whose
 * choices come out the same keeps its previous object, so it does not render again.
 */
function useRowChoices(rows: RowData[], assignment: string, clients: Client[], active: Client[]): RowChoices[] {
  const previous = useRef<WeekRowChoices>({ choices: [], texts: [] });
  return useMemo(() => {
    previous.current = weekRowChoices(previous.current, rows, clients, active);
    return previous.current.choices;
  }, [assignment, clients, active]);
}

export function WeeklyGrid() {
  const view = useAppState(
    (s) => ({
      weekStart: s.weekStart,
      rows: s.rows,
      clients: s.clients,
      isLoading: s.isLoading,
      compactView: s.compactView,
      notesWrap: s.notesWrap,
      clientTabs: s.clientTabs,
      activeClientId: s.activeClientId,
      dateFormat: s.config?.dateFormat ?? 'local',
    }),
    shallowEqual,
  );
  const app = useAppContainer();
  const actions = useActions();
  const { rows, clients, compactView, notesWrap, clientTabs } = view;
  const grid = useRef<HTMLElement>(null);
  const addButton = useRef<HTMLButtonElement>(null);

  const active = useMemo(() => activeClients(clients), [clients]);
  const assignment = rowAssignment(rows);
  const choices = useRowChoices(rows, assignment, clients, active);
  const target = useMemo(
    () => addTarget(clients, rows, clientTabs, view.activeClientId),
    // `rows` counts only through `assignment`.
    [assignment, clients, clientTabs, view.activeClientId],
  );
  const days = useMemo(() => weekDays(view.weekStart), [view.weekStart]);
  const weekend = useMemo(() => days.map(isWeekend), [days]);
  const headings = useMemo(() => days.map((d) => dayHeading(d, view.dateFormat)), [days, view.dateFormat]);

  const rowCount = useCallback(() => app.get().rows.length, [app]);
  const addRow = useCallback(() => actions.addGridRow(), [actions]);

  // The week as it was before the grid last removed a row, and that row's place: when an undo
  // brings the week back to it, the focus goes back into the row.
  const removal = useRef<{ week: string; rows: RowData[]; index: number } | null>(null);
  const onRemove = useCallback(
    (index: number) => {
      const { weekStart, rows: before } = app.get();
      actions.deleteRow(index);
      if (rowCount() === before.length) return;
      removal.current = { week: weekStart, rows: before, index };
      setTimeout(() => focusAfterRemoval(grid.current, index, addButton.current), 0);
    },
    [actions, app, rowCount],
  );
  useLayoutEffect(() => {
    const r = removal.current;
    if (!r) return;
    if (r.week !== view.weekStart) removal.current = null;
    // Compared in full only when the count matches: typing leaves the count as it is.
    if (r.week !== view.weekStart || rows.length !== r.rows.length || !rowsEqual(rows, r.rows)) return;
    removal.current = null;
    const active = document.activeElement;
    // Focus the user has taken elsewhere (a dialog's field) stays there.
    if (focusIsLost() || (active && grid.current?.contains(active))) focusCell(r.index, 0);
  }, [rows, view.weekStart]);

  const onCellKey = useCallback<CellKeyHandler>((event, row, column) => {
    const cell = event.currentTarget;
    const action = gridKeyAction(event, row, column, isTextCell(cell));
    if (!action) return;
    event.preventDefault();
    if (action.kind === 'caretToEnd') {
      // F2 edits the text in place: the caret goes to its end.
      if (isTextCell(cell)) cell.setSelectionRange(cell.value.length, cell.value.length);
      return;
    }
    if (!action.addRow) {
      focusCell(action.row, action.column);
      return;
    }
    actions.addGridRow();
    // The new row renders first; the focus then goes to the next row's client chooser.
    setTimeout(() => focusCell(action.row, action.column), 0);
  }, [actions]);

  // The element a pointer was pressed on: a text cell it focuses keeps the caret where it landed.
  const pressed = useRef<EventTarget | null>(null);
  const onFocus = useCallback((event: FocusEvent) => {
    const byPointer = event.target === pressed.current;
    pressed.current = null;
    if (!byPointer && isTextCell(event.target)) event.target.select();
    revealGridCell(event.target);
  }, []);

  if (view.isLoading) {
    return (
      <div className="flex h-48 animate-pulse items-center justify-center text-sm text-zinc-500">{loadingUsageText}</div>
    );
  }

  const selected = clientTabs ? selectedClient(clients, view.activeClientId) : null;
  const visible = rows
    .map((row, index) => ({ row, index }))
    .filter(({ row }) => !selected || row.clientId === selected.id);

  return (
    <section
      ref={grid}
      className="rounded-xl border border-zinc-200 bg-white shadow-sm"
      onMouseDownCapture={(event) => (pressed.current = event.target)}
      onFocus={onFocus}
    >
      {clientTabs && active.length > 0 && <ClientTabs clients={active} selectedId={selected?.id} />}
      <table className={`w-full border-collapse ${gridTableClassOf(compactView)}`}>
        <GridColumns days={days} compactView={compactView} />
        <GridHead days={days} headings={headings} weekend={weekend} compactView={compactView} />
        <tbody>
          {visible.length === 0 && (
            <tr>
              <td colSpan={12} className="py-12 text-center text-zinc-500">
                {selected ? noRowsForClientText(selected.name) : noRowsText}
              </td>
            </tr>
          )}
          {visible.map(({ row, index }) => (
            <GridRow
              key={index}
              row={row}
              index={index}
              choices={choices[index]}
              compactView={compactView}
              notesWrap={notesWrap}
              weekend={weekend}
              onCellKey={onCellKey}
              onRemove={onRemove}
            />
          ))}
        </tbody>
        {visible.length > 0 && (
          <GridFoot days={days} rows={visible.map((v) => v.row)} weekend={weekend} compactView={compactView} />
        )}
      </table>
      <div className="border-t border-zinc-200 px-3 py-2">
        <button
          ref={addButton}
          data-grid-add
          type="button"
          disabled={!target.enabled}
          title={target.enabled ? addRowTitle : allProjectsUsedTitle}
          className="text-sm text-zinc-500 hover:text-zinc-900 disabled:cursor-not-allowed disabled:opacity-40"
          onClick={() => addRowFocused(rowCount, addRow)}
        >
          + Add row
        </button>
      </div>
    </section>
  );
}
