// Reading the number fields of the dialogs: what a typed text becomes, given the previous value.

/**
 * A blank field gives 0, a finite number that number, anything else the previous value. An
 * `<input type="number">` reports "" for text that is no number, so `badInput` tells them apart.
 */
export function readNumberField(text: string, badInput: boolean, previous: number): number {
  if (badInput) return previous;
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : previous;
}
