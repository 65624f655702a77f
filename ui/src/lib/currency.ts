// The currency choices of the settings dialog and the setup assistant, built once while the page
// loads, after its first screen: the region's currency first, then EUR, GBP and USD, then the rest
// in alphabetical order.

import { systemLocale, usableLocale } from './locale';

export const currencyCodes = [
  'EUR', 'GBP', 'USD', 'CAD', 'AUD', 'NZD', 'CHF', 'JPY', 'CNY', 'HKD', 'SGD', 'INR', 'AED', 'SAR', 'QAR', 'KWD',
  'BHD', 'OMR', 'ILS', 'TRY', 'SEK', 'NOK', 'DKK', 'ISK', 'PLN', 'CZK', 'HUF', 'RON', 'BGN', 'BRL', 'MXN', 'ARS',
  'CLP', 'COP', 'PEN', 'UYU', 'ZAR', 'EGP', 'MAD', 'NGN', 'KES', 'GHS', 'XOF', 'XAF', 'KRW', 'THB', 'MYR', 'IDR',
  'PHP', 'VND', 'TWD', 'PKR', 'BDT', 'LKR', 'UAH', 'RSD', 'BAM', 'MKD', 'ALL', 'GEL', 'AMD', 'AZN', 'KZT',
] as const;

const euroRegions = [
  'IE', 'AT', 'BE', 'CY', 'DE', 'EE', 'ES', 'FI', 'FR', 'GR', 'HR', 'IT', 'LT', 'LU', 'LV', 'MT', 'NL', 'PT', 'SI', 'SK',
];

export const regionCurrencies: Readonly<Record<string, string>> = {
  ...Object.fromEntries(euroRegions.map((r) => [r, 'EUR'])),
  GB: 'GBP', US: 'USD', CA: 'CAD', AU: 'AUD', NZ: 'NZD', CH: 'CHF', JP: 'JPY', CN: 'CNY', HK: 'HKD', SG: 'SGD',
  IN: 'INR', AE: 'AED', SA: 'SAR', QA: 'QAR', KW: 'KWD', BH: 'BHD', OM: 'OMR', IL: 'ILS', TR: 'TRY', SE: 'SEK',
  NO: 'NOK', DK: 'DKK', IS: 'ISK', PL: 'PLN', CZ: 'CZK', HU: 'HUF', RO: 'RON', BG: 'BGN', BR: 'BRL', MX: 'MXN',
  AR: 'ARS', CL: 'CLP', CO: 'COP', PE: 'PEN', UY: 'UYU', ZA: 'ZAR', EG: 'EGP', MA: 'MAD', NG: 'NGN', KE: 'KES',
  GH: 'GHS', KR: 'KRW', TH: 'THB', MY: 'MYR', ID: 'IDR', PH: 'PHP', VN: 'VND', TW: 'TWD', PK: 'PKR', BD: 'BDT',
  LK: 'LKR', UA: 'UAH', RS: 'RSD', BA: 'BAM', MK: 'MKD', AL: 'ALL', GE: 'GEL', AM: 'AMD', AZ: 'AZN', KZ: 'KZT',
};

export interface CurrencyOption {
  code: string;
  symbol: string;
  label: string;
}

const knownCodes: ReadonlySet<string> = new Set(currencyCodes);

/** The currency of the tag's region ("de-DE" gives EUR); USD when the tag names none we offer. */
export function regionCurrency(tag: string): string {
  const region = (tag || 'en-US').split(/[_.-]/)[1]?.toUpperCase() ?? '';
  const code = Object.prototype.hasOwnProperty.call(regionCurrencies, region) ? regionCurrencies[region] : '';
  return knownCodes.has(code) ? code : 'USD';
}

/** The narrow currency sign of the page's default locale; the code itself when there is none. */
export function narrowCurrencySymbol(code: string): string {
  try {
    const parts = new Intl.NumberFormat(systemLocale(), {
      style: 'currency',
      currency: code,
      currencyDisplay: 'narrowSymbol',
    }).formatToParts(0);
    return parts.find((p) => p.type === 'currency')?.value || code;
  } catch {
    return code;
  }
}

function currencyNames(tag: string): (code: string) => string {
  try {
    const names = new Intl.DisplayNames([tag || 'en'], { type: 'currency' });
    return (code) => names.of(code) ?? code;
  } catch {
    return (code) => code;
  }
}

export function buildCurrencyOptions(tag: string): CurrencyOption[] {
  const first = [regionCurrency(tag), 'EUR', 'GBP', 'USD'];
  // lastIndexOf: a region currency that is also EUR, GBP or USD ranks at its later place.
  const rank = (code: string) => {
    const at = first.lastIndexOf(code);
    return at < 0 ? first.length : at;
  };
  const nameOf = currencyNames(tag);
  return [...currencyCodes]
    .sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0))
    .map((code) => {
      const symbol = narrowCurrencySymbol(code);
      const name = nameOf(code);
      return { code, symbol, label: symbol === code ? `${code} - ${name}` : `${code} - ${name} (${symbol})` };
    });
}

const pageLanguage = () => usableLocale((typeof navigator !== 'undefined' && navigator.language) || 'en-US');

/** The language tag of the page's environment, read once. */
export const pageRegionCurrency = regionCurrency(pageLanguage());
let builtOptions: readonly CurrencyOption[] | undefined;

/**
 * The currency choices of the page's language, built on first use (the page's entry asks for them
 * once its first screen is drawn): building them asks the platform for the sign and name of every
 * currency, work the first screen has no use for.
 */
export function currencyOptions(): readonly CurrencyOption[] {
  builtOptions ??= buildCurrencyOptions(pageLanguage());
  return builtOptions;
}

/**
 * The entry a currency choice shows for the form's code: its own, or the first entry when the
 * list has none for it (a code from an older settings file). The stored code and symbol stay
 * the form's values, and are saved, until the user picks a currency.
 */
export function currencyChoiceValue(code: string, options: readonly CurrencyOption[] = currencyOptions()): string {
  return options.some((o) => o.code === code) ? code : options[0].code;
}
