// Money texts: the system locale's currency format with exactly two decimals.

import { systemLocale } from './locale';

const currencyCode = /^[A-Za-z]{3}$/;

// One formatter per code for the page's life: making one costs far more than formatting with it.
const formatters = new Map<string, Intl.NumberFormat>();

function moneyFormatter(code: string): Intl.NumberFormat {
  let formatter = formatters.get(code);
  if (!formatter) {
    formatter = new Intl.NumberFormat(systemLocale(), {
      style: 'currency',
      currency: code,
      currencyDisplay: 'narrowSymbol',
      minimumFractionDigits: 2,
      maximumFractionDigits: 2,
    });
    formatters.set(code, formatter);
  }
  return formatter;
}

/**
 * The configured symbol is used only when the code is not a well-formed currency code; then the
 * amount follows it with two decimals and no grouping, unless the caller gives its own `fallback`
 * text for that case.
 */
export function formatMoney(
  amount: number,
  code: string = 'USD',
  symbol: string = '$',
  fallback?: string,
): string {
  if (currencyCode.test(code)) {
    try {
      return moneyFormatter(code).format(amount);
    } catch {
      // An engine that refuses the code falls back to the symbol form below.
    }
  }
  return fallback ?? `${symbol}${amount.toFixed(2)}`;
}
