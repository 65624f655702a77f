// Numbers as the user writes them: the one reader of a typed number and the one writer of a stored
// one, used by every number field of the page (rates, fees, hours, percents, the invoice counter,
// payments). The user's locale settles what a mark means: in German "2.000" is two thousand and
// "95,50" ninety-five and a half, in English the other way round. A text the locale's marks do not
// settle is refused with its reason rather than taken for a number the user may not have meant.

import { systemLocale } from './locale';

export type NumberReading =
  | { kind: 'blank' }
  | { kind: 'number'; value: number }
  | { kind: 'refused'; reason: string };

export const notNumberText = (text: string) => `"${text}" is not a number`;
/** `written` is the text with the locale's decimal mark in place of the other one. */
export const twoWaysText = (text: string, written: string, mark: string) =>
  `"${text}" reads two ways: write ${written} (decimal mark "${mark}")`;

/** How a locale writes numbers: its decimal mark, the other of "." and ",", and its group sizes. */
interface Marks {
  decimal: string;
  other: string;
  /** The locale's own grouping character, when it is neither the other mark, a space nor an apostrophe. */
  group: string;
  /** Digits in the group before the decimal mark, and in each group before that (3 and 2 in India). */
  primary: number;
  secondary: number;
}

const marksCache = new Map<string, Marks>();

function marksOf(locale: string): Marks {
  let marks = marksCache.get(locale);
  if (!marks) {
    const format = new Intl.NumberFormat(locale, { useGrouping: true });
    const decimalPart = format.formatToParts(1.5).find((p) => p.type === 'decimal')?.value;
    // A locale with a mark of its own ("٫") writes its own digits too, which no one types here.
    const decimal = decimalPart === ',' ? ',' : '.';
    const parts = format.formatToParts(1234567890);
    const groups = parts.filter((p) => p.type === 'integer').map((p) => p.value.length);
    const primary = groups.length > 1 ? groups[groups.length - 1] : 3;
    const secondary = groups.length > 2 ? groups[groups.length - 2] : primary;
    const group = parts.find((p) => p.type === 'group')?.value ?? '';
    marks = { decimal, other: decimal === ',' ? '.' : ',', group, primary, secondary };
    marksCache.set(locale, marks);
  }
  return marks;
}

// Currency signs and spaces may stand around the figures, and one minus before them. Inside, only
// digits and the marks that group them or end them.
const amountShape = /^([\p{Sc}\s\-\u2212]*)([.,]?\d(?:[\d.,'’\s]*\d)?[.,]?)([\p{Sc}\s]*)$/u;
const minus = /[-\u2212]/gu;
const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The class a grouping character counts in: any space is one, either apostrophe is one. */
function groupClass(c: string): string {
  if (/\s/u.test(c)) return ' ';
  return c === '’' ? "'" : c;
}

interface Convention {
  decimal: string;
  groups: (c: string) => boolean;
  primary: number;
  secondary: number;
}

/**
 * The figures' value when `decimal` ends the whole part and the grouping characters split it into
 * groups of the convention's sizes (a first group of one to that many digits, never led by a 0),
 * all with one kind of character; null when they are not written that way.
 */
function valueUnder(figures: string, c: Convention): { value: number; grouped: boolean } | null {
  const pieces = figures.split(c.decimal);
  if (pieces.length > 2) return null;
  const [whole, fraction = ''] = pieces;
  if (!/^\d*$/.test(fraction) || (whole === '' && fraction === '')) return null;
  const runs: string[] = [];
  const separators = new Set<string>();
  let run = '';
  for (const ch of whole) {
    if (ch >= '0' && ch <= '9') {
      run += ch;
    } else if (c.groups(ch) && run !== '') {
      runs.push(run);
      separators.add(groupClass(ch));
      run = '';
    } else {
      return null;
    }
  }
  if (whole !== '' && run === '') return null;
  runs.push(run);
  const grouped = runs.length > 1;
  if (grouped) {
    if (separators.size > 1 || runs[0].startsWith('0')) return null;
    const last = runs[runs.length - 1].length;
    const middle = runs.slice(1, -1).map((r) => r.length);
    const fits = (size: number) => runs[0].length <= size && middle.every((n) => n === size);
    if (last !== c.primary && last !== 3) return null;
    if (!(last === c.primary && fits(c.secondary)) && !(last === 3 && fits(3))) return null;
  }
  const value = Number(`${runs.join('') || '0'}.${fraction || '0'}`);
  return Number.isFinite(value) ? { value, grouped } : null;
}

const isApostrophe = (c: string) => c === "'" || c === '’';

/**
 * A typed number read as the locale writes numbers. The locale's decimal mark ends the whole part;
 * the other of "." and ",", spaces and apostrophes group its digits in threes (or as the locale
 * groups them). A text written the other way round is read that way only when its grouping shows
 * it ("1,234.50" in German); otherwise ("2.50" in German) it reads two ways and is refused. The
 * `currency` texts (the configured symbol and code, any case) and any currency sign may stand
 * around the figures, as may a minus before them.
 */
export function readNumberText(text: string, locale: string = systemLocale(), currency: string[] = []): NumberReading {
  const typed = text.trim();
  if (typed === '') return { kind: 'blank' };
  let t = typed;
  for (const mark of currency) {
    const m = mark.trim();
    if (m !== '' && !/\d/.test(m)) t = t.replace(new RegExp(escapeRegExp(m), 'giu'), ' ');
  }
  const shape = amountShape.exec(t.trim());
  const signs = shape?.[1].match(minus)?.length ?? 0;
  if (!shape || signs > 1) return { kind: 'refused', reason: notNumberText(typed) };
  const figures = shape[2];
  const sign = signs === 1 ? -1 : 1;

  const marks = marksOf(locale);
  const own = valueUnder(figures, {
    decimal: marks.decimal,
    groups: (c) => c === marks.other || c === marks.group || /\s/u.test(c) || isApostrophe(c),
    primary: marks.primary,
    secondary: marks.secondary,
  });
  if (own) return { kind: 'number', value: sign * own.value };
  const swapped = valueUnder(figures, {
    decimal: marks.other,
    groups: (c) => c === marks.decimal || /\s/u.test(c) || isApostrophe(c),
    primary: 3,
    secondary: 3,
  });
  if (swapped?.grouped) return { kind: 'number', value: sign * swapped.value };
  if (swapped) {
    const written = typed.replace(figures, figures.replace(marks.other, marks.decimal));
    return { kind: 'refused', reason: twoWaysText(typed, written, marks.decimal) };
  }
  return { kind: 'refused', reason: notNumberText(typed) };
}

/**
 * How a stored number is written back: `money` with two decimals at least ("95,50"), `plain` with
 * the decimals it has ("2,5", "80"), both grouped as the locale groups; `whole` as a whole number
 * without grouping (the invoice counter, "1234").
 */
export type NumberStyle = 'money' | 'plain' | 'whole';

/** The decimals of a number's shortest form that reads back to it: 2.5 has 1, 1e-7 has 7. */
function ownDecimals(x: number): number {
  const m = /^-?\d+(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(x));
  if (!m) return 0;
  return Math.max(0, (m[1]?.length ?? 0) - Number(m[2] ?? 0));
}

const writers = new Map<string, Intl.NumberFormat>();

function writer(locale: string, style: NumberStyle, decimals: number): Intl.NumberFormat {
  const key = `${locale}/${style}/${decimals}`;
  let format = writers.get(key);
  if (!format) {
    format = new Intl.NumberFormat(locale, {
      useGrouping: style !== 'whole',
      minimumFractionDigits: style === 'money' ? 2 : 0,
      maximumFractionDigits: decimals,
    });
    writers.set(key, format);
  }
  return format;
}

/** A stored number as the user's locale writes it, which `readNumberText` reads back to the same number. */
export function numberText(value: number, style: NumberStyle, locale: string = systemLocale()): string {
  if (!Number.isFinite(value)) return '';
  // Every decimal the number has is shown, so the text reads back to it; the engine writes 20 at most.
  const own = Math.min(ownDecimals(value), 20);
  const decimals = style === 'whole' ? 0 : style === 'money' ? Math.max(2, own) : own;
  return writer(locale, style, decimals).format(value);
}
