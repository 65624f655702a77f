// A number field of a dialog form: the form holds a number, the field shows it as the user's
// locale writes it ("2.000,00" in German). While the field has the focus it keeps the text being
// typed, and each text that reads as a number changes the form at once; leaving the field writes
// what the form holds. A text that is no number, or that reads two ways, changes nothing: it stays
// in the field, marked with its reason unless it is being typed, and is handed to the form, whose
// save refuses to go on while it stands. The arrow keys step the value as spin buttons would.

import { useId, useState, type InputHTMLAttributes, type Ref } from 'react';
import { readNumberField, stepNumber, type NumberLimits, type NumberRefusal, type TakeNumber } from '../../lib/numberField';
import { numberText, type NumberStyle } from '../../lib/numberText';

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'onChange' | 'min' | 'max' | 'step'> & {
  value: number;
  /** How the stored number is written: money with two decimals at least, a plain or a whole number. */
  style: NumberStyle;
  take: TakeNumber;
  onValue: (value: number) => void;
  /** The text of this field that the form did not take, kept by the form while it stands. */
  refusal: NumberRefusal | null;
  onRefusal: (refusal: NumberRefusal | null) => void;
  /** The field itself, for the form to take the focus to a text it did not take. */
  inputRef?: Ref<HTMLInputElement>;
  limits?: NumberLimits;
};

const refusedLook = '!border-red-500 text-red-700';

export function NumberInput(props: Props) {
  const { value, style, take, onValue, refusal, onRefusal, inputRef, limits = {}, className = '', onBlur, onKeyDown, ...rest } = props;
  // The text while the field has the focus, with the form value it was typed for (a form value
  // changed from outside, a client loaded or a save's stored value, replaces it) and whether it
  // was typed into since the focus came: a text on its way to a number ("2." before "2.000") is
  // not marked while it is typed.
  const [typing, setTyping] = useState<{ text: string; value: number; typed: boolean } | null>(null);
  const reasonId = useId();
  const written = refusal?.text ?? numberText(value, style);
  if (typing && !Object.is(typing.value, value)) setTyping({ text: numberText(value, style), value, typed: false });
  const shown = typing ? typing.text : written;
  const marked = refusal !== null && !typing?.typed;

  const enter = (text: string) => {
    const read = readNumberField(text, take);
    if ('refusal' in read) {
      setTyping({ text, value, typed: true });
      onRefusal(read.refusal);
      return;
    }
    setTyping({ text, value: read.value, typed: true });
    if (refusal) onRefusal(null);
    onValue(read.value);
  };

  return (
    <>
      <input
        {...rest}
        ref={inputRef}
        type="text"
        inputMode="decimal"
        role="spinbutton"
        aria-valuenow={value}
        aria-valuemin={limits.min}
        aria-valuemax={limits.max}
        aria-valuetext={shown}
        aria-invalid={marked || undefined}
        aria-describedby={marked ? reasonId : undefined}
        className={`${className} ${marked ? refusedLook : ''}`}
        value={shown}
        onFocus={() => setTyping({ text: written, value, typed: false })}
        onChange={(e) => enter(e.target.value)}
        onKeyDown={(e) => {
          onKeyDown?.(e);
          if ((e.key !== 'ArrowUp' && e.key !== 'ArrowDown') || e.altKey || e.ctrlKey || e.metaKey || e.defaultPrevented) return;
          e.preventDefault();
          const next = stepNumber(value, e.key === 'ArrowUp' ? 1 : -1, limits);
          setTyping({ text: numberText(next, style), value: next, typed: true });
          if (refusal) onRefusal(null);
          onValue(next);
        }}
        onBlur={(e) => {
          setTyping(null);
          onBlur?.(e);
        }}
      />
      {marked && (
        <p id={reasonId} className="mt-1 text-xs font-medium text-red-700">
          {refusal.reason}
        </p>
      )}
    </>
  );
}
