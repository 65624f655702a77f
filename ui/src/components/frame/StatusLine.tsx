// The footer's status line: a dot and the status text, both in the status colour.

import type { StatusColor } from '../../lib/types';

const tones: Record<StatusColor, { text: string; dot: string }> = {
  green: { text: 'text-green-700', dot: 'bg-green-500' },
  red: { text: 'text-red-600', dot: 'bg-red-500' },
  yellow: { text: 'text-amber-700', dot: 'bg-amber-500' },
  gray: { text: 'text-zinc-500', dot: 'bg-zinc-400' },
};

export function statusTone(color: string) {
  return tones[color as StatusColor] ?? tones.gray;
}

export function StatusLine({ status, color }: { status: string; color: string }) {
  const tone = statusTone(color);
  // A failure says what to do at its end ("close Tallyvane and open it again"): it wraps instead
  // of being cut at the footer's width.
  const text = color === 'red' ? 'break-words' : 'truncate';
  return (
    <div className={`flex min-w-0 items-center gap-2 ${tone.text}`} role="status">
      <span className={`h-2 w-2 shrink-0 rounded-full ${tone.dot}`} aria-hidden="true" />
      <span className={text}>{status}</span>
    </div>
  );
}
