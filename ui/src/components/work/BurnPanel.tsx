// The burn panel above the weekly grid: a first-run setup card while there is no client, else one
// burn card per summary of the current month, moving live with the week's unsaved hours, under a
// switch between large and compact cards. The heading names the month the cards count, which is
// today's whatever week the grid shows.

import { useMemo } from 'react';
import { burnCardView, liveBurnSummaries } from '../../lib/burn';
import { currentMonthKey, monthTitle } from '../../lib/dates';
import type { Client } from '../../lib/types';
import { shallowEqual, useActions, useAppState } from '../../state/react';
import { useLaterFrame } from '../frame/laterFrame';
import { CompactCard, LargeCard } from './BurnCards';
import { SetupCard } from './SetupCard';

export const showLargeTitle = 'Show large burn cards';
export const showCompactTitle = 'Show compact burn cards';

function SizeIcon({ compact }: { compact: boolean }) {
  // Two stacked bars offer the large cards; four squares the compact ones.
  return (
    <svg viewBox="0 0 14 14" className="h-3.5 w-3.5" fill="currentColor" aria-hidden="true">
      {compact ? (
        <>
          <rect x="1" y="2" width="12" height="4" rx="1" />
          <rect x="1" y="8" width="12" height="4" rx="1" />
        </>
      ) : (
        <>
          <rect x="1" y="1" width="5" height="5" rx="1" />
          <rect x="8" y="1" width="5" height="5" rx="1" />
          <rect x="1" y="8" width="5" height="5" rx="1" />
          <rect x="8" y="8" width="5" height="5" rx="1" />
        </>
      )}
    </svg>
  );
}

export function BurnPanel() {
  const actions = useActions();
  const current = useAppState(
    (s) => ({
      burnSummaries: s.burnSummaries,
      clients: s.clients,
      rows: s.rows,
      savedRows: s.savedRows,
      burnRows: s.burnRows,
      burnWeek: s.burnWeek,
      weekStart: s.weekStart,
      config: s.config,
      burnCompact: s.burnCompact,
    }),
    shallowEqual,
  );
  // The cards show what changed two frames after the week's rows do (frame/laterFrame.ts), and
  // work out the unsaved hours only then.
  const { burnSummaries, burnRows, burnWeek, clients, rows, savedRows, weekStart, config, burnCompact } = useLaterFrame(
    current,
    'burn',
    shallowEqual,
  );
  // The figures count the rows they were worked out from; the shown rows add what they differ by.
  // Of a week displayed since, the figures count what was saved of it.
  const counted = burnWeek === weekStart ? burnRows : savedRows;
  const shown = useMemo(
    () => liveBurnSummaries(burnSummaries, clients, weekStart, rows, counted),
    [burnSummaries, clients, weekStart, rows, counted],
  );
  const byId = useMemo(() => new Map<string, Client>(clients.map((c) => [c.id, c])), [clients]);

  if (clients.length === 0) return <SetupCard />;

  const currencyCode = config?.currencyCode?.trim() || 'USD';
  const currency = config?.currencySymbol?.trim() || '$';
  const Card = burnCompact ? CompactCard : LargeCard;
  const switchTitle = burnCompact ? showLargeTitle : showCompactTitle;
  // The month the figures were worked out for; before the first ones arrive, today's.
  const month = monthTitle(burnSummaries[0]?.periodStart ?? currentMonthKey(), config?.dateFormat ?? 'local');

  return (
    <section data-testid="burn-panel">
      <div className="mb-2 flex items-center gap-2">
        <button
          type="button"
          title={switchTitle}
          aria-label={switchTitle}
          className="inline-flex h-6 items-center gap-1 rounded-md border border-zinc-300 bg-white px-2 text-[11px] text-zinc-600 hover:bg-zinc-50 hover:text-slate-900"
          onClick={() => actions.toggleBurnCompact()}
        >
          <SizeIcon compact={burnCompact} />
          {burnCompact ? 'Large' : 'Compact'}
        </button>
        <h2 className="text-sm font-semibold text-zinc-700" data-testid="burn-heading">
          Burn <span className="font-normal text-zinc-600">{month}</span>
        </h2>
      </div>
      {shown.length > 0 && (
        <div
          className={`grid gap-2 ${burnCompact ? 'grid-cols-1 md:grid-cols-3 xl:grid-cols-6' : 'grid-cols-1 md:grid-cols-2 xl:grid-cols-4'}`}
        >
          {shown.map((s) => (
            <Card
              key={`${s.clientId}-${s.project}`}
              view={burnCardView(s, byId.get(s.clientId))}
              currencyCode={currencyCode}
              currency={currency}
            />
          ))}
        </div>
      )}
    </section>
  );
}
