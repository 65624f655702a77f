import { describe, expect, it } from 'vitest';
import { numberText, readNumberText, type NumberStyle } from '../../src/lib/numberText';

/** A reading as one value: the number, "blank", or the reason of a refusal. */
function read(text: string, locale: string, currency: string[] = []): number | string {
  const r = readNumberText(text, locale, currency);
  return r.kind === 'number' ? r.value : r.kind === 'blank' ? 'blank' : r.reason;
}

const twoWays = (text: string, written: string, mark: string) => `"${text}" reads two ways: write ${written} (decimal mark "${mark}")`;
const notNumber = (text: string) => `"${text}" is not a number`;

describe('readNumberText', () => {
  it('reads a text as the locale writes numbers: its decimal mark, the other mark grouping in threes', () => {
    const cases: [string, string, number | string][] = [
      // German: "." groups, "," ends the whole part.
      ['2.000', 'de-DE', 2000],
      ['1.200,00', 'de-DE', 1200],
      ['12.500,50', 'de-DE', 12500.5],
      ['2.380,00', 'de-DE', 2380],
      ['95,50', 'de-DE', 95.5],
      ['1.234.567,891', 'de-DE', 1234567.891],
      ['1,234', 'de-DE', 1.234],
      ['2,5', 'de-DE', 2.5],
      ['12,', 'de-DE', 12],
      [',5', 'de-DE', 0.5],
      ['-12,5', 'de-DE', -12.5],
      ['\u22123,5', 'de-DE', -3.5],
      ['1 234,5', 'de-DE', 1234.5],
      ['1\u202f234,5', 'de-DE', 1234.5],
      // English: the other way round.
      ['2.000', 'en-US', 2],
      ['2,000', 'en-US', 2000],
      ['1,234,567.891', 'en-US', 1234567.891],
      ['123.456', 'en-US', 123.456],
      ['95.50', 'en-US', 95.5],
      ['12.', 'en-US', 12],
      ['.5', 'en-US', 0.5],
      ["1'250.75", 'en-US', 1250.75],
      ['0', 'en-US', 0],
      ['007', 'en-US', 7],
      // Where the grouping shows which mark is which, a text written the other way reads too.
      ['1,234.50', 'de-DE', 1234.5],
      ['1.234,50', 'en-US', 1234.5],
      ['1 500,05', 'en-US', 1500.05],
      ['1,234,567', 'de-DE', 1234567],
      // Other locales: French groups with a space, Swiss German with an apostrophe, India by twos.
      ['1 234 567,5', 'fr-FR', 1234567.5],
      ['2.000', 'fr-FR', 2000],
      ["1'234.5", 'de-CH', 1234.5],
      ['1,23,456.5', 'en-IN', 123456.5],
      ['123,456', 'en-IN', 123456],
    ];
    for (const [text, locale, want] of cases) expect(read(text, locale), `${text} in ${locale}`).toBe(want);
  });

  it('refuses a text that reads two ways in the locale, saying how it is written there', () => {
    const cases: [string, string, string][] = [
      ['2.50', 'de-DE', twoWays('2.50', '2,50', ',')],
      ['95.50', 'de-DE', twoWays('95.50', '95,50', ',')],
      ['1.5', 'de-DE', twoWays('1.5', '1,5', ',')],
      ['1234.5', 'de-DE', twoWays('1234.5', '1234,5', ',')],
      // A zero before a group is no grouping: 0.500 is no five hundred.
      ['0.500', 'de-DE', twoWays('0.500', '0,500', ',')],
      ['€ 2.50', 'de-DE', twoWays('€ 2.50', '€ 2,50', ',')],
      ['2,50', 'en-US', twoWays('2,50', '2.50', '.')],
      ['95,5', 'en-US', twoWays('95,5', '95.5', '.')],
      ['0,500', 'en-US', twoWays('0,500', '0.500', '.')],
      ['1,2345', 'en-US', twoWays('1,2345', '1.2345', '.')],
      ['2.5', 'fr-FR', twoWays('2.5', '2,5', ',')],
    ];
    for (const [text, locale, want] of cases) expect(read(text, locale), `${text} in ${locale}`).toBe(want);
  });

  it('refuses what is no number, and reads blank as blank', () => {
    const cases: [string, string, number | string][] = [
      ['', 'de-DE', 'blank'],
      ['   ', 'en-US', 'blank'],
      ['abc', 'en-US', notNumber('abc')],
      ['12abc', 'de-DE', notNumber('12abc')],
      ['1-2', 'en-US', notNumber('1-2')],
      ['--5', 'en-US', notNumber('--5')],
      ['5-', 'en-US', notNumber('5-')],
      ['1e5', 'en-US', notNumber('1e5')],
      ['Infinity', 'en-US', notNumber('Infinity')],
      ['1,2,3', 'de-DE', notNumber('1,2,3')],
      ['1..5', 'en-US', notNumber('1..5')],
      ['1.234 567', 'de-DE', notNumber('1.234 567')],
      ['1.23.456', 'de-DE', notNumber('1.23.456')],
      ['$', 'en-US', notNumber('$')],
      ['9'.repeat(400), 'en-US', notNumber('9'.repeat(400))],
    ];
    for (const [text, locale, want] of cases) expect(read(text, locale), `${text} in ${locale}`).toBe(want);
  });

  it('takes the currency around the figures: any sign, and the given symbol and code in any case', () => {
    const currency = ['F CFA', 'XOF'];
    const cases: [string, number | string][] = [
      ['$12,000.00', 12000],
      ['12.000,00 \u20ac', 12000],
      ['$-3', -3],
      ['F CFA 5,460,000', 5460000],
      ['5 460 000 f cfa', 5460000],
      ['1250 xof', 1250],
      ['EUR 12', notNumber('EUR 12')],
    ];
    for (const [text, want] of cases) expect(read(text, 'en-US', currency), text).toBe(want);
  });
});

describe('numberText', () => {
  it('writes money with two decimals at least, plain numbers with their own, whole ones ungrouped', () => {
    const cases: [number, NumberStyle, string, string][] = [
      [95.5, 'money', 'de-DE', '95,50'],
      [2000, 'money', 'de-DE', '2.000,00'],
      [1200, 'money', 'en-US', '1,200.00'],
      [123.456, 'money', 'en-US', '123.456'],
      [-12.5, 'money', 'de-DE', '-12,50'],
      [2.5, 'plain', 'de-DE', '2,5'],
      [80, 'plain', 'de-DE', '80'],
      [1250.5, 'plain', 'en-US', '1,250.5'],
      [1e-7, 'plain', 'en-US', '0.0000001'],
      [1234, 'whole', 'de-DE', '1234'],
      [5000000000, 'whole', 'en-US', '5000000000'],
      [Number.NaN, 'money', 'en-US', ''],
    ];
    for (const [value, style, locale, want] of cases) expect(numberText(value, style, locale), `${value} ${style} ${locale}`).toBe(want);
  });

  it('writes every number so that the reader gives it back, in every locale', () => {
    const values = [0, 7, 95.5, 2000, 2380, 12500.5, 123.456, 0.1, 0.30000000000000004, 1234567.891, 1e21, -0.5, -1234.5, 2.675];
    const styles: NumberStyle[] = ['money', 'plain'];
    for (const locale of ['de-DE', 'en-US', 'fr-FR', 'de-CH', 'en-IN', 'pl-PL']) {
      for (const value of values) {
        for (const style of styles) {
          const text = numberText(value, style, locale);
          expect(read(text, locale), `${value} ${style} in ${locale}: ${text}`).toBe(value);
        }
      }
    }
  });
});
