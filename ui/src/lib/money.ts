// Money texts: the system locale's currency format with exactly two decimals. The figures follow
// the core's money rules (tests/fixtures/money-cases.json holds the cases both sides keep): hours
// count as whole minutes, an amount of minutes at a rate and a stored amount are rounded once to
// cents on their decimal value, an exact half to the even cent.

import { decimalMark, systemLocale } from './locale';

const currencyCode = /^[A-Za-z]{3}$/;

// One formatter per code and count of decimals for the page's life: making one costs far more
// than formatting with it.
const formatters = new Map<string, Intl.NumberFormat>();

function moneyFormatter(code: string, decimals = 2): Intl.NumberFormat {
  const key = `${code}/${decimals}`;
  let formatter = formatters.get(key);
  if (!formatter) {
    formatter = new Intl.NumberFormat(systemLocale(), {
      style: 'currency',
      currency: code,
      currencyDisplay: 'narrowSymbol',
      minimumFractionDigits: 2,
      maximumFractionDigits: decimals,
    });
    formatters.set(key, formatter);
  }
  return formatter;
}

/** A finite number as the shortest decimal that reads back to it: digits x 10^exponent. */
function decimalOf(x: number): { digits: bigint; exponent: number } | null {
  if (!Number.isFinite(x)) return null;
  const m = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(x));
  if (!m) return null;
  const fraction = m[3] ?? '';
  const digits = BigInt(`${m[1]}${m[2]}${fraction}`);
  return { digits, exponent: Number(m[4] ?? 0) - fraction.length };
}

/** n x 10^exp10 / divisor rounded to a whole number, a half to even or away from zero. */
function roundScaled(n: bigint, exp10: number, divisor: bigint, half: 'even' | 'away'): bigint {
  let numerator = n < 0n ? -n : n;
  let denominator = divisor;
  if (exp10 >= 0) numerator *= 10n ** BigInt(exp10);
  else denominator *= 10n ** BigInt(-exp10);
  let quotient = numerator / denominator;
  const rest = numerator % denominator;
  const other = denominator - rest;
  if (rest > other || (rest === other && (half === 'away' || quotient % 2n === 1n))) quotient += 1n;
  return n < 0n ? -quotient : quotient;
}

/** The core's range of money: figures below 10^30 currency units either way. */
const limitCents = 10n ** 32n;

/** A count of cents as the amount it is (the nearest number to it). */
export function amountOfCents(cents: bigint): number {
  const negative = cents < 0n;
  const digits = (negative ? -cents : cents).toString().padStart(3, '0');
  return Number(`${negative ? '-' : ''}${digits.slice(0, -2)}.${digits.slice(-2)}`);
}

/** The whole minutes of hours: their decimal value times 60, a half away from zero ("1.33" is 80). */
export function wholeMinutes(hours: number): number {
  if (!(Math.abs(hours) < 1e15)) return Math.round(hours * 60);
  // Below a million hours the product is within 1e-8 of the decimal value's, so one far from a
  // half rounds as that does; only near-halves need the exact arithmetic, and a keystroke's burn
  // does not pay for it on every cell.
  const product = hours * 60;
  const nearest = Math.round(product);
  if (Math.abs(hours) < 1e6 && Math.abs(Math.abs(product - nearest) - 0.5) > 1e-6) return nearest === 0 ? 0 : nearest;
  const d = decimalOf(hours);
  return d ? Number(roundScaled(d.digits * 60n, d.exponent, 1n, 'away')) : 0;
}

/**
 * The amount of whole `minutes` at an hourly `rate`, rounded once to cents: 150 minutes at
 * 999.99 is 2499.98. Past the range of money, the plain product, as the core's burn gives it.
 */
export function amountForMinutes(minutes: number, rate: number): number {
  const r = decimalOf(rate);
  if (!r || !Number.isFinite(minutes)) return (minutes / 60) * rate;
  const cents = roundScaled(BigInt(Math.round(minutes)) * r.digits, r.exponent + 2, 60n, 'even');
  return cents < limitCents && cents > -limitCents ? amountOfCents(cents) : (minutes / 60) * rate;
}

/**
 * The cents of one line of an hourly invoice, a day cell's whole `minutes` at the `rate`: the
 * amount printed on that line. A cell without minutes above 0 is no line.
 */
export function lineCents(minutes: number, rate: number): bigint {
  return minutes > 0 ? centsOf(amountForMinutes(minutes, rate)) : 0n;
}

/** What an hourly invoice bills for its hours: the sum of its lines' cents, each line rounded on its own. */
export function linesCents(minutes: number[], rate: number): bigint {
  return minutes.reduce((sum, m) => sum + lineCents(m, rate), 0n);
}

/**
 * The whole cents of an amount as the invoices print it: its decimal value rounded, an exact half
 * to the even cent (2499.975 is 249998). An amount that is not finite counts as none.
 */
export function centsOf(amount: number): bigint {
  const d = decimalOf(amount);
  return d ? roundScaled(d.digits, d.exponent + 2, 1n, 'even') : 0n;
}

/** The amount brought to cents, as the invoices print it; an amount that is not finite as it is. */
export function roundToCents(amount: number): number {
  return Number.isFinite(amount) ? amountOfCents(centsOf(amount)) : amount;
}

/**
 * The configured symbol is used only when the code is not a well-formed currency code; then the
 * amount follows it with two decimals and no grouping, unless the caller gives its own `fallback`
 * text for that case. The amount is first brought to cents as the invoices print it.
 */
export function formatMoney(
  amount: number,
  code: string = 'USD',
  symbol: string = '$',
  fallback?: string,
): string {
  const rounded = roundToCents(amount);
  if (currencyCode.test(code)) {
    try {
      return moneyFormatter(code).format(rounded);
    } catch {
      // An engine that refuses the code falls back to the symbol form below.
    }
  }
  return fallback ?? `${symbol}${rounded.toFixed(2)}`;
}

/**
 * A rate as the user wrote it, with every decimal it has and at least two (the invoices print it
 * so, and the hours times it give the amount): $150.00, $123.456.
 */
export function formatRate(rate: number, code: string = 'USD', symbol: string = '$'): string {
  const d = decimalOf(rate);
  const decimals = d && d.exponent < 0 ? Math.min(Math.max(-d.exponent, 2), 20) : 2;
  if (currencyCode.test(code)) {
    try {
      return moneyFormatter(code, decimals).format(rate);
    } catch {
      // As formatMoney: the symbol form below.
    }
  }
  return `${symbol}${Number.isFinite(rate) ? rate.toFixed(decimals) : String(rate)}`;
}

/**
 * Whole minutes as the invoices print a quantity, with the hours' "h": hours with two decimals
 * when they are a whole number of hundredths of an hour ("2.50h", with the locale's decimal mark:
 * "2,50h" in German), else hours and minutes ("2h 10m", "40m").
 */
export function quantityText(minutes: number, mark: string = decimalMark()): string {
  const m = Math.round(minutes);
  if (m % 3 === 0) return `${amountOfCents(BigInt((m / 3) * 5)).toFixed(2).replace('.', mark)}h`;
  const sign = m < 0 ? '-' : '';
  const whole = Math.abs(m);
  const h = Math.floor(whole / 60);
  return `${sign}${h > 0 ? `${h}h ` : ''}${whole % 60}m`;
}
