// The outermost component: starts the state container once and holds the page's views.

import { useEffect } from 'react';
import { useActions, useAppState } from '../state/react';
import { Footer } from './Footer';
import { WeekOverview } from './WeekOverview';

export const loadingAppText = 'Loading app...';

export function AppShell() {
  const actions = useActions();
  const hasInitialized = useAppState((s) => s.hasInitialized);

  useEffect(() => {
    // `init` guards itself, so the second mount of StrictMode starts nothing new.
    void actions.init();
  }, [actions]);

  if (!hasInitialized) {
    return (
      <div className="flex h-screen items-center justify-center bg-zinc-100 text-sm text-zinc-500">
        {loadingAppText}
      </div>
    );
  }

  return (
    <div className="flex h-screen select-none flex-col bg-zinc-100 text-zinc-900">
      <main className="flex min-h-0 flex-1 flex-col gap-4 overflow-auto p-4">
        <WeekOverview />
      </main>
      <Footer />
    </div>
  );
}
