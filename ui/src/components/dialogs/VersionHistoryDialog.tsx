// The built-in version history, in the order it ships, with the running version tagged "current".

import { useActions, useAppState } from '../../state/react';
import { ModalFrame } from './ModalFrame';

export const noHistoryText = 'No version history is available yet.';

export function VersionHistoryDialog() {
  const changelog = useAppState((s) => s.changelog);
  const appVersion = useAppState((s) => s.appVersion);
  const actions = useActions();
  return (
    <ModalFrame title="Version History" onClose={() => actions.setShowVersionLog(false)} size="narrow">
      <div className="flex max-h-[60vh] flex-col gap-4 overflow-y-auto">
        {changelog.length === 0 && <p className="text-sm text-gray-500">{noHistoryText}</p>}
        {changelog.map((entry, i) => {
          const current = entry.version === appVersion;
          return (
            <div key={`${entry.version}-${i}`} className="border-l-2 border-gray-100 pl-4" data-testid="version-entry">
              <div className="flex items-baseline gap-2">
                <span className={`text-sm font-semibold ${current ? 'text-slate-900' : 'text-gray-700'}`}>v{entry.version}</span>
                {current && (
                  <span className="rounded bg-slate-900/10 px-1.5 text-xs font-medium text-slate-800">current</span>
                )}
                <span className="ml-auto text-xs text-gray-500">{entry.date}</span>
              </div>
              <p className="mt-1 text-xs leading-relaxed text-gray-500">{entry.summary}</p>
            </div>
          );
        })}
      </div>
    </ModalFrame>
  );
}
