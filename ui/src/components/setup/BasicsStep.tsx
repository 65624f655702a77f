// The setup assistant's step "Basics": the consultant's name and address, the currency, the date
// format and the first day of the week.

import { dateFormats, weekStartChoices } from '../../lib/dates';
import type { Basics } from '../../lib/setupBasics';
import type { DateFormat } from '../../lib/types';
import { CurrencySelect } from '../controls/CurrencySelect';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { Select } from '../controls/Select';
import { Note } from './StepParts';

/** The date formats by name alone (the settings add an example of each). */
const dateFormatLabels: Record<DateFormat, string> = {
  local: 'Local system format',
  us: 'US override',
  europe: 'European override',
  iso: 'ISO',
};
const dateFormatChoices = dateFormats.map((value) => ({ value, label: dateFormatLabels[value] }));
const weekStartDayChoices = weekStartChoices.map(([value, label]) => ({ value, label }));

export interface BasicsStepProps {
  basics: Basics;
  editBasics: (change: Partial<Basics>) => void;
  fieldId: (name: string) => string;
}

export function BasicsStep({ basics, editBasics, fieldId }: BasicsStepProps) {
  return (
    <>
      <h3 className="text-lg font-semibold text-gray-900">Consultant basics</h3>
      <p className="text-sm leading-relaxed text-gray-600">
        Set the identity, currency, and week layout the app should use from day one.
      </p>
      <div className="space-y-3">
        <FormField id={fieldId('name')} label="Consultant name">
          <input
            id={fieldId('name')}
            type="text"
            className={fieldInput}
            placeholder="Your consulting brand"
            value={basics.consultantName}
            onChange={(e) => editBasics({ consultantName: e.target.value })}
          />
        </FormField>
        <FormField id={fieldId('address')} label="Consultant address">
          <textarea
            id={fieldId('address')}
            className={`${fieldInput} min-h-[80px] resize-y`}
            placeholder="Business address for invoices"
            value={basics.consultantAddress}
            onChange={(e) => editBasics({ consultantAddress: e.target.value })}
          />
          <p className="mt-1 text-xs text-gray-500">
            Used on invoice exports. You can leave it blank and add it later in Settings.
          </p>
        </FormField>
        {/* The date format column is as wide as its longest choice ("Local system format") in
            whatever font the system gives it. */}
        <div className="grid grid-cols-[minmax(0,1fr)_max-content] gap-3">
          <FormField id={fieldId('currency')} label="Currency">
            <CurrencySelect
              id={fieldId('currency')}
              code={basics.currencyCode}
              onPick={(code, symbol) => editBasics({ currencyCode: code, currencySymbol: symbol })}
            />
          </FormField>
          <FormField id={fieldId('dateFormat')} label="Date format">
            <Select
              id={fieldId('dateFormat')}
              className={fieldInput}
              value={basics.dateFormat}
              choices={dateFormatChoices}
              onChange={(e) => editBasics({ dateFormat: e.target.value })}
            />
          </FormField>
        </div>
        <FormField id={fieldId('weekStart')} label="Week starts on">
          <Select
            id={fieldId('weekStart')}
            className={fieldInput}
            value={basics.weekStartDay}
            choices={weekStartDayChoices}
            onChange={(e) => editBasics({ weekStartDay: Number(e.target.value) })}
          />
        </FormField>
      </div>
      <Note>You can refine branding, tax, payment instructions, export folders, and invoice numbering later in Settings.</Note>
    </>
  );
}
