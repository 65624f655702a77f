import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { parseHours } from '../../src/lib/hours';
import {
  amountForMinutes,
  centsOf,
  formatMoney,
  formatRate,
  linesCents,
  quantityText,
  roundToCents,
  wholeMinutes,
} from '../../src/lib/money';

/** The core's table of cases: both sides count minutes and cents alike. Cents are texts. */
interface MoneyCases {
  minutes: { hours: number; minutes: number; text?: string }[];
  amounts: { minutes: number; rate: number; cents: string }[];
  lines: { hours: number[]; rate: number; cents: string }[];
  stored: { amount: number; cents: string }[];
}

const fixture = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/money-cases.json'), 'utf8'),
) as MoneyCases;

describe('money rules shared with the core', () => {
  it('whole minutes, amounts of minutes at a rate, an hourly invoice\'s lines and stored amounts brought to cents', () => {
    for (const c of fixture.minutes) {
      expect(wholeMinutes(c.hours), JSON.stringify(c)).toBe(c.minutes);
      if (c.text) expect(parseHours(c.text), c.text).toBe(c.hours);
    }
    for (const c of fixture.amounts) {
      expect(centsOf(amountForMinutes(c.minutes, c.rate)), JSON.stringify(c)).toBe(BigInt(c.cents));
    }
    // An hourly invoice's hours bill as the sum of its lines, each rounded on its own.
    for (const c of fixture.lines) {
      expect(linesCents(c.hours.map(wholeMinutes), c.rate), JSON.stringify(c)).toBe(BigInt(c.cents));
    }
    for (const c of fixture.stored) {
      expect(centsOf(c.amount), JSON.stringify(c)).toBe(BigInt(c.cents));
    }
  });

  it('keeps the plain product past the range of money, as the core\'s burn does', () => {
    expect(amountForMinutes(60, 1e31)).toBe(1e31);
    expect(roundToCents(Number.NaN)).toBeNaN();
  });

  it('prints quantities as the invoices do and rates with every decimal', () => {
    const quantities: [number, string][] = [[150, '2.50h'], [130, '2h 10m'], [10, '10m'], [3, '0.05h'], [0, '0.00h']];
    for (const [minutes, want] of quantities) expect(quantityText(minutes), String(minutes)).toBe(want);
    // With the locale's decimal mark where it is a comma.
    expect([quantityText(360, ','), quantityText(130, ',')]).toEqual(['6,00h', '2h 10m']);
    const rates: [number, string][] = [[150, '$150.00'], [999.99, '$999.99'], [123.456, '$123.456'], [1e-7, '$0.0000001']];
    for (const [rate, want] of rates) expect(formatRate(rate, 'USD', '$'), String(rate)).toBe(want);
    expect(formatRate(12.375, 'XX', 'kr')).toBe('kr12.375');
  });
});

describe('formatMoney', () => {
  it('formats in the system locale with the narrow symbol and two decimals', () => {
    const cases: [number, string | undefined, string | undefined, string][] = [
      [1234.5, 'USD', '$', '$1,234.50'],
      [1234.5, undefined, undefined, '$1,234.50'],
      [1234.5, 'JPY', '¥', '¥1,234.50'],
      [1234.5, 'EUR', 'X', '€1,234.50'], // the configured symbol plays no part for a real code
      [0.005, 'USD', '$', '$0.00'], // the decimal half goes to the even cent, as on the invoices
      [2499.975, 'USD', '$', '$2,499.98'], // the decimal value counts, not the double below it
      [-42, 'USD', '$', '-$42.00'],
      [1234.5, 'CAD', '$', '$1,234.50'],
      [99.999, 'GBP', '£', '£100.00'],
    ];
    for (const [amount, code, symbol, want] of cases) {
      expect(formatMoney(amount, code, symbol), `${amount} ${code}`).toBe(want);
    }
  });

  it('falls back to the symbol and a plain amount when the code is not three letters', () => {
    const cases: [number, string, string, string][] = [
      [12.5, 'XX', '$', '$12.50'],
      [1234.5, 'XX', '$', '$1234.50'],
      [12.5, '', '', '12.50'],
      [12.5, 'US1', 'kr', 'kr12.50'],
      [12.5, 'USDX', '€', '€12.50'],
      [12.5, 'ÜSD', '$', '$12.50'],
    ];
    for (const [amount, code, symbol, want] of cases) {
      expect(formatMoney(amount, code, symbol), JSON.stringify(code)).toBe(want);
    }
  });
});
