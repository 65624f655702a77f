// The looks the settings dialog's tabs share: the hint under a field, the secondary button, the
// checkbox, and the busy label of a button.

import { Spinner } from '../controls/Spinner';

export const hint = 'mt-1 text-[11px] text-gray-500';
export const secondary =
  'flex items-center justify-center gap-2 rounded-md border border-gray-200 bg-slate-100 px-3 py-2 text-sm text-slate-800 hover:bg-slate-200 active:bg-slate-300 disabled:opacity-40';
export const checkbox = 'h-4 w-4 accent-slate-900';

export function Busy({ busy, idle, busyText, tone = 'dark' }: { busy: boolean; idle: string; busyText: string; tone?: 'light' | 'dark' }) {
  return (
    <>
      {busy && <Spinner tone={tone} />}
      {busy ? busyText : idle}
    </>
  );
}
