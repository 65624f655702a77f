// Enter in a one-line field of a dialog's form goes on as the form's main button does (saves the
// client, the step of the setup assistant), as Enter in the payment field saves the payment.

import type { KeyboardEvent } from 'react';

/**
 * Enter alone in a text or number field, not taken by the field itself (the project field adds
 * its project on Enter) nor by an input method composing a character.
 */
export function isSubmitKey(event: KeyboardEvent): boolean {
  if (event.key !== 'Enter' || event.isDefaultPrevented() || event.nativeEvent.isComposing) return false;
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
  const field = event.target;
  return field instanceof HTMLInputElement && (field.type === 'text' || field.type === 'number');
}
