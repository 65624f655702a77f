// A number field of a dialog form: the form holds a number, the field shows it. While the browser
// reports the typed text as no number yet (a lone "-", "1e"), the form keeps its value and the
// field keeps the typed text: writing the form value back then would eat the keystroke, so "-5"
// typed key by key would arrive as 5. With `keepBlank` an emptied field also stays empty while the
// form takes the value of a blank, so the next number is not typed after a "0".

import { useState, type InputHTMLAttributes } from 'react';

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'onChange'> & {
  value: number;
  /** The form's new value for the field's text, given the input (for `validity.badInput`). */
  read: (input: HTMLInputElement) => number;
  onValue: (value: number) => void;
  keepBlank?: boolean;
};

export function NumberInput({ value, read, onValue, keepBlank = false, onBlur, ...rest }: Props) {
  // The form value given for an unfinished (or kept blank) text; while it still holds, the text stays.
  const [kept, setKept] = useState<number | null>(null);
  // A number, not its text: React then leaves "7.0" alone while 7.05 is being typed.
  const shown = kept !== null && Object.is(kept, value) ? '' : value;
  return (
    <input
      {...rest}
      type="number"
      value={shown}
      onChange={(e) => {
        const input = e.currentTarget;
        const next = read(input);
        const unfinished = input.validity.badInput || (keepBlank && input.value.trim() === '');
        setKept(unfinished ? next : null);
        onValue(next);
      }}
      onBlur={(e) => {
        setKept(null);
        onBlur?.(e);
      }}
    />
  );
}
