import { describe, expect, it, vi } from 'vitest';
import {
  buildCurrencyOptions, currencyChoiceValue, currencyCodes, regionCurrencies, regionCurrency,
} from '../../src/lib/currency';

describe('currency list', () => {
  it('is built when first asked for, not while the page loads, and once', async () => {
    // Asking the platform for every currency's name is what building the list costs.
    const Real = Intl.DisplayNames;
    let made = 0;
    const counted = class extends Real {
      constructor(...args: ConstructorParameters<typeof Real>) {
        super(...args);
        made += 1;
      }
    };
    Object.defineProperty(Intl, 'DisplayNames', { value: counted, configurable: true, writable: true });
    try {
      vi.resetModules();
      const currency = await import('../../src/lib/currency');
      expect(made).toBe(0);
      const options = currency.currencyOptions();
      expect(options.map((o) => o.code).sort()).toEqual([...currencyCodes].sort());
      expect(currency.currencyOptions()).toBe(options);
      expect(made).toBe(1);
    } finally {
      Object.defineProperty(Intl, 'DisplayNames', { value: Real, configurable: true, writable: true });
    }
  });

  it('takes the region currency from the second piece of the language tag', () => {
    const cases: [string, string][] = [
      ['de-DE', 'EUR'], ['en_GB.UTF-8', 'GBP'], ['en-ca', 'CAD'], ['ja-JP', 'JPY'],
      ['de', 'USD'], ['zh-Hant-TW', 'USD'], ['sw-TZ', 'USD'], ['', 'USD'], ['fr-constructor', 'USD'],
    ];
    for (const [tag, code] of cases) expect(regionCurrency(tag), tag).toBe(code);
  });

  it('ranks the region currency, then EUR, GBP and USD, then the rest alphabetically', () => {
    const cases: [string, string[]][] = [
      ['en-CA', ['CAD', 'EUR', 'GBP', 'USD', 'AED', 'ALL', 'AMD']],
      ['en-US', ['EUR', 'GBP', 'USD', 'AED', 'ALL']],
      ['en-GB', ['EUR', 'GBP', 'USD', 'AED']],
      ['fr-FR', ['EUR', 'GBP', 'USD', 'AED']],
      ['sw-TZ', ['EUR', 'GBP', 'USD', 'AED']],
    ];
    for (const [tag, start] of cases) {
      const codes = buildCurrencyOptions(tag).map((o) => o.code);
      expect(codes.slice(0, start.length), tag).toEqual(start);
      expect([...codes].sort(), tag).toEqual([...currencyCodes].sort());
      const rest = codes.slice(codes.indexOf('AED'));
      expect(rest, tag).toEqual([...rest].sort());
    }
  });

  it('labels each code with its name and, when it differs from the code, its narrow sign', () => {
    const options = buildCurrencyOptions('en-US');
    expect(options.find((o) => o.code === 'USD')).toEqual({ code: 'USD', symbol: '$', label: 'USD - US Dollar ($)' });
    expect(options.find((o) => o.code === 'EUR')).toMatchObject({ symbol: '€', label: 'EUR - Euro (€)' });
    for (const o of options) {
      const expected = o.symbol === o.code ? /^[A-Z]{3} - [^()]+$/ : /^[A-Z]{3} - .+ \(.+\)$/;
      expect(o.label, o.code).toMatch(expected);
    }
  });

  it('maps only offered currencies, 20 euro regions among 80', () => {
    expect(Object.keys(regionCurrencies)).toHaveLength(80);
    expect(Object.values(regionCurrencies).filter((c) => c === 'EUR')).toHaveLength(20);
    for (const code of Object.values(regionCurrencies)) expect(currencyCodes).toContain(code);
  });

  it('shows a listed code as itself and any other code as the first entry', () => {
    const options = buildCurrencyOptions('en-CA');
    const cases: [string, string][] = [['CAD', 'CAD'], ['JPY', 'JPY'], ['XYZ', 'CAD'], ['', 'CAD'], ['eur', 'CAD']];
    for (const [code, shown] of cases) expect(currencyChoiceValue(code, options), code).toBe(shown);
  });
});
