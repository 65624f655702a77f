// The page's reading and writing of hours texts. `readHoursText` is the one rule for what a day
// cell takes as hours and the text it stores for them; the core's parse_hours reads every text
// by the same rule (tests/fixtures/hours-cases.json holds the cases both sides read), so a cell
// counts the same hours on the card, in the record and on the invoice.

import type { RowData } from './types';

/** The most hours one day cell holds. */
export const dayHoursLimit = 24;
export const dayLimitText = 'A day holds at most 24 hours';
export const notHoursText = (text: string) => `${text} is not hours`;

/** A day cell's text read as hours, with the text the core is sent for it; or why it is not hours. */
export type HoursReading = { ok: true; hours: number; stored: string } | { ok: false; reason: string };

const decimal = String.raw`(\d+(?:\.\d*)?|\.\d+)`;
/** The ways people write a day's hours, each with its hours and the form the core reads. */
const writtenForms: [RegExp, (m: RegExpExecArray) => { hours: number; stored: string }][] = [
  [new RegExp(`^${decimal}$`), (m) => ({ hours: Number(m[1]), stored: m[1] })],
  [new RegExp(`^${decimal}\\s*h$`), (m) => ({ hours: Number(m[1]), stored: `${m[1]}h` })],
  // The closing "m" may be left out: "1h 30" is half past one hour, as people mean it.
  [
    new RegExp(`^${decimal}\\s*h\\s*(\\d+)\\s*m?$`),
    (m) => ({ hours: Number(m[1]) + Number(m[2]) / 60, stored: `${m[1]}h ${m[2]}m` }),
  ],
  [/^(\d+)\s*m$/, (m) => ({ hours: Number(m[1]) / 60, stored: `${m[1]}m` })],
  // A clock's "h:mm", stored as hours and minutes, the form the cell shows once it is left.
  [
    /^(\d+):([0-5]\d)(?:\s*h)?$/,
    (m) => {
      const hours = Number(m[1]) + Number(m[2]) / 60;
      return { hours, stored: formatHours(hours) };
    },
  ],
];

/**
 * What a day cell takes from a text: blank is no hours; a number ("1.5", "1,5"), hours ("2h"),
 * minutes ("45m", whole), both ("1h 30m", "1h 30") or a clock's "1:30" are hours up to a day's
 * 24; anything else, a sign included, is not hours. Case and surrounding spaces do not count.
 */
export function readHoursText(text: string): HoursReading {
  const shown = text.trim();
  // A comma is the decimal mark as many users type it; the core reads the point.
  const t = shown.toLowerCase().replace(/,/g, '.');
  if (t === '') return { ok: true, hours: 0, stored: '' };
  for (const [form, read] of writtenForms) {
    const m = form.exec(t);
    if (!m) continue;
    const reading = read(m);
    return reading.hours <= dayHoursLimit ? { ok: true, ...reading } : { ok: false, reason: dayLimitText };
  }
  return { ok: false, reason: notHoursText(shown) };
}

/**
 * The hours a day cell's text counts for, in the page as in the core: its reading, or none while
 * it is not hours (the cell marks it, so the user sees why).
 */
export function parseHours(text: string | null | undefined): number {
  const reading = readHoursText(text ?? '');
  return reading.ok ? reading.hours : 0;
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
