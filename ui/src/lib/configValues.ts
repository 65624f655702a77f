// The values "save_config" is sent from a dialog: each as the loaded settings hold it, else the
// default below. Only the update check and the currency code differ between the dialogs, so each
// dialog names those two itself.

import type { ConfigPublic, SaveConfigValues } from './types';
import { saveConfigKeys } from './types';

/** What a dialog decides for itself when no settings (or not that key) are loaded. */
export type DialogDefaults = Pick<SaveConfigValues, 'checkUpdates' | 'currencyCode'>;

/** The other fourteen values while no settings are loaded. */
export const configDefaults: Omit<SaveConfigValues, keyof DialogDefaults> = {
  consultantName: '',
  consultantLogoPath: '',
  exportFolder: '',
  updateSourceUrl: '',
  dateFormat: 'local',
  weekStartDay: 1,
  currencySymbol: '$',
  consultantAddress: '',
  invoiceTerms: 'Due on receipt',
  taxLabel: 'Tax',
  taxRate: 0,
  paymentInstructions: '',
  invoiceNumberPrefix: 'INV',
  nextInvoiceNumber: 1,
};

export function configValues(config: Partial<ConfigPublic> | null, defaults: DialogDefaults): SaveConfigValues {
  const fallback: SaveConfigValues = { ...configDefaults, ...defaults };
  const values = {} as Record<keyof SaveConfigValues, unknown>;
  for (const key of saveConfigKeys) values[key] = config?.[key] ?? fallback[key];
  return values as SaveConfigValues;
}
