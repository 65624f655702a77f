// Day, week and month keys (YYYY-MM-DD) and their labels. Every key is the user's local calendar
// date; arithmetic is done on calendar fields so daylight-saving changes never move a day.

import { systemLocale } from './locale';
import type { DateFormat } from './types';

const keyPattern = /^(\d{4})-(\d{2})-(\d{2})/;

const pad = (n: number, width: number) => String(n).padStart(width, '0');

function keyOf(year: number, month: number, day: number): string {
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

/** Year, month (1-12) and day of a key; null for a text that is no key. */
function parseKey(key: string): { year: number; month: number; day: number } | null {
  const m = keyPattern.exec(key);
  if (!m) return null;
  return { year: Number(m[1]), month: Number(m[2]), day: Number(m[3]) };
}

/** The first days of the week the settings offer (JavaScript day numbers, Sunday 0), Monday first. */
export const weekStartChoices: readonly (readonly [number, string])[] = [
  [1, 'Monday'],
  [0, 'Sunday'],
  [2, 'Tuesday'],
  [3, 'Wednesday'],
  [4, 'Thursday'],
  [5, 'Friday'],
  [6, 'Saturday'],
];

/** The local calendar date of a point in time (never toISOString(), which gives the UTC date). */
export function toDateKey(date: Date): string {
  return keyOf(date.getFullYear(), date.getMonth() + 1, date.getDate());
}

/** The weekday of a key, Sunday 0 to Saturday 6, judged at midday so that no clock change moves it. */
function weekdayOf(key: string): number {
  const p = parseKey(key);
  return p ? new Date(p.year, p.month - 1, p.day, 12).getDay() : 0;
}

/** The first day of the week holding the day `key`, for a first day of the week 0 (Sunday) to 6. */
export function weekStartOf(key: string, startDay: number = 1): string {
  const truncated = Math.trunc(startDay);
  const d = Number.isFinite(truncated) ? Math.min(6, Math.max(0, truncated)) : 1;
  return addDays(key, -((weekdayOf(key) - d + 7) % 7));
}

/** The first day of the week holding today, for a first day of the week 0 (Sunday) to 6. */
export function currentWeekStart(startDay: number = 1): string {
  return weekStartOf(toDateKey(new Date()), startDay);
}

/**
 * The week to show once the first day of the week is `startDay`, while the week of key `shown`
 * was shown: the same week when it begins on that day; else, when it held today, the week that
 * holds today, and otherwise the one that holds most of its days (the one holding its fourth).
 */
export function weekShownAfterStartDay(shown: string, startDay: number): string {
  const today = toDateKey(new Date());
  if (weekStartOf(shown, startDay) === shown) return shown;
  if (shown <= today && today <= addDays(shown, 6)) return weekStartOf(today, startDay);
  return weekStartOf(addDays(shown, 3), startDay);
}

export function currentMonthKey(): string {
  const today = new Date();
  return keyOf(today.getFullYear(), today.getMonth() + 1, 1);
}

/** The key n calendar days later (earlier for negative n). A text that is no key comes back as is. */
export function addDays(key: string, n: number): string {
  const p = parseKey(key);
  if (!p) return key;
  const t = new Date(Date.UTC(p.year, p.month - 1, p.day + n));
  return keyOf(t.getUTCFullYear(), t.getUTCMonth() + 1, t.getUTCDate());
}

/** The first day of the month n months after the key's month; the key's day plays no part. */
export function addMonths(key: string, n: number): string {
  const p = parseKey(key);
  if (!p) return key;
  const index = p.year * 12 + (p.month - 1) + n;
  const year = Math.floor(index / 12);
  return keyOf(year, index - year * 12 + 1, 1);
}

export function weekDays(weekKey: string): string[] {
  return Array.from({ length: 7 }, (_, i) => addDays(weekKey, i));
}

/** The date formats the settings offer, in the order the choosers show them; each chooser labels them. */
export const dateFormats: readonly DateFormat[] = ['local', 'us', 'europe', 'iso'];

/** Saturday or Sunday, judged at midday so that no clock change moves the date. */
export function isWeekend(key: string): boolean {
  const [y, m, d] = key.split('-').map(Number);
  const day = new Date(y, m - 1, d, 12).getDay();
  return day === 0 || day === 6;
}

/** Any value other than the four known formats, or no settings at all, counts as "local". */
export function normalizeDateFormat(format: string | null | undefined): DateFormat {
  return format === 'us' || format === 'europe' || format === 'iso' ? format : 'local';
}

// Making a formatter costs far more than formatting with it, and every render of the header, the
// grid and the billing view asks for the same few: one per locale and options, kept for the page.
const formatters = new Map<string, Intl.DateTimeFormat>();

/** The formatter of these locale (the system's when none is named) and options, made once. */
export function dateFormatter(locale: string | undefined, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  locale ??= systemLocale();
  const key = `${locale}\u0000${JSON.stringify(options)}`;
  let formatter = formatters.get(key);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, formatter);
  }
  return formatter;
}

/** The locale a date format writes in: "us" and "europe" have their own, the others the system's. */
export function localeFor(format: string | null | undefined): string {
  const f = normalizeDateFormat(format);
  if (f === 'us') return 'en-US';
  if (f === 'europe') return 'en-GB';
  return dateFormatter(undefined, {}).resolvedOptions().locale;
}

/** Formats a day at noon UTC in UTC, so no zone offset can shift it to a neighbouring day. */
function formatDay(key: string, locale: string | undefined, options: Intl.DateTimeFormatOptions): string {
  const p = parseKey(key);
  if (!p) return key;
  const noon = new Date(Date.UTC(p.year, p.month - 1, p.day, 12));
  return dateFormatter(locale, { ...options, timeZone: 'UTC' }).format(noon);
}

export function weekRangeLabel(weekKey: string, format: string = 'local'): string {
  const last = addDays(weekKey, 6);
  if (normalizeDateFormat(format) === 'iso') return `${weekKey} - ${last}`;
  const locale = localeFor(format);
  const first = formatDay(weekKey, locale, { day: 'numeric', month: 'short' });
  const end = formatDay(last, locale, { day: 'numeric', month: 'short', year: 'numeric' });
  return `${first} - ${end}`;
}

export function monthTitle(key: string, format: string = 'local'): string {
  if (normalizeDateFormat(format) === 'iso') return key.slice(0, 7);
  return formatDay(addMonths(key, 0), localeFor(format), { month: 'long', year: 'numeric' });
}

export interface DayHeading {
  name: string;
  date: string;
}

export function dayHeading(key: string, format: string = 'local'): DayHeading {
  if (normalizeDateFormat(format) === 'iso') {
    return { name: formatDay(key, undefined, { weekday: 'short' }), date: key.slice(5) };
  }
  const locale = localeFor(format);
  return {
    name: formatDay(key, locale, { weekday: 'short' }),
    date: formatDay(key, locale, { day: 'numeric', month: 'short' }),
  };
}

/** Short month and year in the system's locale, whatever the date format; other texts unchanged. */
export function monthLabel(text: string): string {
  const m = /^(\d{4})-(\d{2})/.exec(text);
  if (!m) return text;
  return formatDay(keyOf(Number(m[1]), Number(m[2]), 1), undefined, { month: 'short', year: 'numeric' });
}
