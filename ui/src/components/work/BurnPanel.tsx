// The burn panel above the weekly grid: a first-run setup card while there is no client, else one
// burn card per summary of the current month, moving live with the week's unsaved hours. A card
// renders again only when its own figures change, so a keystroke costs the edited client's card.

import { memo, useMemo } from 'react';
import { accentFor } from '../../lib/accent';
import {
  burnCardView,
  type BurnCardView,
  daysText,
  liveBurnSummaries,
  paceDotClass,
  paceText,
  statusBarClass,
  statusBorderColor,
} from '../../lib/burn';
import { formatHours } from '../../lib/hours';
import { formatMoney } from '../../lib/money';
import type { BurnSummary, Client } from '../../lib/types';
import { shallowEqual, useActions, useAppState } from '../../state/react';
import { useLaterFrame } from '../frame/laterFrame';

export const setupTitle = 'Set up Tallyvane';
export const setupLine = 'Start with your billing identity, then add the first retainer.';
export const setupSteps = [
  { title: 'Billing identity', detail: 'Add your consultant name, logo, currency, and payment terms.' },
  { title: 'First retainer', detail: 'Create a client with hourly rate, retainer hours, and invoice email.' },
  { title: 'Weekly log', detail: "Enter this week's hours in the grid and save or enable autosave." },
] as const;
export const showLargeTitle = 'Show large burn cards';
export const showCompactTitle = 'Show compact burn cards';
export const generalRetainerText = 'General retainer';

const roundPercent = (n: number) => `${Math.round(n)}%`;
const barWidth = (n: number) => `${Math.min(100, Math.max(0, n))}%`;

export function BurnCardStat({ label, value }: { label: string; value: string }) {
  return (
    <div className="min-w-0">
      <div className="text-[11px] uppercase text-zinc-500">{label}</div>
      <div className="truncate text-sm tabular-nums text-zinc-800">{value === '' ? '-' : value}</div>
    </div>
  );
}

function SetupCard() {
  const actions = useActions();
  return (
    <section className="rounded-xl border border-zinc-200 bg-white p-4" data-testid="setup-card">
      <div className="flex flex-col gap-3 lg:flex-row lg:items-start lg:justify-between">
        <div>
          <h2 className="text-sm font-semibold text-zinc-800">{setupTitle}</h2>
          <p className="text-sm text-zinc-500">{setupLine}</p>
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            className="rounded-md border border-zinc-200 bg-zinc-100 px-3 py-1.5 text-sm text-zinc-800 hover:bg-zinc-200"
            onClick={() => actions.setShowSettings(true)}
          >
            Settings
          </button>
          <button
            type="button"
            className="rounded-md bg-slate-900 px-3 py-1.5 text-sm text-white hover:bg-slate-800"
            onClick={() => actions.setEditingClient(null)}
          >
            Add Client
          </button>
        </div>
      </div>
      <ol className="mt-3 grid grid-cols-1 gap-2 md:grid-cols-3">
        {setupSteps.map((step, i) => (
          <li key={step.title} className="flex gap-2 rounded-lg border border-slate-200 bg-slate-50 p-2">
            <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-slate-900 text-[11px] font-semibold text-white">
              {i + 1}
            </span>
            <div>
              <div className="text-sm font-semibold text-zinc-800">{step.title}</div>
              <div className="text-xs text-zinc-500">{step.detail}</div>
            </div>
          </li>
        ))}
      </ol>
    </section>
  );
}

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

interface CardProps {
  view: BurnCardView;
  currencyCode: string;
  currency: string;
}

/** A card without included hours has no burn to warn of: its border stays neutral. */
function cardStyle({ summary, againstIncluded }: BurnCardView) {
  return {
    borderColor: statusBorderColor(againstIncluded ? summary.status : 'healthy'),
    borderLeftColor: accentFor(summary.clientId).accent,
  };
}

/** The used hours, where a card without included hours shows its burn. */
const hoursText = (summary: BurnSummary) => formatHours(summary.usedHours) || '0h';

function Bar({ summary, height }: { summary: BurnSummary; height: string }) {
  return (
    <div className={`${height} w-full overflow-hidden rounded-full bg-zinc-200`}>
      <div
        className={`h-full rounded-full ${statusBarClass(summary.status)}`}
        style={{ width: barWidth(summary.burnPercent) }}
        data-testid="burn-bar"
      />
    </div>
  );
}

/**
 * Cards compare their summaries field by field: a live summary is a new object on every render.
 * Each card is a stacking context of its own (`isolate`), so that the browser repaints only the
 * card whose client a keystroke moved, not everything around it.
 */
const sameCard = (a: CardProps, b: CardProps) =>
  a.currencyCode === b.currencyCode &&
  a.currency === b.currency &&
  a.view.againstIncluded === b.view.againstIncluded &&
  a.view.moneyLabel === b.view.moneyLabel &&
  a.view.money === b.view.money &&
  shallowEqual(a.view.summary, b.view.summary);

const LargeCard = memo(function LargeCard({ view, currencyCode, currency }: CardProps) {
  const { summary } = view;
  const accent = accentFor(summary.clientId).accent;
  const money = formatMoney(view.money, currencyCode, currency);
  return (
    <article className="isolate min-w-0 rounded-xl border border-l-[3px] bg-white p-3" style={cardStyle(view)} data-testid="burn-card">
      <div className="flex min-w-0 items-center gap-2">
        <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: accent }} />
        <span className="truncate text-[15px] font-semibold text-zinc-900">{summary.clientName}</span>
      </div>
      <div className="truncate text-xs text-zinc-500">{summary.project || generalRetainerText}</div>
      {view.againstIncluded ? (
        <>
          <div className="mt-2 flex items-center justify-between gap-2">
            <span className="text-lg font-bold tabular-nums text-zinc-900" data-testid="burn-percent">
              {roundPercent(summary.burnPercent)}
            </span>
            <span className="flex items-center gap-1 text-[11px] text-zinc-600">
              <span className={`h-1.5 w-1.5 rounded-full ${paceDotClass(summary.paceStatus)}`} data-testid="pace-dot" />
              <span data-testid="pace-text">{paceText(summary)}</span>
            </span>
          </div>
          <div className="mt-2">
            <Bar summary={summary} height="h-2" />
          </div>
          <div className="mt-1 text-[11px] text-zinc-500">Expected {roundPercent(summary.expectedBurnPercent)} by now</div>
          <div className="mt-2 grid grid-cols-2 gap-2">
            <BurnCardStat label="Used" value={formatHours(summary.usedHours)} />
            <BurnCardStat label="Left" value={formatHours(summary.remainingHours)} />
            <BurnCardStat label="Days left" value={daysText(summary.daysRemaining)} />
            <BurnCardStat label={view.moneyLabel} value={money} />
          </div>
        </>
      ) : (
        <>
          <div className="mt-2 text-lg font-bold tabular-nums text-zinc-900" data-testid="burn-hours">
            {hoursText(summary)}
          </div>
          <div className="mt-2 grid grid-cols-2 gap-2">
            <BurnCardStat label={view.moneyLabel} value={money} />
            <BurnCardStat label="Days left" value={daysText(summary.daysRemaining)} />
          </div>
        </>
      )}
    </article>
  );
}, sameCard);

const CompactCard = memo(function CompactCard({ view, currencyCode, currency }: CardProps) {
  const { summary, againstIncluded } = view;
  const accent = accentFor(summary.clientId).accent;
  const side = againstIncluded ? paceText(summary) : formatMoney(view.money, currencyCode, currency);
  return (
    <article
      className="isolate flex h-[47px] min-w-0 flex-wrap content-start items-center gap-x-3 overflow-hidden rounded-md border border-l-[3px] bg-white px-2 py-1.5"
      style={cardStyle(view)}
      title={`${side}, ${daysText(summary.daysRemaining)} left`}
      data-testid="burn-card"
    >
      {/* The name has the room, so clients that share a first word can still be told apart: when
          the pace column does not fit beside it, it wraps onto a second line, which the card's
          one-line height hides (the card's title still tells the pace). */}
      <div className="min-w-0 flex-auto">
        <div className="flex min-w-0 items-center gap-1.5">
          <span className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: accent }} />
          <span className="truncate text-xs font-semibold text-zinc-900" title={summary.clientName} data-testid="burn-name">
            {summary.clientName}
          </span>
          {againstIncluded ? (
            <span className="ml-auto shrink-0 text-[11px] font-semibold tabular-nums" data-testid="burn-percent">
              {roundPercent(summary.burnPercent)}
            </span>
          ) : (
            <span className="ml-auto shrink-0 text-[11px] font-semibold tabular-nums" data-testid="burn-hours">
              {hoursText(summary)}
            </span>
          )}
        </div>
        {/* Without included hours there is no bar; its room stays, so the side column wraps where
            it does on the other cards. */}
        <div className="mt-1 h-1.5">{againstIncluded && <Bar summary={summary} height="h-1.5" />}</div>
      </div>
      <div className="ml-auto shrink-0 text-right" data-testid="card-side">
        <div className="text-[11px] text-zinc-600" data-testid={againstIncluded ? 'pace-text' : 'card-amount'}>
          {side}
        </div>
        <div className="text-[11px] text-zinc-500">{daysText(summary.daysRemaining)} left</div>
      </div>
    </article>
  );
}, sameCard);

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
        <h2 className="text-sm font-semibold text-zinc-700">Burn</h2>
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
