// The burn cards of one summary each, large and compact: the month's percentage, pace and bar
// against the included hours, or the used hours and amount where there are none. A card renders
// again only when its own figures change, so a keystroke costs the edited client's card.

import { memo } from 'react';
import { accentFor } from '../../lib/accent';
import { type BurnCardView, daysText, paceDotClass, paceText, statusBarClass, statusBorderColor } from '../../lib/burn';
import { formatHours } from '../../lib/hours';
import { formatMoney } from '../../lib/money';
import type { BurnSummary } from '../../lib/types';
import { shallowEqual } from '../../state/react';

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

export interface CardProps {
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

export const LargeCard = memo(function LargeCard({ view, currencyCode, currency }: CardProps) {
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

export const CompactCard = memo(function CompactCard({ view, currencyCode, currency }: CardProps) {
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
