// The month's burn as the cards show it: the core's summaries, moved by the hours that the unsaved
// rows of the week on screen add or remove, with the core's own burn rules: hours counted in whole
// minutes and the overage amount rounded to cents as the invoice bills it.

import { billingModelOf } from './clientForm';
import { weekDays } from './dates';
import { dayHours } from './hours';
import { amountForMinutes, amountOfCents, centsOf, lineCents, wholeMinutes } from './money';
import type { BurnSummary, Client, RowData } from './types';

/** Pace points beyond which a client counts as ahead of or behind its pace. */
const paceThreshold = 10;
/** The warning percent of a client the page does not know. */
const fallbackWarningPercent = 80;

/**
 * Whether the client's hours are billed line by line, as the core bills them: an hourly client's
 * invoice bills every hour, whatever hours it has included, and its subtotal is the sum of its
 * lines' amounts. The core's summary then carries that sum as its overage amount.
 */
function billedByLine(client: Client | undefined): client is Client {
  return !!client && billingModelOf(client.billingModel) === 'hourly';
}

// Whole minutes of a row's day cells, and their cents at a rate, kept per list of texts as
// `dayHours` keeps hours: an edit gives its row a new list, so a keystroke counts its own row only.
interface CellFigures {
  texts: string[];
  minutes: number[];
  rate?: number;
  cents?: number[];
}

const cellFigures = new WeakMap<string[], CellFigures>();

function figuresOf(days: string[]): CellFigures {
  const cached = cellFigures.get(days);
  if (cached && cached.texts.length === days.length && cached.texts.every((t, i) => t === days[i])) return cached;
  const fresh: CellFigures = { texts: [...days], minutes: dayHours(days).map(wholeMinutes) };
  cellFigures.set(days, fresh);
  return fresh;
}

function cellCents(days: string[], rate: number): number[] {
  const figures = figuresOf(days);
  if (figures.cents === undefined || figures.rate !== rate) {
    // Each cell is a line of its own amount; whole cents add exactly as numbers.
    figures.cents = figures.minutes.map((m) => Number(lineCents(m, rate)));
    figures.rate = rate;
  }
  return figures.cents;
}

interface ClientSums {
  minutes: number;
  cents: number;
}

/**
 * Whole minutes of each client in the rows, counting only the cells whose date lies in
 * [start, end], and for the clients of `lineRates` the cents of those cells' lines at their rate.
 * One pass for all clients.
 */
function clientSums(
  rows: RowData[],
  dates: string[],
  start: string,
  end: string,
  lineRates: Map<string, number>,
): Map<string, ClientSums> {
  const inside = dates.map((date) => date >= start && date <= end);
  const totals = new Map<string, ClientSums>();
  for (const row of rows) {
    const { minutes } = figuresOf(row.days);
    const rate = lineRates.get(row.clientId);
    const cents = rate === undefined ? null : cellCents(row.days, rate);
    let total = totals.get(row.clientId);
    if (!total) {
      total = { minutes: 0, cents: 0 };
      totals.set(row.clientId, total);
    }
    for (let i = 0; i < inside.length; i++) {
      if (!inside[i]) continue;
      total.minutes += minutes[i] ?? 0;
      if (cents) total.cents += cents[i] ?? 0;
    }
  }
  return totals;
}

/**
 * One summary with its used hours moved by `change` minutes, every derived figure recomputed;
 * for a client billed line by line, its amount (the summary's overage amount) moved by
 * `changeCents`.
 */
export function adjustSummary(
  summary: BurnSummary,
  change: number,
  client: Client | undefined,
  changeCents?: number,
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
        : usedMinutes > 0
          ? amountOfCents(centsOf(summary.overageAmount) + BigInt(changeCents))
          : 0,
    burnPercent,
    paceDeltaPercent,
    paceStatus,
    status,
  };
}

/**
 * The summaries to show while the week may hold hours the core has not counted: `countedRows` are
 * the week's rows as the summaries count them, `rows` as shown. A summary whose client's hours did
 * not change is handed back as it is, and so is the list when none changed (equal rows included).
 */
export function liveBurnSummaries(
  summaries: BurnSummary[],
  clients: Client[],
  weekStart: string,
  rows: RowData[],
  countedRows: RowData[],
): BurnSummary[] {
  if (summaries.length === 0 || rows === countedRows) return summaries;
  const dates = weekDays(weekStart);
  const byId = new Map(clients.map((c) => [c.id, c]));
  const lineRates = new Map<string, number>();
  for (const s of summaries) {
    const client = byId.get(s.clientId);
    if (billedByLine(client)) lineRates.set(client.id, client.hourlyRate);
  }
  // Every summary of one month has the same period; the sums are made once per period.
  const periods = new Map<string, { now: Map<string, ClientSums>; counted: Map<string, ClientSums> }>();
  let changed = false;
  const shown = summaries.map((s) => {
    const key = `${s.periodStart}/${s.periodEnd}`;
    let sums = periods.get(key);
    if (!sums) {
      sums = {
        now: clientSums(rows, dates, s.periodStart, s.periodEnd, lineRates),
        counted: clientSums(countedRows, dates, s.periodStart, s.periodEnd, lineRates),
      };
      periods.set(key, sums);
    }
    const now = sums.now.get(s.clientId);
    const counted = sums.counted.get(s.clientId);
    const change = (now?.minutes ?? 0) - (counted?.minutes ?? 0);
    const client = byId.get(s.clientId);
    // Lines of other lengths can move the amount while the minutes stay (10m + 10m become 20m).
    const changeCents = lineRates.has(s.clientId) ? (now?.cents ?? 0) - (counted?.cents ?? 0) : undefined;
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

/**
 * The card of a summary, by its client's billing model. The month's amount is billed as the core
 * bills it, before tax: an hourly client's lines (the core's figure, moved by the unsaved rows), a
 * retainer's fee, plus the rate times the hours beyond those included where the model bills them.
 * A client the page does not know shows what the core sent.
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
  // An hourly client's overage amount is the sum of its lines, as its invoice adds them up.
  if (model === 'hourly') return { summary, againstIncluded, moneyLabel: 'Amount', money: summary.overageAmount };
  const rate = positive(client.hourlyRate);
  const billedHours = model === 'retainerPlusOverage' ? summary.overageHours : 0;
  const cents = centsOf(positive(client.retainerFee)) + centsOf(amountForMinutes(wholeMinutes(billedHours), rate));
  return { summary, againstIncluded, moneyLabel: 'Amount', money: amountOfCents(cents) };
}
