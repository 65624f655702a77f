// What a number field of a form does with its text: the value the form takes for what was typed,
// or the refusal that leaves the form as it was, and the step of its arrow keys.

import { readNumberText } from './numberText';

/** A typed text that is no number the field takes, with the reason why. */
export interface NumberRefusal {
  text: string;
  reason: string;
}

/** The form's value for a read number, or for a blank field (null). */
export type TakeNumber = (read: number | null) => number;

/** The client editor's and the setup assistant's rule: a blank field is 0, a number itself. */
export const blankIsZero: TakeNumber = (read) => read ?? 0;

/**
 * The form's new value for the typed text, or the refusal of a text that is no number (the form
 * then keeps its value). Read in the user's locale, as every number field reads.
 */
export function readNumberField(text: string, take: TakeNumber, locale?: string): { value: number } | { refusal: NumberRefusal } {
  const reading = readNumberText(text, locale);
  if (reading.kind === 'refused') return { refusal: { text, reason: reading.reason } };
  return { value: take(reading.kind === 'blank' ? null : reading.value) };
}

/** What guides a field's arrow keys, as a number input's spin buttons: typed values are not held to it. */
export interface NumberLimits {
  min?: number;
  max?: number;
  step?: number;
}

const decimalsOf = (x: number) => (String(x).split('.')[1] ?? '').length;

/**
 * The value one step up (+1) or down (-1), as a number input's spin buttons give it: the next
 * multiple of the step from the minimum (from 0 without one), within the minimum and maximum.
 */
export function stepNumber(value: number, direction: 1 | -1, limits: NumberLimits): number {
  const step = limits.step !== undefined && limits.step > 0 ? limits.step : 1;
  const base = limits.min ?? 0;
  const steps = (value - base) / step;
  // A value a rounding error off the grid counts as on it.
  const near = Math.round(steps);
  const on = Math.abs(steps - near) < 1e-9 ? near : steps;
  const k = direction > 0 ? Math.floor(on) + 1 : Math.ceil(on) - 1;
  const next = Number((base + k * step).toFixed(Math.max(decimalsOf(step), decimalsOf(base))));
  const low = limits.min ?? -Infinity;
  const high = limits.max ?? Infinity;
  return Math.min(high, Math.max(low, next));
}
