// The number fields of the invoicing settings and the example invoice number they give.

import { configDefaults } from './configValues';

/** The leading decimal number of the text clamped to 0..100; the previous value when there is none. */
export function clampPercent(text: string, previous: number): number {
  const value = parseFloat(text);
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : previous;
}

/** The leading number rounded down, at least 1; the current value when the text holds none. */
export function readNextInvoiceNumber(text: string, current: number): number {
  const value = parseFloat(text);
  return Number.isFinite(value) ? Math.max(1, Math.floor(value)) : current;
}

/** "INV-007": the trimmed prefix (INV when blank) and the number with at least three digits. */
export function invoiceNumberExample(prefix: string, next: number): string {
  const number = Number.isFinite(next) ? Math.max(1, Math.floor(next)) : 1;
  return `${prefix.trim() || configDefaults.invoiceNumberPrefix}-${String(number).padStart(3, '0')}`;
}

/**
 * Whether an invoice number is one the counter handed out (the form of `invoiceNumberExample`) at
 * or past the counter the settings were read with ("INV-193" with next 193): the counter has then
 * moved on, and the settings read are out of date.
 */
export function isAtOrPastCounter(number: string, prefix: string, next: number): boolean {
  const m = /-(\d+)$/.exec(number);
  return m !== null && Number(m[1]) >= next && invoiceNumberExample(prefix, Number(m[1])) === number;
}
