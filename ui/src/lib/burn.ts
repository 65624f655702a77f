// The month's burn as the cards show it: the core's summaries, moved by the hours that the unsaved
// rows of the week on screen add or remove, with the core's own burn rules: hours counted in whole
// minutes and the overage amount rounded to cents as the invoice bills it.

import { weekDays } from './dates';
import { dayHours } from './hours';
import { amountForMinutes, amountOfCents, centsOf, wholeMinutes } from './money';
import type { BurnSummary, Client, RowData } from './types';

/** Pace points beyond which a client counts as ahead of or behind its pace. */
const paceThreshold = 10;
/** The warning percent of a client the page does not know. */
const fallbackWarningPercent = 80;

/**
 * Whole minutes of each client in the rows, counting only the cells whose date lies in
 * [start, end]. One pass for all clients; the texts of unchanged rows are not read again
 * (`dayHours`).
 */
function clientMinutes(rows: RowData[], dates: string[], start: string, end: string): Map<string, number> {
  const inside = dates.map((date) => date >= start && date <= end);
  const totals = new Map<string, number>();
  for (const row of rows) {
    const hours = dayHours(row.days);
    let total = totals.get(row.clientId) ?? 0;
    inside.forEach((counts, i) => {
      if (counts) total += wholeMinutes(hours[i] ?? 0);
    });
    totals.set(row.clientId, total);
  }
  return totals;
}

const retainerModels = new Set(['retainerFlat', 'retainerPlusOverage', 'retainer_flat', 'retainer_plus_overage']);

/**
 * Whether the client's overage is billed line by line, as the core bills it: an hourly client
 * without included hours is over by every hour, and its invoice's subtotal is the sum of its
 * lines' amounts.
 */
function billedByLine(summary: BurnSummary, client: Client | undefined): boolean {
  return !!client && !retainerModels.has(client.billingModel.trim()) && wholeMinutes(summary.includedHours) === 0;
}

// The cents of each day cell of a row at a rate, kept per list of texts as `dayHours` keeps hours.
const cellCentsCache = new WeakMap<string[], { texts: string[]; rate: number; cents: bigint[] }>();

function cellCents(days: string[], rate: number): bigint[] {
  const cached = cellCentsCache.get(days);
  if (cached && cached.rate === rate && cached.texts.length === days.length && cached.texts.every((t, i) => t === days[i])) {
    return cached.cents;
  }
  const cents = dayHours(days).map((h) => (h > 0 ? centsOf(amountForMinutes(wholeMinutes(h), rate)) : 0n));
  cellCentsCache.set(days, { texts: [...days], rate, cents });
  return cents;
}

/** The cents of one client's lines in the rows whose date lies in [start, end]. */
function lineCents(rows: RowData[], dates: string[], start: string, end: string, client: Client): bigint {
  let total = 0n;
  for (const row of rows) {
    if (row.clientId !== client.id) continue;
    const cents = cellCents(row.days, client.hourlyRate);
    dates.forEach((date, i) => {
      if (date >= start && date <= end) total += cents[i] ?? 0n;
    });
  }
  return total;
}

/**
 * One summary with its used hours moved by `change` minutes, every derived figure recomputed;
 * for a client billed line by line, its overage amount moved by `changeCents`.
 */
export function adjustSummary(
  summary: BurnSummary,
  change: number,
  client: Client | undefined,
  changeCents?: bigint,
): BurnSummary {
  const usedMinutes = Math.max(0, wholeMinutes(summary.usedHours) + change);
  const overMinutes = usedMinutes - wholeMinutes(summary.includedHours);
  const used = usedMinutes / 60;
  const included = summary.includedHours;
  const overageHours = overMinutes > 0 ? overMinutes / 60 : 0;
  const burnPercent = included > 0 ? (used / included) * 100 : 0;
  const paceDeltaPercent = burnPercent - summary.expectedBurnPercent;
  const paceStatus =
    overageHours > 0 || paceDeltaPercent > paceThreshold ? 'ahead' : paceDeltaPercent < -paceThreshold ? 'behind' : 'onTrack';
  const warning = client ? client.warningPercent : fallbackWarningPercent;
  const status = overageHours > 0 ? 'over' : burnPercent >= warning ? 'atRisk' : 'healthy';
  return {
    ...summary,
    usedHours: used,
    remainingHours: overMinutes < 0 ? -overMinutes / 60 : 0,
    overageHours,
    overageAmount:
      changeCents === undefined
        ? amountForMinutes(Math.max(overMinutes, 0), client ? client.hourlyRate : 0)
        : overMinutes > 0
          ? amountOfCents(centsOf(summary.overageAmount) + changeCents)
          : 0,
    burnPercent,
    paceDeltaPercent,
    paceStatus,
    status,
  };
}

/**
 * The summaries to show while the week may hold unsaved hours. A summary whose client's hours did
 * not change is handed back as it is, and so is the list when none changed (equal rows included).
 */
export function liveBurnSummaries(
  summaries: BurnSummary[],
  clients: Client[],
  weekStart: string,
  rows: RowData[],
  savedRows: RowData[],
): BurnSummary[] {
  if (summaries.length === 0 || rows === savedRows) return summaries;
  const dates = weekDays(weekStart);
  // Every summary of one month has the same period; the sums are made once per period.
  const periods = new Map<string, { now: Map<string, number>; saved: Map<string, number> }>();
  let byId: Map<string, Client> | null = null;
  let changed = false;
  const shown = summaries.map((s) => {
    const key = `${s.periodStart}/${s.periodEnd}`;
    let sums = periods.get(key);
    if (!sums) {
      sums = {
        now: clientMinutes(rows, dates, s.periodStart, s.periodEnd),
        saved: clientMinutes(savedRows, dates, s.periodStart, s.periodEnd),
      };
      periods.set(key, sums);
    }
    const change = (sums.now.get(s.clientId) ?? 0) - (sums.saved.get(s.clientId) ?? 0);
    byId ??= new Map(clients.map((c) => [c.id, c]));
    const client = byId.get(s.clientId);
    // Lines of other lengths can move the amount while the minutes stay (10m + 10m become 20m).
    const changeCents =
      client && billedByLine(s, client)
        ? lineCents(rows, dates, s.periodStart, s.periodEnd, client) -
          lineCents(savedRows, dates, s.periodStart, s.periodEnd, client)
        : undefined;
    if (change === 0 && !changeCents) return s;
    changed = true;
    return adjustSummary(s, change, client, changeCents);
  });
  return changed ? shown : summaries;
}

export function paceText(summary: BurnSummary): string {
  const n = Math.round(Math.abs(summary.paceDeltaPercent));
  if (summary.paceStatus === 'ahead') return `Ahead of pace by ${n}%`;
  if (summary.paceStatus === 'behind') return `Behind pace by ${n}%`;
  return 'On pace';
}

export function daysText(days: number): string {
  return days === 1 ? '1 day' : `${days} days`;
}

export function statusBorderColor(status: string): string {
  return status === 'over' ? '#fca5a5' : status === 'atRisk' ? '#fcd34d' : '#e4e4e7';
}

export function statusBarClass(status: string): string {
  return status === 'over' ? 'bg-red-500' : status === 'atRisk' ? 'bg-amber-500' : 'bg-emerald-500';
}

export function paceDotClass(paceStatus: string): string {
  return paceStatus === 'ahead' ? 'bg-amber-500' : paceStatus === 'behind' ? 'bg-zinc-400' : 'bg-emerald-500';
}
