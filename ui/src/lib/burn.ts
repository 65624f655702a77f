// The month's burn as the cards show it: the core's summaries, moved by the hours that the unsaved
// rows of the week on screen add or remove, with the core's own burn rules.

import { weekDays } from './dates';
import { dayHours } from './hours';
import type { BillingModel, BurnSummary, Client, RowData } from './types';

/** Pace points beyond which a client counts as ahead of or behind its pace. */
const paceThreshold = 10;
/** The warning percent of a client the page does not know. */
const fallbackWarningPercent = 80;

/**
 * Hours of each client in the rows, counting only the cells whose date lies in [start, end]. One
 * pass for all clients; the texts of unchanged rows are not read again (`dayHours`).
 */
function clientHours(rows: RowData[], dates: string[], start: string, end: string): Map<string, number> {
  const inside = dates.map((date) => date >= start && date <= end);
  const totals = new Map<string, number>();
  for (const row of rows) {
    const hours = dayHours(row.days);
    let total = totals.get(row.clientId) ?? 0;
    inside.forEach((counts, i) => {
      if (counts) total += hours[i] ?? 0;
    });
    totals.set(row.clientId, total);
  }
  return totals;
}

/** One summary with its used hours moved by `change`, every derived figure recomputed. */
export function adjustSummary(summary: BurnSummary, change: number, client: Client | undefined): BurnSummary {
  const used = Math.max(0, summary.usedHours + change);
  const included = summary.includedHours;
  const overageHours = Math.max(used - included, 0);
  const burnPercent = included > 0 ? (used / included) * 100 : 0;
  const paceDeltaPercent = burnPercent - summary.expectedBurnPercent;
  const paceStatus =
    overageHours > 0 || paceDeltaPercent > paceThreshold ? 'ahead' : paceDeltaPercent < -paceThreshold ? 'behind' : 'onTrack';
  const warning = client ? client.warningPercent : fallbackWarningPercent;
  const status = overageHours > 0 ? 'over' : burnPercent >= warning ? 'atRisk' : 'healthy';
  return {
    ...summary,
    usedHours: used,
    remainingHours: Math.max(included - used, 0),
    overageHours,
    overageAmount: overageHours * (client ? client.hourlyRate : 0),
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
        now: clientHours(rows, dates, s.periodStart, s.periodEnd),
        saved: clientHours(savedRows, dates, s.periodStart, s.periodEnd),
      };
      periods.set(key, sums);
    }
    const change = (sums.now.get(s.clientId) ?? 0) - (sums.saved.get(s.clientId) ?? 0);
    if (change === 0) return s;
    changed = true;
    byId ??= new Map(clients.map((c) => [c.id, c]));
    return adjustSummary(s, change, byId.get(s.clientId));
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

/** What a burn card shows of one summary. */
export interface BurnCardView {
  summary: BurnSummary;
  /**
   * The hours count against hours included in a retainer: the card shows the burn, the bar, the
   * pace and the hours left. An hourly client, or one without included hours, has nothing to burn
   * down: its card shows its hours and their amount.
   */
  againstIncluded: boolean;
  /** The money figure: the overage, for the model that bills it; else what the month bills. */
  moneyLabel: 'Overage' | 'Amount';
  money: number;
}

const positive = (n: number) => (n > 0 ? n : 0);

/** The model as the core reads it: the older spellings of the two retainers, any other text hourly. */
function billingModelOf(text: string): BillingModel {
  const t = text.trim();
  if (t === 'retainerFlat' || t === 'retainer_flat') return 'retainerFlat';
  if (t === 'retainerPlusOverage' || t === 'retainer_plus_overage') return 'retainerPlusOverage';
  return 'hourly';
}

/**
 * The card of a summary, by its client's billing model. The month's amount is billed as the core
 * bills it, before tax: an hourly client's rate times its hours, a retainer's fee, plus the rate
 * times the hours beyond those included where the model bills them. A client the page does not
 * know shows what the core sent.
 */
export function burnCardView(summary: BurnSummary, client: Client | undefined): BurnCardView {
  if (!client) {
    return { summary, againstIncluded: summary.includedHours > 0, moneyLabel: 'Overage', money: summary.overageAmount };
  }
  const model = billingModelOf(client.billingModel);
  const againstIncluded = model !== 'hourly' && summary.includedHours > 0;
  if (againstIncluded && model === 'retainerPlusOverage') {
    return { summary, againstIncluded, moneyLabel: 'Overage', money: summary.overageAmount };
  }
  const rate = positive(client.hourlyRate);
  const billedHours =
    model === 'retainerPlusOverage' ? summary.overageHours : model === 'retainerFlat' ? 0 : positive(summary.usedHours);
  const fee = model === 'hourly' ? 0 : positive(client.retainerFee);
  return { summary, againstIncluded, moneyLabel: 'Amount', money: fee + rate * billedHours };
}
