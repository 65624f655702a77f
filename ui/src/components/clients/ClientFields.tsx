// The client editor's labelled fields: a one-line text and a number of the form, each named by
// its key. The controls look like those of the other dialogs' forms; the labels are a shade lighter.

import type { RefObject } from 'react';
import { readNumberField } from '../../lib/numberField';
import type { Client } from '../../lib/types';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { NumberInput } from '../controls/NumberInput';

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

export interface NumberFieldProps {
  form: Client;
  field: NumberKey;
  label: string;
  limits: { min: number; max?: number; step?: number };
  setNumber: (key: NumberKey, value: number) => void;
}

export function NumberField({ form, field, label, limits, setNumber }: NumberFieldProps) {
  return (
    <FormField id={`client-${field}`} label={label} tone="light">
      <NumberInput
        id={`client-${field}`}
        className={fieldInput}
        min={limits.min}
        max={limits.max}
        step={limits.step}
        value={form[field]}
        read={(input) => readNumberField(input.value, input.validity.badInput, form[field])}
        onValue={(value) => setNumber(field, value)}
        keepBlank
      />
    </FormField>
  );
}
