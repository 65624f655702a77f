import { afterEach, describe, expect, it, vi } from 'vitest';
import { isPosixTag, usableLocale } from '../../src/lib/locale';

describe('the system locale', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  it('takes US English in place of the C or POSIX locale only', () => {
    const cases: [string, boolean][] = [
      ['en-US-u-va-posix', true],
      ['en-US-POSIX', true],
      ['en_US_POSIX', true],
      ['C', true],
      ['c.UTF-8', true],
      ['POSIX', true],
      ['en-US', false],
      ['ca-ES', false], // Catalan begins with a c
      ['cs', false],
      ['de-DE', false],
      ['', false],
    ];
    for (const [tag, posix] of cases) {
      expect(isPosixTag(tag), tag).toBe(posix);
      expect(usableLocale(tag), tag).toBe(posix ? 'en-US' : tag);
    }
  });

  it('writes money, dates and currency signs as US English does when the system gives POSIX', async () => {
    // What the web view's engine takes as its default under LANG=C.
    const posix = 'en-US-u-va-posix';
    const { NumberFormat, DateTimeFormat } = Intl;
    vi.stubGlobal('Intl', {
      ...Intl,
      NumberFormat: class extends NumberFormat {
        constructor(locales?: string, options?: Intl.NumberFormatOptions) {
          super(locales ?? posix, options);
        }
      },
      DateTimeFormat: class extends DateTimeFormat {
        constructor(locales?: string, options?: Intl.DateTimeFormatOptions) {
          super(locales ?? posix, options);
        }
      },
    });
    expect(new Intl.NumberFormat(undefined, { style: 'currency', currency: 'USD' }).format(42087.5)).toMatch(/^\$\s42087\.50$/);
    const { formatMoney } = await import('../../src/lib/money');
    const { monthTitle, localeFor } = await import('../../src/lib/dates');
    const { narrowCurrencySymbol } = await import('../../src/lib/currency');
    expect(formatMoney(42087.5, 'USD', '$')).toBe('$42,087.50');
    expect(formatMoney(1234567, 'EUR', '€')).toBe('€1,234,567.00');
    expect(localeFor('local')).toBe('en-US');
    expect(monthTitle('2026-05-01')).toBe('May 2026');
    expect(narrowCurrencySymbol('EUR')).toBe('€');
  });
});
