// The rules of one invoice card in the billing view: its number, its sent date, its paid amount
// and its calendar, all pure so they can be tested without a page.

import { amountOfCents, centsOf, formatMoney, formatRate, quantityText, wholeMinutes } from './money';
import { dateFormatter, localeFor, normalizeDateFormat, toDateKey } from './dates';
import { formatHours } from './hours';
import { readNumberText } from './numberText';
import type { InvoiceRecord } from './types';

const datePattern = /^(\d{4})-(\d{2})-(\d{2})/;
const monthPattern = /^(\d{4})-(\d{2})/;
const pad2 = (n: number) => String(n).padStart(2, '0');

export const cardKey = (inv: Pick<InvoiceRecord, 'clientId' | 'month'>) => `${inv.clientId}-${inv.month}`;

/** The number the card falls back to, and that a not-yet-numbered invoice carries. */
export const monthAndNameText = (month: string, clientName: string) => `${month.slice(0, 7)}-${clientName}`;

/** The whole joined text is trimmed, so a space before the name still breaks the match. */
export function isMonthAndNameNumber(number: string, month: string, clientName: string): boolean {
  if (number === '') return false;
  return number.trim().toLowerCase() === monthAndNameText(month, clientName).trim().toLowerCase();
}

export function needsReview(inv: InvoiceRecord): boolean {
  return !inv.sentAt || isMonthAndNameNumber(inv.invoiceNumber, inv.month, inv.clientName);
}

const dayKeyOnly = /^(\d{4})-(\d{2})-(\d{2})$/;
const momentPattern = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?$/i;

/** Whether the text is a day of the calendar written YYYY-MM-DD ("2026-02-30" is none). */
export function isDayKey(text: string): boolean {
  const m = dayKeyOnly.exec(text);
  if (!m) return false;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(Date.UTC(y, mo - 1, d));
  return date.getUTCFullYear() === y && date.getUTCMonth() === mo - 1 && date.getUTCDate() === d;
}

/**
 * The day a stored sent date names. The page stores the day itself (YYYY-MM-DD); earlier versions
 * stored some as a moment in UTC ("2026-11-30T12:00:00.000Z"), which names the day the user's
 * clock showed then, not the UTC date. Any other text: its first ten characters, as ever.
 */
export function sentDay(sentAt: string): string {
  const text = sentAt.trim();
  if (isDayKey(text)) return text;
  if (momentPattern.test(text)) {
    const moment = new Date(text);
    if (!Number.isNaN(moment.getTime())) return toDateKey(moment);
  }
  return text.slice(0, 10);
}

/** The sent date an action stores: the given day when it is one, else today; always a day (YYYY-MM-DD). */
export function sentDateKey(date?: string | null): string {
  return date && isDayKey(date) ? date : toDateKey(new Date());
}

/** The sent date a card offers: the day picked in its calendar, else the stored one, else today. */
export function cardSentDate(inv: InvoiceRecord, picked: string | undefined): string {
  if (picked) return picked;
  if (inv.sentAt) return sentDay(inv.sentAt);
  return sentDateKey();
}

/** "May 5" / "5 May" as the calendar date itself, in UTC so no zone moves it; ISO as it stands. */
export function shortSentDate(text: string, dateFormat: string): string {
  const day = sentDay(text);
  const m = datePattern.exec(day);
  if (!m) return day;
  if (normalizeDateFormat(dateFormat) === 'iso') return m[0];
  const utc = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return dateFormatter(localeFor(dateFormat), { month: 'short', day: 'numeric', timeZone: 'UTC' }).format(utc);
}

export const noAmountText = 'no amount was typed';

/**
 * A typed paid amount, read as every number field of the page reads a number (in the user's
 * locale, the currency's own symbol and code allowed around it), or why it is none: a blank field
 * holds no amount.
 */
export function readPaidAmount(text: string, currency: string[] = [], locale?: string): { amount: number } | { reason: string } {
  const reading = readNumberText(text, locale, currency);
  if (reading.kind === 'blank') return { reason: noAmountText };
  if (reading.kind === 'refused') return { reason: reading.reason };
  return { amount: reading.value };
}

/** The editor's amount of a read value: from 0 up to what is due. */
export function paidAmountWithin(read: number, amountDue: number): number {
  const due = Number.isFinite(amountDue) ? Math.max(0, amountDue) : 0;
  return Math.min(Math.max(read, 0), due);
}

export const amountChanged = (amount: number, amountPaid: number) => Math.abs(amount - amountPaid) >= 0.005;

export function clampWeekStart(day: number): number {
  const d = Math.trunc(day);
  return Number.isFinite(d) ? Math.min(6, Math.max(0, d)) : 1;
}

/** The cells of a month's calendar: leading blanks (null), then each day's key. */
export function calendarCells(month: string, weekStartDay: number): (string | null)[] {
  const m = monthPattern.exec(month);
  if (!m) return [];
  const year = Number(m[1]);
  const mon = Number(m[2]);
  if (mon < 1 || mon > 12) return [];
  const first = new Date(year, mon - 1, 1).getDay();
  const blanks = (first - clampWeekStart(weekStartDay) + 7) % 7;
  const days = new Date(year, mon, 0).getDate();
  const cells: (string | null)[] = Array.from({ length: blanks }, () => null);
  for (let d = 1; d <= days; d++) cells.push(`${m[1]}-${m[2]}-${pad2(d)}`);
  return cells;
}

export function weekdayNames(weekStartDay: number, dateFormat: string): string[] {
  const start = clampWeekStart(weekStartDay);
  const fmt = dateFormatter(localeFor(dateFormat), { weekday: 'short', timeZone: 'UTC' });
  // 2023-01-01 was a Sunday.
  return Array.from({ length: 7 }, (_, i) => fmt.format(new Date(Date.UTC(2023, 0, 1 + ((start + i) % 7)))));
}

/**
 * Hours billed at a rate show as the invoice prints them, so that they multiply out with it; a
 * flat retainer's hours, which bill nothing, in hours and minutes as its burn card shows them.
 */
export function modelSummary(inv: InvoiceRecord, code: string, symbol: string): string {
  const money = (n: number) => formatMoney(n, code, symbol);
  const rate = formatRate(Math.max(inv.hourlyRate, 0), code, symbol);
  const hours = (n: number) => formatHours(n) || '0h';
  const billed = (hours: number) => quantityText(wholeMinutes(Math.max(hours, 0)));
  if (inv.billingModel === 'retainerFlat') {
    return `${money(inv.retainerFee)} flat retainer \u00b7 ${hours(inv.usedHours)} used of ${hours(inv.includedHours)}`;
  }
  if (inv.billingModel === 'retainerPlusOverage') {
    return `${money(inv.retainerFee)} retainer + ${billed(inv.overageHours)} overage at ${rate}/h`;
  }
  return `${billed(inv.usedHours)} at ${rate}/h`;
}

export interface MonthTotals {
  clients: number;
  billed: number;
  paid: number;
  outstanding: number;
}

/**
 * Outstanding is taken on the two sums, as the month's tiles show it. The sums are of whole cents,
 * each amount as its card prints it, so a tile is the sum of the figures on the cards.
 */
export function monthTotals(invoices: InvoiceRecord[]): MonthTotals {
  const billed = invoices.reduce((a, inv) => a + centsOf(inv.amountDue), 0n);
  const paid = invoices.reduce((a, inv) => a + centsOf(inv.amountPaid), 0n);
  return {
    clients: new Set(invoices.map((i) => i.clientId)).size,
    billed: amountOfCents(billed),
    paid: amountOfCents(paid),
    outstanding: amountOfCents(billed > paid ? billed - paid : 0n),
  };
}

/** What is left to pay on one invoice, from the two amounts as the card prints them; never below 0. */
export function invoiceBalance(inv: InvoiceRecord): number {
  const left = centsOf(inv.amountDue) - centsOf(inv.amountPaid);
  return amountOfCents(left > 0n ? left : 0n);
}
