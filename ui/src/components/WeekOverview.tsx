// A read-only view of the displayed week: its label and each row with its total. It stands in the
// main area until the header bar and the weekly grid take its place.

import appIcon from '../assets/app_icon.png';
import { weekRangeLabel } from '../lib/dates';
import { rowTotal, weekTotal } from '../lib/hours';
import { useAppState } from '../state/react';

export function WeekOverview() {
  const weekStart = useAppState((s) => s.weekStart);
  const rows = useAppState((s) => s.rows);
  const dateFormat = useAppState((s) => s.config?.dateFormat ?? 'local');
  const consultantName = useAppState((s) => s.config?.consultantName ?? '');
  return (
    <section className="rounded-xl border border-zinc-200 bg-white p-4 shadow-sm">
      <header className="mb-3 flex items-center gap-3">
        <img src={appIcon} alt="" className="h-8 w-8 rounded-lg" />
        <div className="min-w-0">
          <h1 className="text-base font-semibold text-zinc-900" data-testid="week-label">
            {weekRangeLabel(weekStart, dateFormat)}
          </h1>
          {consultantName.trim() !== '' && (
            <p className="truncate text-xs text-zinc-500" data-testid="consultant-name">
              {consultantName}
            </p>
          )}
        </div>
        <span className="ml-auto text-sm font-semibold text-zinc-700" data-testid="week-total">
          {weekTotal(rows)}
        </span>
      </header>
      <ul className="divide-y divide-zinc-100 text-sm">
        {rows.map((row, i) => (
          <li key={i} className="flex items-center gap-3 py-2" data-testid="week-row">
            <span className="font-medium text-zinc-900">{row.clientName}</span>
            <span className="text-zinc-500">{row.project}</span>
            <span className="ml-auto tabular-nums text-zinc-700">{rowTotal(row.days)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
