import { describe, expect, it } from 'vitest';
import {
  buildCurrencyOptions, currencyChoiceValue, currencyCodes, regionCurrencies, regionCurrency,
} from '../../src/lib/currency';

describe('currency list', () => {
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
