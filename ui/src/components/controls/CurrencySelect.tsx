// The currency chooser of the dialogs: the page language's currencies, the form's code shown (or
// the first entry for a code the list lacks); a pick gives the code and its symbol together.

import { useMemo } from 'react';
import { currencyChoiceValue, currencyOptions } from '../../lib/currency';
import { fieldInputClass } from './FormField';
import { Select } from './Select';

export function CurrencySelect({ id, code, onPick }: { id: string; code: string; onPick: (code: string, symbol: string) => void }) {
  const options = currencyOptions();
  const choices = useMemo(() => options.map((o) => ({ value: o.code, label: o.label })), [options]);
  return (
    <Select
      id={id}
      className={fieldInputClass}
      value={currencyChoiceValue(code)}
      choices={choices}
      onChange={(e) => {
        const picked = options.find((o) => o.code === e.target.value);
        if (picked) onPick(picked.code, picked.symbol);
      }}
    />
  );
}
