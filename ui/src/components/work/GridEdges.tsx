// The weekly grid's columns, headings and daily totals: the parts of the table around its rows.

import type { DayHeading } from '../../lib/dates';
import { dayTotal, weekTotal } from '../../lib/hours';
import type { RowData } from '../../lib/types';
import { cellYOf, headCell, minWidthsOf, stickyClient, stickyColumnsOf, totalBox, totalRoom, totalWidth } from './gridLooks';

/**
 * A fixed layout ignores the cells' minimum widths, so the compact table holds at least the sum of
 * its columns (190 + 212 + 146 + 7 x 77 + 88 + 44 px) and scrolls sideways below it. 77 px is the
 * least a day column needs to show a daily total such as "50h 45m" apart from its neighbours, 88 px
 * the total column a week total such as "117h 45m".
 */
export const compactTableClass = 'min-w-[1219px] table-fixed';

export function CompactColumns({ days }: { days: string[] }) {
  return (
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
      <tr className="border-t border-zinc-200 bg-zinc-50 text-sm" data-testid="foot-row">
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
