import { describe, expect, it } from 'vitest';
import { clampPercent, invoiceNumberExample, isAtOrPastCounter, readNextInvoiceNumber } from '../../src/lib/invoiceSettings';

describe('invoice settings fields', () => {
  it('clamps a typed percent and keeps the previous value for a blank field', () => {
    const cases: [number | null, number][] = [[7.25, 7.25], [150, 100], [-2, 0], [null, 5], [0, 0]];
    for (const [read, expected] of cases) expect(clampPercent(read, 5), String(read)).toBe(expected);
  });

  it('takes the next invoice number as a whole number of at least 1', () => {
    const cases: [number | null, number][] = [[250, 250], [0, 1], [-3, 1], [12.9, 12], [null, 42], [5000000000, 5000000000]];
    for (const [read, expected] of cases) expect(readNextInvoiceNumber(read, 42), String(read)).toBe(expected);
  });

  it('writes the example number with the trimmed prefix and three digits at least', () => {
    const cases: [string, number, string][] = [
      ['', 1, 'INV-001'], ['  ACME  ', 7, 'ACME-007'], ['INV', 1234, 'INV-1234'], ['INV', 0, 'INV-001'],
      ['INV', Number.NaN, 'INV-001'], ['A B', 12.7, 'A B-012'],
    ];
    for (const [prefix, next, expected] of cases) expect(invoiceNumberExample(prefix, next), expected).toBe(expected);
  });
});

describe('isAtOrPastCounter', () => {
  it('tells a number the counter handed out at or past the one the settings name', () => {
    const cases: [string, string, number, boolean][] = [
      ['INV-193', 'INV', 193, true],
      ['INV-200', 'INV', 193, true],
      ['INV-192', 'INV', 193, false],
      ['INV-1234', 'INV', 1000, true],
      ['INV-007', 'INV', 7, true],
      ['INV-0007', 'INV', 7, false], // not a form the counter writes
      ['INV-7', 'INV', 7, false],
      ['ACME-007', 'INV', 7, false],
      ['2026-05-Acme', 'INV', 1, false],
      ['INV-007', '', 7, true], // a blank prefix numbers as INV
      ['', 'INV', 1, false],
    ];
    for (const [number, prefix, next, want] of cases) {
      expect(isAtOrPastCounter(number, prefix, next), `${number} ${prefix} ${next}`).toBe(want);
    }
  });
});
