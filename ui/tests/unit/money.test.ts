import { describe, expect, it } from 'vitest';
import { formatMoney } from '../../src/lib/money';

describe('formatMoney', () => {
  it('formats in the system locale with the narrow symbol and two decimals', () => {
    const cases: [number, string | undefined, string | undefined, string][] = [
      [1234.5, 'USD', '$', '$1,234.50'],
      [1234.5, undefined, undefined, '$1,234.50'],
      [1234.5, 'JPY', '¥', '¥1,234.50'],
      [1234.5, 'EUR', 'X', '€1,234.50'], // the configured symbol plays no part for a real code
      [0.005, 'USD', '$', '$0.01'],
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
