// The page's one chooser: a native select drawing its choices as options. Everything else (id,
// class, value, handlers, accessible name, the grid's cell address) goes to the select as given.

import type { SelectHTMLAttributes } from 'react';

export interface Choice {
  value: string | number;
  label: string;
  disabled?: boolean;
}

export type SelectProps = Omit<SelectHTMLAttributes<HTMLSelectElement>, 'children'> & { choices: readonly Choice[] };

export function Select({ choices, ...select }: SelectProps) {
  return (
    <select {...select}>
      {choices.map((c) => (
        <option key={c.value} value={c.value} disabled={c.disabled}>
          {c.label}
        </option>
      ))}
    </select>
  );
}
