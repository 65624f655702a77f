// The setup assistant's step "Basics": the six settings it edits, read from the loaded settings
// (or the assistant's defaults), and the sixteen values its "Save basics" sends.

import { configValues, type DialogDefaults } from './configValues';
import { formatMoney } from './money';
import { pick } from './pick';
import type { ConfigPublic, SaveConfigValues } from './types';

/** The six values the step "Basics" edits. */
const basicsKeys = [
  'consultantName',
  'consultantAddress',
  'dateFormat',
  'weekStartDay',
  'currencyCode',
  'currencySymbol',
] as const satisfies readonly (keyof SaveConfigValues)[];

export type Basics = Pick<SaveConfigValues, (typeof basicsKeys)[number]>;

/** The assistant sends the update check on and US dollars by default. */
const assistantDefaults: DialogDefaults = { checkUpdates: true, currencyCode: 'USD' };

export const basicsFrom = (config: ConfigPublic | null): Basics => pick(configValues(config, assistantDefaults), basicsKeys);

/** The sixteen values of "Save basics": the edited six, the rest as loaded (or their defaults). */
export function basicsConfigValues(basics: Basics, config: ConfigPublic | null): SaveConfigValues {
  return { ...configValues(config, assistantDefaults), ...basics };
}

/**
 * The invoice preview's amount. A code the engine cannot format shows the symbol (or the code)
 * and a grouped amount, as the preview has always read, rather than the plain symbol form.
 */
export const moneyExample = (code: string, symbol: string): string =>
  formatMoney(1234, code, symbol, `${symbol || code} 1,234.00`);
