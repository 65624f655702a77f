// The labelled field block of the settings dialog and the setup assistant: the label above its
// control (and whatever hint or check result follows it), in the one look both forms share. The
// client editor's controls share the input look.

import type { ReactNode } from 'react';

export const fieldLabelClass = 'mb-1 block text-sm font-medium text-gray-700';
export const fieldInputClass =
  'w-full rounded-md border border-gray-200 px-3 py-2 text-sm outline-none focus:border-slate-700';

/** `id` is the control's id, so the label names it. */
export function FormField({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div>
      <label htmlFor={id} className={fieldLabelClass}>
        {label}
      </label>
      {children}
    </div>
  );
}
