// The settings dialog's own copy of what it edits, filled from the loaded settings, and the
// values its save sends.

import { pageRegionCurrency } from '../../lib/currency';
import { configDefaults, configValues, type DialogDefaults } from '../../lib/configValues';
import type { ConfigPublic, SaveConfigValues } from '../../lib/types';

/** The fifteen values the dialog edits; the update address is sent as the settings hold it. */
export type SettingsForm = Omit<SaveConfigValues, 'updateSourceUrl'>;

/** Sets one value of the form. */
export type ChangeSetting = <K extends keyof SettingsForm>(key: K, value: SettingsForm[K]) => void;

/** The settings dialog sends the update check off and the page's regional currency by default. */
const settingsDefaults: DialogDefaults = { checkUpdates: false, currencyCode: pageRegionCurrency };

export function settingsForm(config: ConfigPublic | null): SettingsForm {
  const { updateSourceUrl: _, ...form } = configValues(config, settingsDefaults);
  return form;
}

/** The sixteen values of "Save": the form's, with the update address as the settings hold it now. */
export function settingsValues(form: SettingsForm, config: ConfigPublic | null): SaveConfigValues {
  return {
    ...form,
    updateSourceUrl: config?.updateSourceUrl ?? configDefaults.updateSourceUrl,
    weekStartDay: Number(form.weekStartDay),
    taxRate: Number(form.taxRate),
    nextInvoiceNumber: Number(form.nextInvoiceNumber),
  };
}
