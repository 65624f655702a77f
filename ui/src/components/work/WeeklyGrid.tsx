// The weekly hours grid: optional client tabs, one row per client and project with its choosers,
// notes, seven day cells, total and remove button, the daily totals and "+ Add row". Every edit
// goes through the row actions; cells are addressed by their row's place in the week's rows, so
// keyboard moves skip nothing that client tabs hide. Tab and Shift+Tab are the browser's own, so
// every control is reached in reading order and the grid can be left; a text cell entered other
// than by the pointer has its text selected, so typing replaces it, as in a spreadsheet. A keystroke renders only its own row: rows are
// memoised on their row data and their choices, and every handler keeps its identity.

import { memo, useCallback, useMemo, useRef, type ChangeEvent, type FocusEvent, type KeyboardEvent } from 'react';
import { accentFor } from '../../lib/accent';
import { dayHeading, weekDays } from '../../lib/dates';
import { dayTotal, rowTotal, weekTotal } from '../../lib/hours';
import type { Client, RowData } from '../../lib/types';
import { activeClients, addTarget, freeProjects, hasFreeProject, rowAssignment, selectedClient } from '../../lib/weekChoices';
import { shallowEqual, useActions, useAppContainer, useAppState } from '../../state/react';
import { revealGridCell } from './gridReveal';
import { HourCell } from './HourCell';

export const loadingUsageText = 'Loading usage...';
export const noRowsText = 'No usage rows yet. Add a row or copy last week.';
export const noRowsForClientText = (name: string) => `No usage rows for ${name} this week.`;
export const addRowTitle = 'Add usage row';
export const allProjectsUsedTitle = 'All active client projects are already on this week';
export const allProjectsUsedLabel = (name: string) => `${name} - all projects already on this week`;
export const chooseClientText = 'Choose client...';
export const chooseClientFirstText = 'Choose a client first';

/** The last addressed column: the day cell of the week's seventh day. */
const lastColumn = 9;

/**
 * The client and project columns stay at the left while the week scrolls sideways, the headings
 * at the top while it scrolls down: the main area is the one scroller, so both stick natively, at
 * its edges (its padding, 1rem, taken back by the negative insets). Below a window 1280 px wide,
 * where the week can scroll sideways, the client column is exactly as wide as the project
 * column's offset says; from there on the week fits and the column takes its share of the room.
 * The project column has room for "Choose a client first". Cells that stick have a ground of
 * their own, so the scrolled cells pass under them.
 */
const stickyColumns = {
  normal: {
    client: 'w-[220px] min-w-[220px] max-w-[220px] xl:w-auto xl:max-w-none',
    projectLeft: 'left-[204px]',
    project: 'min-w-[212px]',
  },
  compact: { client: '', projectLeft: 'left-[174px]', project: '' },
};
const stickyClient = 'sticky -left-4';
const headCell = 'sticky -top-4 bg-zinc-50 shadow-[inset_0_-1px_0_theme(colors.zinc.200)]';

/** Saturday or Sunday, judged at midday so that no clock change moves the date. */
function isWeekend(key: string): boolean {
  const [y, m, d] = key.split('-').map(Number);
  const day = new Date(y, m - 1, d, 12).getDay();
  return day === 0 || day === 6;
}

/**
 * The focused look of the grid's choosers and notes: the day cells' zinc-50 and 2 px slate-700 ring
 * inside the edge, drawn as an outline, which WebKitGTK also draws around a native choice.
 */
const fieldFocus = 'focus:bg-zinc-50 focus:outline-2 focus:-outline-offset-2 focus:outline-slate-700';

/** A text cell of the grid (the notes and the day cells), whose text a keyboard entry selects. */
const isTextCell = (el: EventTarget | null): el is HTMLInputElement | HTMLTextAreaElement =>
  (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) && el.hasAttribute('data-grid-cell');

/** Moves the focus to a cell by its address; a missing or disabled cell leaves it where it is. */
export function focusCell(row: number, column: number): void {
  const el = document.querySelector<HTMLElement>(`[data-grid-cell="${row}-${column}"]`);
  if (!el || (el as HTMLInputElement).disabled) return;
  el.focus();
}

/** Puts the focus on the grid's first control: the first shown row's client chooser, else "+ Add row". */
export function focusGridStart(): void {
  document.querySelector<HTMLElement>('[data-grid-cell$="-0"], [data-grid-add]')?.focus();
}

/**
 * Adds a row with `add` and, once it is drawn, puts the focus on its client chooser, ready for the
 * keyboard. A refused add (every project taken) leaves the focus where it is.
 */
export function addRowFocused(rowCount: () => number, add: () => void): void {
  const before = rowCount();
  add();
  if (rowCount() > before) setTimeout(() => focusCell(before, 0), 0);
}

/**
 * After row `removed` is gone, the focus goes to the remove button of the row drawn next (the rows
 * after it have moved up one place), else to "+ Add row", else to the row drawn before: never to
 * nowhere, where the next Tab would start from the top of the page.
 */
function focusAfterRemoval(grid: HTMLElement | null, removed: number, addButton: HTMLButtonElement | null): void {
  const removes = Array.from(grid?.querySelectorAll<HTMLButtonElement>('[data-row-remove]') ?? []);
  const next = removes.find((b) => Number(b.dataset.rowRemove) >= removed);
  const target = next ?? (addButton && !addButton.disabled ? addButton : removes[removes.length - 1]);
  target?.focus();
}

function projectOptions(row: RowData, rowIndex: number, client: Client, rows: RowData[]): string[] {
  const options: string[] = [];
  for (const raw of [row.project, ...freeProjects(client, rows, rowIndex)]) {
    const name = raw.trim();
    if (name !== '' && !options.includes(name)) options.push(name);
  }
  return options;
}

/** What a row's two choosers offer; it depends on the clients and every row's client and project. */
interface RowChoices {
  /** The row's client is among the active clients, so its chooser shows it. */
  clientOffered: boolean;
  /** One entry per active client; `full` when it has no project left for this row. */
  clients: { id: string; name: string; full: boolean }[];
  /** The project chooser's options; null when the row's client is not known (chooser disabled). */
  projects: string[] | null;
}

function rowChoices(row: RowData, index: number, clients: Client[], active: Client[], rows: RowData[]): RowChoices {
  const rowClient = clients.find((c) => c.id === row.clientId);
  return {
    clientOffered: active.some((c) => c.id === row.clientId),
    clients: active.map((c) => ({ id: c.id, name: c.name, full: c.id !== row.clientId && !hasFreeProject(c, rows, index) })),
    projects: rowClient ? projectOptions(row, index, rowClient, rows) : null,
  };
}

/**
 * The choices of every row, computed again only when a client or a project changed (`assignment`
 * spells out the rows' clients and projects, all that the choices read of the rows); a row whose
 * choices come out the same keeps its previous object, so it does not render again.
 */
function useRowChoices(rows: RowData[], assignment: string, clients: Client[], active: Client[]): RowChoices[] {
  const previous = useRef<{ choices: RowChoices[]; texts: string[] }>({ choices: [], texts: [] });
  return useMemo(() => {
    const before = previous.current;
    const texts: string[] = [];
    const choices = rows.map((row, index) => {
      const next = rowChoices(row, index, clients, active, rows);
      const text = JSON.stringify(next);
      texts.push(text);
      return before.texts[index] === text ? before.choices[index] : next;
    });
    previous.current = { choices, texts };
    return choices;
  }, [assignment, clients, active]);
}

type CellKeyHandler = (event: KeyboardEvent, row: number, column: number, isDay: boolean, isSelect: boolean) => void;

interface GridRowProps {
  row: RowData;
  index: number;
  choices: RowChoices;
  compactView: boolean;
  notesWrap: boolean;
  weekend: boolean[];
  onCellKey: CellKeyHandler;
  onRemove: (row: number) => void;
}

const dayIndexes = [0, 1, 2, 3, 4, 5, 6];

/** One row of the week; it renders again only when its own data, choices or the view change. */
const GridRow = memo(function GridRow({ row, index, choices, compactView, notesWrap, weekend, onCellKey, onRemove }: GridRowProps) {
  const actions = useActions();
  const handlers = useMemo(
    () => ({
      client: (e: ChangeEvent<HTMLSelectElement>) => actions.updateRowClient(index, e.target.value),
      project: (e: ChangeEvent<HTMLSelectElement>) => actions.updateProject(index, e.target.value),
      notes: (e: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => actions.updateNotes(index, e.target.value),
      remove: () => onRemove(index),
      days: dayIndexes.map((day) => (t: string) => actions.updateDay(index, day, t)),
      keys: Array.from({ length: lastColumn + 1 }, (_, column) => (e: KeyboardEvent) =>
        onCellKey(e, index, column, column >= 3, column <= 1),
      ),
    }),
    [actions, index, onCellKey, onRemove],
  );
  const cellY = compactView ? 'py-1' : 'py-2';
  const chooser = `w-full bg-transparent outline-none ${fieldFocus} disabled:cursor-not-allowed ${cellY}`;
  const projects = choices.projects;
  const sticky = compactView ? stickyColumns.compact : stickyColumns.normal;
  const stickyGround = 'z-10 bg-white bg-clip-padding group-hover:bg-zinc-50';

  // The row is a stacking context of its own, so a keystroke repaints this row and not the whole
  // week. The table then draws its collapsed borders before the rows, so the row's and the cells'
  // backgrounds stop at their padding boxes and leave the borders showing as before.
  return (
    <tr className="group isolate border-b border-zinc-200 bg-clip-padding hover:bg-zinc-50" data-testid="week-row">
      <td className={`${stickyClient} ${sticky.client} ${stickyGround} px-3`}>
        <div className="flex items-center gap-2">
          <span
            className="h-2.5 w-2.5 shrink-0 rounded-full"
            style={{ background: row.clientId === '' ? 'transparent' : accentFor(row.clientId).accent }}
            aria-hidden="true"
          />
          <select
            aria-label="Client"
            data-grid-cell={`${index}-0`}
            className={chooser}
            value={choices.clientOffered ? row.clientId : ''}
            onChange={handlers.client}
            onKeyDown={handlers.keys[0]}
          >
            <option value="">{chooseClientText}</option>
            {choices.clients.map((c) => (
              <option key={c.id} value={c.id} disabled={c.full}>
                {c.full ? allProjectsUsedLabel(c.name) : c.name}
              </option>
            ))}
          </select>
        </div>
      </td>
      <td className={`sticky ${sticky.projectLeft} ${stickyGround} px-3`}>
        {projects ? (
          <select
            aria-label="Project"
            data-grid-cell={`${index}-1`}
            className={chooser}
            value={row.project.trim() !== '' ? row.project.trim() : (projects[0] ?? '')}
            onChange={handlers.project}
            onKeyDown={handlers.keys[1]}
          >
            {projects.map((p) => (
              <option key={p} value={p}>
                {p}
              </option>
            ))}
          </select>
        ) : (
          <select
            aria-label="Project"
            data-grid-cell={`${index}-1`}
            className={chooser}
            disabled
            value={row.project}
            onChange={() => undefined}
          >
            <option value="">{chooseClientFirstText}</option>
            {row.project !== '' && <option value={row.project}>{row.project}</option>}
          </select>
        )}
      </td>
      <td className="px-3 align-top">
        {notesWrap ? (
          <textarea
            aria-label="Notes"
            data-grid-cell={`${index}-2`}
            rows={2}
            placeholder="Work summary"
            className={`min-h-[42px] w-full resize-y bg-transparent leading-5 outline-none ${fieldFocus} ${cellY}`}
            value={row.notes}
            onChange={handlers.notes}
            onKeyDown={handlers.keys[2]}
          />
        ) : (
          <input
            type="text"
            aria-label="Notes"
            data-grid-cell={`${index}-2`}
            placeholder="Work summary"
            className={`w-full bg-transparent outline-none ${fieldFocus} ${cellY}`}
            value={row.notes}
            onChange={handlers.notes}
            onKeyDown={handlers.keys[2]}
          />
        )}
      </td>
      {row.days.slice(0, 7).map((text, day) => (
        <td key={day} className={`p-0 ${weekend[day] ? 'bg-zinc-100 bg-clip-padding' : ''}`}>
          <HourCell
            address={`${index}-${day + 3}`}
            value={text}
            compactView={compactView}
            onChange={handlers.days[day]}
            onKeyDown={handlers.keys[day + 3]}
          />
        </td>
      ))}
      <td className="whitespace-nowrap bg-zinc-50 bg-clip-padding px-2 text-center font-semibold text-zinc-600" data-testid="row-total">
        {rowTotal(row.days)}
      </td>
      {/* As clear of the grid's right edge as the client's dot is of its left. */}
      <td className="pr-3 text-center">
        <button
          type="button"
          title="Remove row"
          aria-label="Remove row"
          data-row-remove={index}
          // The ring hugs the button, so it stays inside the cell's room.
          className="px-2 text-lg leading-none text-zinc-300 hover:text-red-500 focus-visible:outline-offset-0"
          onClick={handlers.remove}
        >
          ×
        </button>
      </td>
    </tr>
  );
});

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

  // The key handler keeps its identity; the add call it makes is the one of the latest render.
  const addRowRef = useRef(() => {});
  const addRow = () => actions.addRow(target.client);
  addRowRef.current = addRow;
  const rowCount = useCallback(() => app.get().rows.length, [app]);
  const onRemove = useCallback(
    (index: number) => {
      const before = rowCount();
      actions.deleteRow(index);
      if (rowCount() < before) setTimeout(() => focusAfterRemoval(grid.current, index, addButton.current), 0);
    },
    [actions, rowCount],
  );
  const onCellKey = useCallback<CellKeyHandler>((event, row, column, isDay, isSelect) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    // F2 edits the text in place: the caret goes to its end.
    if (event.key === 'F2' && isTextCell(event.currentTarget)) {
      event.preventDefault();
      const end = event.currentTarget.value.length;
      event.currentTarget.setSelectionRange(end, end);
      return;
    }
    let move: 'forward' | 'back' | 'up' | 'down' | null = null;
    if (event.key === 'Enter') move = 'forward';
    else if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && !isSelect) move = event.key === 'ArrowDown' ? 'down' : 'up';
    else if ((event.key === 'ArrowRight' || event.key === 'ArrowLeft') && isDay) move = event.key === 'ArrowRight' ? 'forward' : 'back';
    if (!move) return;
    event.preventDefault();
    if (move === 'up' || move === 'down') {
      focusCell(move === 'down' ? row + 1 : row - 1, column);
    } else if (move === 'back') {
      if (column > 0) focusCell(row, column - 1);
      else focusCell(row - 1, lastColumn);
    } else if (column < lastColumn) {
      focusCell(row, column + 1);
    } else {
      addRowRef.current();
      // The new row renders first; the focus then goes to the next row's client chooser.
      setTimeout(() => focusCell(row + 1, 0), 0);
    }
  }, []);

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
  const visibleRows = visible.map((v) => v.row);

  // From a window 1280 px wide the whole week fits; below that it scrolls sideways.
  const minWidths = compactView
    ? { notes: 'min-w-[180px]', day: 'min-w-[77px]', total: 'min-w-[72px]' }
    : { notes: 'min-w-[170px]', day: 'min-w-[72px]', total: 'min-w-[84px]' };
  const sticky = compactView ? stickyColumns.compact : stickyColumns.normal;
  const cellY = compactView ? 'py-1' : 'py-2';

  return (
    <section
      ref={grid}
      className="rounded-xl border border-zinc-200 bg-white shadow-sm"
      onMouseDownCapture={(event) => (pressed.current = event.target)}
      onFocus={onFocus}
    >
      {clientTabs && active.length > 0 && (
        <div className="flex gap-1 overflow-x-auto whitespace-nowrap border-b border-zinc-200 bg-zinc-50 px-3 py-2" role="tablist">
          {active.map((client) => {
            const colors = accentFor(client.id);
            const on = selected?.id === client.id;
            return (
              <button
                key={client.id}
                type="button"
                role="tab"
                aria-selected={on}
                className="shrink-0 rounded-md border px-3 py-1 text-sm font-medium"
                style={
                  on
                    ? { background: colors.surface, borderColor: colors.accent, color: colors.text }
                    : { background: '#ffffff', borderColor: colors.border, color: '#52525b' }
                }
                onClick={() => actions.setActiveClientId(client.id)}
              >
                {client.name}
              </button>
            );
          })}
        </div>
      )}
      {/* A fixed layout ignores the cells' minimum widths, so the compact table holds at least the
          sum of its columns (190 + 212 + 146 + 7 x 77 + 88 + 44 px) and scrolls sideways below it.
          77 px is the least a day column needs to show a daily total such as "50h 45m" apart from
          its neighbours, 88 px the total column a week total such as "117h 45m". */}
      <table className={`w-full border-collapse text-sm ${compactView ? 'min-w-[1219px] table-fixed' : ''}`}>
        {compactView && (
          <colgroup>
            <col className="w-[190px]" />
            <col className="w-[212px]" />
            <col className="w-[146px]" />
            {days.map((d) => (
              <col key={d} />
            ))}
            <col className="w-[88px]" />
            <col className="w-[44px]" />
          </colgroup>
        )}
        <thead className="bg-zinc-50">
          <tr>
            <th className={`${headCell} ${stickyClient} ${sticky.client} z-30 px-3 ${cellY} text-left font-semibold text-zinc-700`}>
              Client
            </th>
            <th className={`${headCell} ${sticky.projectLeft} ${sticky.project} z-30 px-3 ${cellY} text-left font-semibold text-zinc-700`}>
              Project
            </th>
            <th className={`${headCell} z-20 ${minWidths.notes} px-3 ${cellY} text-left font-semibold text-zinc-700`}>Notes</th>
            {days.map((d, i) => {
              const heading = headings[i];
              return (
                <th key={d} className={`${headCell} z-20 ${minWidths.day} px-1 ${cellY} text-center ${weekend[i] ? 'bg-zinc-100' : ''}`}>
                  <div className="font-semibold text-zinc-700">{heading.name}</div>
                  <div className="text-[11px] font-normal text-zinc-600">{heading.date}</div>
                </th>
              );
            })}
            <th className={`${headCell} z-20 ${minWidths.total} px-2 ${cellY} text-center font-semibold text-zinc-700`}>Total</th>
            <th className={`${headCell} z-20 w-11`} aria-label="Remove" />
          </tr>
        </thead>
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
          <tfoot>
            <tr className="border-t border-zinc-200 bg-zinc-50 text-sm" data-testid="foot-row">
              <td colSpan={2} className={`${stickyClient} z-10 bg-zinc-50 bg-clip-padding px-3 ${cellY} font-semibold uppercase text-zinc-600`}>
                Daily Total
              </td>
              <td />
              {days.map((d, i) => (
                <td
                  key={d}
                  className={`whitespace-nowrap px-1 ${cellY} text-center font-semibold text-zinc-700 ${weekend[i] ? 'bg-zinc-100' : ''}`}
                  data-testid="day-total"
                >
                  {dayTotal(visibleRows, i)}
                </td>
              ))}
              <td className={`whitespace-nowrap px-1 ${cellY} text-center font-semibold text-slate-900`} data-testid="week-total">
                {weekTotal(visibleRows)}
              </td>
              <td />
            </tr>
          </tfoot>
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
