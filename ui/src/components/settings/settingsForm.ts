// The settings dialog's own copy of what it edits, and the form a change of one value takes.

import { pageRegionCurrency } from '../../lib/currency';
import type { ConfigPublic, SaveConfigValues } from '../../lib/types';

/** The fifteen values the dialog edits; the update address is sent as the settings hold it. */
export type SettingsForm = Omit<SaveConfigValues, 'updateSourceUrl'>;

/** Sets one value of the form. */
export type ChangeSetting = <K extends keyof SettingsForm>(key: K, value: SettingsForm[K]) => void;

export function settingsForm(config: ConfigPublic | null): SettingsForm {
  return {
    checkUpdates: config?.checkUpdates ?? false,
    consultantName: config?.consultantName ?? '',
    consultantLogoPath: config?.consultantLogoPath ?? '',
    exportFolder: config?.exportFolder ?? '',
    dateFormat: config?.dateFormat ?? 'local',
    weekStartDay: config?.weekStartDay ?? 1,
    currencyCode: config?.currencyCode ?? pageRegionCurrency,
    currencySymbol: config?.currencySymbol ?? '$',
    consultantAddress: config?.consultantAddress ?? '',
    invoiceTerms: config?.invoiceTerms ?? 'Due on receipt',
    taxLabel: config?.taxLabel ?? 'Tax',
    taxRate: config?.taxRate ?? 0,
    paymentInstructions: config?.paymentInstructions ?? '',
    invoiceNumberPrefix: config?.invoiceNumberPrefix ?? 'INV',
    nextInvoiceNumber: config?.nextInvoiceNumber ?? 1,
  };
}
