// One row of the week: the client's dot and chooser, the project chooser, the notes, seven day
// cells, the row's total and its remove button. It renders again only when its own data, its
// choices or the view change, and its handlers keep their identity, so a keystroke costs its row.

import { memo, useMemo, type ChangeEvent, type KeyboardEvent } from 'react';
import { accentFor } from '../../lib/accent';
import { lastGridColumn } from '../../lib/gridKeys';
import { rowTotal } from '../../lib/hours';
import type { RowChoices } from '../../lib/rowChoices';
import type { RowData } from '../../lib/types';
import { useActions } from '../../state/react';
import { Select } from '../controls/Select';
import { cellYOf, fieldFocus, stickyClient, stickyColumnsOf, totalBox, totalRoom, totalWidth } from './gridLooks';
import { HourCell } from './HourCell';

export const chooseClientText = 'Choose client...';
export const chooseClientFirstText = 'Choose a client first';
export const allProjectsUsedLabel = (name: string) => `${name} - all projects already on this week`;

export type CellKeyHandler = (event: KeyboardEvent, row: number, column: number) => void;

export interface GridRowProps {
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

export const GridRow = memo(function GridRow({ row, index, choices, compactView, notesWrap, weekend, onCellKey, onRemove }: GridRowProps) {
  const actions = useActions();
  const handlers = useMemo(
    () => ({
      client: (e: ChangeEvent<HTMLSelectElement>) => actions.updateRowClient(index, e.target.value),
      project: (e: ChangeEvent<HTMLSelectElement>) => actions.updateProject(index, e.target.value),
      notes: (e: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => actions.updateNotes(index, e.target.value),
      remove: () => onRemove(index),
      days: dayIndexes.map((day) => (t: string) => actions.updateDay(index, day, t)),
      keys: Array.from({ length: lastGridColumn + 1 }, (_, column) => (e: KeyboardEvent) => onCellKey(e, index, column)),
    }),
    [actions, index, onCellKey, onRemove],
  );
  const projects = choices.projects;
  const clientChoices = useMemo(
    () => [
      { value: '', label: chooseClientText },
      ...choices.clients.map((c) => ({ value: c.id, label: c.full ? allProjectsUsedLabel(c.name) : c.name, disabled: c.full })),
    ],
    [choices.clients],
  );
  const projectChoices = useMemo(() => projects?.map((p) => ({ value: p, label: p })), [projects]);
  const clientValue = choices.clientOffered ? row.clientId : '';
  const projectValue = row.project.trim() !== '' ? row.project.trim() : (projects?.[0] ?? '');
  const cellY = cellYOf(compactView);
  const total = rowTotal(row.days);
  const chooser = `w-full bg-transparent outline-none ${fieldFocus} disabled:cursor-not-allowed ${cellY}`;
  const sticky = stickyColumnsOf(compactView);
  const stickyGround = 'z-10 bg-white bg-clip-padding group-hover:bg-zinc-50';

  // The row is a stacking context of its own, so a keystroke repaints this row and not the whole
  // week. The table then draws its collapsed borders before the rows, so the row's and the cells'
  // backgrounds stop at their padding boxes and leave the borders showing as before. While a day
  // cell hangs the reason its text is not hours below itself, the row is no stacking context of
  // its own, so that the reason lies over the rows after it (HourCell).
  return (
    <tr
      className="group isolate border-b border-zinc-200 bg-clip-padding hover:bg-zinc-50 has-[[aria-invalid=true]]:isolation-auto"
      data-testid="week-row"
    >
      <td className={`${stickyClient} ${sticky.client} ${stickyGround} px-3`}>
        <div className="flex items-center gap-2">
          <span
            className="h-2.5 w-2.5 shrink-0 rounded-full"
            style={{ background: row.clientId === '' ? 'transparent' : accentFor(row.clientId).accent }}
            aria-hidden="true"
          />
          <Select
            aria-label="Client"
            data-grid-cell={`${index}-0`}
            className={chooser}
            // A narrow window cuts a long name: the chooser still tells it.
            title={clientChoices.find((c) => c.value === clientValue)?.label}
            value={clientValue}
            choices={clientChoices}
            onChange={handlers.client}
            onKeyDown={handlers.keys[0]}
          />
        </div>
      </td>
      <td className={`sticky ${sticky.projectLeft} ${stickyGround} px-3`}>
        {projects && projectChoices ? (
          <Select
            aria-label="Project"
            data-grid-cell={`${index}-1`}
            className={chooser}
            title={projectValue}
            value={projectValue}
            choices={projectChoices}
            onChange={handlers.project}
            onKeyDown={handlers.keys[1]}
          />
        ) : (
          <Select
            aria-label="Project"
            data-grid-cell={`${index}-1`}
            className={chooser}
            disabled
            title={row.project !== '' ? row.project : chooseClientFirstText}
            value={row.project}
            choices={
              row.project !== ''
                ? [{ value: '', label: chooseClientFirstText }, { value: row.project, label: row.project }]
                : [{ value: '', label: chooseClientFirstText }]
            }
            onChange={() => undefined}
          />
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
        <td key={day} className={`p-0 has-[[aria-invalid=true]]:relative ${weekend[day] ? 'bg-zinc-100 bg-clip-padding' : ''}`}>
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
        <span className={totalBox} style={totalWidth(total, totalRoom.row)}>
          {total}
        </span>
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
