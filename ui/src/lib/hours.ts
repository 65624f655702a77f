// The page's reading and writing of hours texts. `parseHours` gives the core's value for every
// form the weekly grid lets the user type; texts from elsewhere (a restored backup) may differ.

import type { RowData } from './types';

const num = String.raw`\d+(?:\.\d*)?`;
const hoursAndMinutes = new RegExp(`^(${num})h\\s*(${num})m$`);
const minutesOnly = new RegExp(`^(${num})m$`);
const hoursOnly = new RegExp(`^(${num})h$`);

function readHours(text: string): number {
  const t = text.trim().toLowerCase();
  if (t === '') return 0;
  let m = hoursAndMinutes.exec(t);
  if (m) return Number(m[1]) + Number(m[2]) / 60;
  m = minutesOnly.exec(t);
  if (m) return Number(m[1]) / 60;
  m = hoursOnly.exec(t);
  if (m) return Number(m[1]);
  // The longest decimal at the start, as parseFloat reads it ("1h30" is 1, ".5" is 0.5).
  return parseFloat(t);
}

/** Hours of a text; unreadable text, and a value too large to be finite ("1e400"), count as 0. */
export function parseHours(text: string | null | undefined): number {
  const hours = readHours(text ?? '');
  return Number.isFinite(hours) ? hours : 0;
}

/** "1h 30m", "2h" or "45m"; nothing at or below zero. A positive sliver still shows as "0m". */
export function formatHours(hours: number): string {
  if (!(hours > 0) || !Number.isFinite(hours)) return '';
  const total = Math.round(hours * 60);
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (h > 0 && m > 0) return `${h}h ${m}m`;
  if (h > 0) return `${h}h`;
  return `${m}m`;
}

const sum = (values: number[]) => values.reduce((a, b) => a + b, 0);

// The hours of a row's day texts, kept per list of texts: an edit gives its row a new list, so a
// keystroke parses its own row only, however many rows the totals and the burn cards read.
const parsedDays = new WeakMap<string[], { texts: string[]; hours: number[] }>();

/** `parseHours` of each day text, in order. */
export function dayHours(days: string[]): number[] {
  const cached = parsedDays.get(days);
  if (cached && cached.texts.length === days.length && cached.texts.every((t, i) => t === days[i])) return cached.hours;
  const hours = days.map(parseHours);
  parsedDays.set(days, { texts: [...days], hours });
  return hours;
}

export function rowTotal(days: string[]): string {
  return formatHours(sum(dayHours(days)));
}

export function dayTotal(rows: RowData[], day: number): string {
  return formatHours(sum(rows.map((r) => dayHours(r.days)[day] ?? 0)));
}

export function weekTotal(rows: RowData[]): string {
  return formatHours(sum(rows.flatMap((r) => dayHours(r.days))));
}
