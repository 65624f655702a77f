// The client editor's billing: the model, the rate, a retainer's fee and included hours, the
// rollover and the warning level, and the note on what a retainer bills.

import { billingModels, isRetainerModel } from '../../lib/clientForm';
import type { Client } from '../../lib/types';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import type { NumberRefusals } from '../controls/numberRefusals';
import { Select } from '../controls/Select';
import { NumberField, type NumberKey } from './ClientFields';

export const retainerNote =
  'Flat retainers invoice the monthly fee regardless of hours used. Retainer plus overage adds hours above the included retainer hours at the overage rate.';
export const retainerFeeMissing = 'Enter a monthly retainer fee before saving.';

export interface BillingFieldsProps {
  form: Client;
  edit: (change: (f: Client) => Client) => void;
  setNumber: (key: NumberKey, value: number) => void;
  refusals: NumberRefusals<NumberKey>;
}

/** The number fields the form shows for a model: a retainer's fee and included hours only for a retainer. */
export function shownNumberKeys(model: string): NumberKey[] {
  const retainer: NumberKey[] = isRetainerModel(model) ? ['retainerFee', 'retainerHours'] : [];
  return ['hourlyRate', ...retainer, 'rolloverHours', 'warningPercent'];
}

export function BillingFields({ form, edit, setNumber, refusals }: BillingFieldsProps) {
  const retainer = isRetainerModel(form.billingModel);
  const feeMissing = !(form.retainerFee > 0);
  const number = { form, setNumber, refusals };
  return (
    <>
      <div className="grid grid-cols-2 gap-4">
        <FormField id="client-billingModel" label="Billing model" tone="light">
          <Select
            id="client-billingModel"
            className={fieldInput}
            value={form.billingModel}
            choices={billingModels}
            onChange={(e) => {
              const model = e.target.value;
              edit((f) => ({ ...f, billingModel: model }));
            }}
          />
        </FormField>
        <NumberField {...number} field="hourlyRate" label={retainer ? 'Hourly / overage rate' : 'Hourly rate'} limits={{ min: 0 }} />
        {retainer && <NumberField {...number} field="retainerFee" label="Monthly retainer fee" limits={{ min: 0, step: 0.01 }} />}
        {retainer && <NumberField {...number} field="retainerHours" label="Included retainer hours" limits={{ min: 0, step: 0.25 }} />}
        <NumberField {...number} field="rolloverHours" label="Rollover hours" limits={{ min: 0, step: 0.25 }} />
        <NumberField {...number} field="warningPercent" label="Warning at % used" limits={{ min: 1, max: 100 }} />
      </div>

      {retainer && (
        <div
          data-testid="retainer-note"
          className={`rounded-md border px-3 py-2 text-xs ${
            feeMissing ? 'border-amber-200 bg-amber-50 text-amber-800' : 'border-slate-200 bg-slate-50 text-slate-600'
          }`}
        >
          <p>{retainerNote}</p>
          {feeMissing && <p className="font-semibold">{retainerFeeMissing}</p>}
        </div>
      )}
    </>
  );
}
