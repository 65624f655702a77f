// The strip that announces a newer version. "Details" only says where the update comes from: the
// page never opens, shows or downloads the update address.

import { useEffect, useState } from 'react';

export function UpdateBanner({ version, url, onDismiss }: { version: string | null; url: string | null; onDismiss: () => void }) {
  const [form, setForm] = useState<'available' | 'ready'>('available');

  useEffect(() => {
    // A cleared banner starts the next one in its first form; a replaced one keeps its form.
    if (!version) setForm('available');
  }, [version]);

  if (!version) return null;
  const small = 'rounded px-2 py-0.5 text-xs font-semibold bg-white/15 hover:bg-white/25 focus-visible:outline-white';
  return (
    <div className="flex items-center justify-between gap-3 bg-slate-900 px-4 py-1.5 text-sm text-white" role="region" aria-label="Update">
      <span>
        Version <strong>{version}</strong>
        {form === 'available' ? ' is available' : ' is available from the configured update source.'}
      </span>
      <div className="flex shrink-0 items-center gap-2">
        {form === 'available' ? (
          <>
            {url && (
              <button type="button" className={small} onClick={() => setForm('ready')}>
                Details
              </button>
            )}
            <button type="button" aria-label="Dismiss update" className="text-base font-bold text-white/70 hover:text-white focus-visible:outline-white" onClick={onDismiss}>
              ×
            </button>
          </>
        ) : (
          <button type="button" className={small} onClick={onDismiss}>
            Dismiss
          </button>
        )}
      </div>
    </div>
  );
}
