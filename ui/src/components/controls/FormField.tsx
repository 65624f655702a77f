// The labelled field block of the dialog forms: the label above its control (and whatever hint
// or check result follows it). The settings dialog and the setup assistant label in gray-700, the
// client editor in the lighter gray-600 (`tone`); all share the input look.

import type { ReactNode } from 'react';

export type FieldTone = 'dark' | 'light';

const labelTone: Record<FieldTone, string> = { dark: 'text-gray-700', light: 'text-gray-600' };

export const fieldLabelClass = (tone: FieldTone = 'dark') => `mb-1 block text-sm font-medium ${labelTone[tone]}`;
/**
 * A focused field or chooser of a dialog: its border and a 2 px ring around it in slate-700, over
 * 10:1 against the white ground. An outline, which WebKitGTK also draws around a native chooser.
 */
export const fieldFocusClass = 'outline-none focus:border-slate-700 focus:outline-slate-700 focus:outline-offset-0';
export const fieldInputClass = `w-full rounded-md border border-gray-200 px-3 py-2 text-sm ${fieldFocusClass}`;

/** `id` is the control's id, so the label names it. */
export function FormField({ id, label, tone = 'dark', children }: { id: string; label: string; tone?: FieldTone; children: ReactNode }) {
  return (
    <div>
      <label htmlFor={id} className={fieldLabelClass(tone)}>
        {label}
      </label>
      {children}
    </div>
  );
}
