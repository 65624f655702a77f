// The setup assistant's small parts: the badge of a step in the step list, and the note at the
// foot of a step.

import type { ReactNode } from 'react';

// Never shrunk by the step's column: a short window scrolls the column to it instead of cutting it.
export const Note = ({ children }: { children: ReactNode }) => (
  <div
    className="relative shrink-0 overflow-hidden rounded-md border border-zinc-200 bg-zinc-50 py-2 pl-4 pr-3 text-sm text-zinc-700"
    data-testid="assistant-note"
  >
    <span aria-hidden className="absolute inset-y-0 left-0 w-[3px] bg-slate-300" />
    {children}
  </div>
);

export function StepBadge({ number, label, state }: { number: number; label: string; state: 'current' | 'passed' | 'later' }) {
  const looks = {
    current: ['border-slate-900 bg-slate-900 text-white', 'bg-white/15 text-white'],
    passed: ['border-zinc-300 bg-zinc-100 text-zinc-600', 'bg-zinc-200 text-zinc-700'],
    later: ['border-gray-200 bg-white text-gray-500', 'bg-gray-100 text-gray-700'],
  }[state];
  return (
    <li
      aria-current={state === 'current' ? 'step' : undefined}
      className={`flex items-center gap-2 rounded-full border px-2 py-1 pr-3 text-sm font-semibold ${looks[0]}`}
    >
      <span className={`flex h-5 w-5 items-center justify-center rounded-full text-xs ${looks[1]}`}>
        {state === 'passed' ? '✓' : number}
      </span>
      {label}
    </li>
  );
}
