// The footer: the status line at the left, the product name and the version at the right.

import { fallbackVersion } from '../../state/fields';
import { shallowEqual, useAppState } from '../../state/react';
import { useLaterFrame } from './laterFrame';
import { StatusLine } from './StatusLine';

/** A part of the frame that stays at the window's left edge, as wide as the window's view. */
export const atViewLeft = 'left-0 w-[var(--view-width,100vw)]';

export function Footer({ onShowVersions }: { onShowVersions?: () => void }) {
  const line = useLaterFrame(
    useAppState((s) => ({ status: s.status, color: s.statusColor }), shallowEqual),
    'status',
    shallowEqual,
  );
  const appVersion = useAppState((s) => s.appVersion);
  return (
    <footer className={`sticky bottom-0 z-30 ${atViewLeft} flex min-h-9 shrink-0 items-center justify-between gap-4 border-t border-zinc-200 bg-white px-4 py-1 text-[13px]`}>
      <StatusLine status={line.status} color={line.color} />
      <div className="flex shrink-0 items-center gap-3 text-zinc-500">
        <span>Tallyvane</span>
        <button
          type="button"
          title="View version history"
          className="hover:text-slate-700"
          onClick={onShowVersions}
        >
          v{appVersion || fallbackVersion}
        </button>
      </div>
    </footer>
  );
}
