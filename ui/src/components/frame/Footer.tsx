// The footer: the status line at the left, the product name and the version at the right.

import { fallbackVersion } from '../../state/fields';
import { useAppState } from '../../state/react';
import { StatusLine } from './StatusLine';

export function Footer({ onShowVersions }: { onShowVersions?: () => void }) {
  const status = useAppState((s) => s.status);
  const statusColor = useAppState((s) => s.statusColor);
  const appVersion = useAppState((s) => s.appVersion);
  return (
    <footer className="flex min-h-9 shrink-0 items-center justify-between gap-4 border-t border-zinc-200 bg-white px-4 py-1 text-[13px]">
      <StatusLine status={status} color={statusColor} />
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
