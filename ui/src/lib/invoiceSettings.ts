// The number fields of the invoicing settings and the example invoice number they give.

import { configDefaults } from './configValues';

/** A typed percent clamped to 0..100; the previous value for a blank field (null). */
export function clampPercent(read: number | null, previous: number): number {
  return read === null ? previous : Math.min(100, Math.max(0, read));
}

/** A typed number rounded down, at least 1; the current value for a blank field (null). */
export function readNextInvoiceNumber(read: number | null, current: number): number {
  return read === null ? current : Math.max(1, Math.floor(read));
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
