// The client editor's labelled fields: a one-line text and a number of the form, each named by
// its key. The controls look like those of the other dialogs' forms; the labels are a shade lighter.

import type { RefObject } from 'react';
import { blankIsZero, type NumberLimits } from '../../lib/numberField';
import type { NumberStyle } from '../../lib/numberText';
import type { Client } from '../../lib/types';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { NumberInput } from '../controls/NumberInput';
import type { NumberRefusals } from '../controls/numberRefusals';

export type TextKey = 'name' | 'billingContact' | 'billingAddress' | 'purchaseOrder' | 'invoiceTo' | 'invoiceCc' | 'invoiceBcc';
export type NumberKey = 'hourlyRate' | 'retainerFee' | 'retainerHours' | 'rolloverHours' | 'warningPercent';

export interface TextFieldProps {
  form: Client;
  inputRef?: RefObject<HTMLInputElement>;
  field: TextKey;
  label: string;
  placeholder: string;
  setText: (key: TextKey, value: string) => void;
}

export function TextField({ form, inputRef, field, label, placeholder, setText }: TextFieldProps) {
  return (
    <FormField id={`client-${field}`} label={label} tone="light">
      <input
        ref={inputRef}
        id={`client-${field}`}
        type="text"
        className={fieldInput}
        placeholder={placeholder}
        value={form[field]}
        onChange={(e) => setText(field, e.target.value)}
      />
    </FormField>
  );
}

/** How each number of the form is written: the rate and the fee as money, hours and the percent plainly. */
const numberStyles: Record<NumberKey, NumberStyle> = {
  hourlyRate: 'money',
  retainerFee: 'money',
  retainerHours: 'plain',
  rolloverHours: 'plain',
  warningPercent: 'plain',
};

export interface NumberFieldProps {
  form: Client;
  field: NumberKey;
  label: string;
  limits: NumberLimits;
  setNumber: (key: NumberKey, value: number) => void;
  refusals: NumberRefusals<NumberKey>;
}

export function NumberField({ form, field, label, limits, setNumber, refusals }: NumberFieldProps) {
  return (
    <FormField id={`client-${field}`} label={label} tone="light">
      <NumberInput
        id={`client-${field}`}
        className={fieldInput}
        limits={limits}
        style={numberStyles[field]}
        value={form[field]}
        take={blankIsZero}
        onValue={(value) => setNumber(field, value)}
        {...refusals.field(field, label)}
      />
    </FormField>
  );
}
