// The weekly grid's columns, headings and daily totals: the parts of the table around its rows.

import type { DayHeading } from '../../lib/dates';
import { dayTotal, weekTotal } from '../../lib/hours';
import type { RowData } from '../../lib/types';
import { cellYOf, footTextClass, headCell, minWidthsOf, stickyClient, stickyColumnsOf, totalBox, totalRoom, totalWidth } from './gridLooks';

/**
 * The columns' widths where they are set (`gridTableClassOf`): below a window 1280 px wide in
 * either view, the client and project columns a share of the table (the project column's share
 * holding "Choose a client first" from a window 1024 px wide) and the notes column the rest; from
 * 1280 px only in the compact view, where the seven day columns share the rest.
 */
export function GridColumns({ days, compactView }: { days: string[]; compactView: boolean }) {
  const wide = compactView
    ? { client: 'xl:w-[190px]', project: 'xl:w-[212px]', notes: 'xl:w-[146px]', day: 'xl:w-auto', total: 'xl:w-[88px]', remove: 'xl:w-[44px]' }
    : { client: 'xl:w-auto', project: 'xl:w-auto', notes: '', day: 'xl:w-auto', total: 'xl:w-auto', remove: 'xl:w-auto' };
  return (
    <colgroup>
      <col className={`w-[16%] ${wide.client}`} />
      <col className={`w-[17%] ${wide.project}`} />
      <col className={wide.notes} />
      {days.map((d) => (
        <col key={d} className={`w-[62px] ${wide.day}`} />
      ))}
      <col className={`w-[76px] ${wide.total}`} />
      <col className={`w-[40px] ${wide.remove}`} />
    </colgroup>
  );
}

/**
 * The room a day's column asks of the table: what a day cell's text field asks for (at least
 * nothing, at most a text field's default width), which the cells' boxes no longer pass on
 * (gridLooks' `dayBox`). Never shown, never reached.
 */
function DayWidth() {
  return <input aria-hidden="true" tabIndex={-1} readOnly className="invisible block h-0 w-full border-0 p-0 font-normal" />;
}

export interface GridHeadProps {
  days: string[];
  headings: DayHeading[];
  weekend: boolean[];
  compactView: boolean;
}

export function GridHead({ days, headings, weekend, compactView }: GridHeadProps) {
  const sticky = stickyColumnsOf(compactView);
  const cellY = cellYOf(compactView);
  const minWidths = minWidthsOf(compactView);
  return (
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
              <DayWidth />
            </th>
          );
        })}
        <th className={`${headCell} z-20 ${minWidths.total} px-2 ${cellY} text-center font-semibold text-zinc-700`}>Total</th>
        <th className={`${headCell} z-20 w-11`} aria-label="Remove" />
      </tr>
    </thead>
  );
}

export function GridFoot({ days, rows, weekend, compactView }: { days: string[]; rows: RowData[]; weekend: boolean[]; compactView: boolean }) {
  const cellY = cellYOf(compactView);
  const week = weekTotal(rows);
  return (
    <tfoot>
      <tr className={`border-t border-zinc-200 bg-zinc-50 ${footTextClass}`} data-testid="foot-row">
        <td colSpan={2} className={`${stickyClient} z-10 bg-zinc-50 bg-clip-padding px-3 ${cellY} font-semibold uppercase text-zinc-600`}>
          Daily Total
        </td>
        <td />
        {days.map((d, i) => {
          const total = dayTotal(rows, i);
          return (
            <td
              key={d}
              className={`whitespace-nowrap px-1 ${cellY} text-center font-semibold text-zinc-700 ${weekend[i] ? 'bg-zinc-100' : ''}`}
              data-testid="day-total"
            >
              <span className={totalBox} style={totalWidth(total, totalRoom.day)}>
                {total}
              </span>
            </td>
          );
        })}
        <td className={`whitespace-nowrap px-1 ${cellY} text-center font-semibold text-slate-900`} data-testid="week-total">
          <span className={totalBox} style={totalWidth(week, totalRoom.week)}>
            {week}
          </span>
        </td>
        <td />
      </tr>
    </tfoot>
  );
}
