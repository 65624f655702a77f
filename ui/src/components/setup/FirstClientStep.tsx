// The setup assistant's step "First client": the client's name, primary project, billing model,
// rate and a retainer's fee, and the way to the full client editor.

import { billingModels, fallbackProject, isRetainerModel } from '../../lib/clientForm';
import { blankIsZero } from '../../lib/numberField';
import type { Client } from '../../lib/types';
import { useActions } from '../../state/react';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { NumberInput } from '../controls/NumberInput';
import type { NumberRefusals } from '../controls/numberRefusals';
import { Select } from '../controls/Select';
import { Note } from './StepParts';

export type AmountKey = 'hourlyRate' | 'retainerFee';

/** The amounts the step shows for a model: a retainer's fee only for a retainer. */
export const shownAmountKeys = (model: string): AmountKey[] => (isRetainerModel(model) ? ['hourlyRate', 'retainerFee'] : ['hourlyRate']);

export interface FirstClientStepProps {
  client: Client;
  editClient: (change: Partial<Client>) => void;
  fieldId: (name: string) => string;
  refusals: NumberRefusals<AmountKey>;
}

export function FirstClientStep({ client, editClient, fieldId, refusals }: FirstClientStepProps) {
  const actions = useActions();
  const retainer = isRetainerModel(client.billingModel);

  const amountField = (key: AmountKey, label: string) => (
    <FormField id={fieldId(key)} label={label}>
      <NumberInput
        id={fieldId(key)}
        limits={{ min: 0, step: 0.01 }}
        className={fieldInput}
        style="money"
        value={client[key]}
        take={blankIsZero}
        onValue={(value) => editClient({ [key]: value } as Partial<Client>)}
        {...refusals.field(key, label)}
      />
    </FormField>
  );

  return (
    <>
      <h3 className="text-lg font-semibold text-gray-900">First client</h3>
      <p className="text-sm leading-relaxed text-gray-600">
        Add the minimum billing details needed for the weekly grid and first invoice review.
      </p>
      <div className="space-y-3">
        <FormField id={fieldId('client')} label="Client name">
          <input
            id={fieldId('client')}
            type="text"
            className={fieldInput}
            placeholder="Acme Ltd"
            value={client.name}
            onChange={(e) => editClient({ name: e.target.value })}
          />
        </FormField>
        <FormField id={fieldId('project')} label="Primary project">
          <input
            id={fieldId('project')}
            type="text"
            className={fieldInput}
            placeholder={fallbackProject}
            value={client.project}
            onChange={(e) => editClient({ project: e.target.value })}
          />
        </FormField>
        <div className="grid grid-cols-[1fr_180px] gap-3">
          <FormField id={fieldId('model')} label="Billing model">
            <Select
              id={fieldId('model')}
              className={fieldInput}
              value={client.billingModel}
              choices={billingModels}
              onChange={(e) => editClient({ billingModel: e.target.value as Client['billingModel'] })}
            />
          </FormField>
          {amountField('hourlyRate', retainer ? 'Overage rate' : 'Hourly rate')}
        </div>
        {retainer && amountField('retainerFee', 'Monthly retainer fee')}
      </div>
      <Note>
        <p>
          Keep the first client lean. You can add invoice addresses, CC/BCC, PO references, and extra projects later in
          the Client editor.
        </p>
        <button
          type="button"
          className="mt-2 rounded-md border border-slate-200 bg-white px-3 py-1.5 text-xs font-semibold text-slate-700 hover:bg-slate-50"
          onClick={() => {
            actions.setShowOnboarding(false);
            actions.setShowClients(true);
          }}
        >
          Open full Clients
        </button>
      </Note>
    </>
  );
}
