// Money texts: the system locale's currency format with exactly two decimals.

const currencyCode = /^[A-Za-z]{3}$/;

/**
 * The configured symbol is used only when the code is not a well-formed currency code; then the
 * amount follows it with two decimals and no grouping.
 */
export function formatMoney(amount: number, code: string = 'USD', symbol: string = '$'): string {
  if (currencyCode.test(code)) {
    try {
      return new Intl.NumberFormat(undefined, {
        style: 'currency',
        currency: code,
        currencyDisplay: 'narrowSymbol',
        minimumFractionDigits: 2,
        maximumFractionDigits: 2,
      }).format(amount);
    } catch {
      // An engine that refuses the code falls back to the symbol form below.
    }
  }
  return `${symbol}${amount.toFixed(2)}`;
}
