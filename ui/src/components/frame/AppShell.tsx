// The outermost component: starts the state container once, lays out the banner, header, tabs,
// main area, footer and dialogs, and owns the page's save, undo and redo shortcuts.

import { useEffect, useLayoutEffect, useRef } from 'react';
import type { AppState } from '../../state/appState';
import { useActions, useAppContainer, useAppState } from '../../state/react';
import { BillingView } from '../billing/BillingView';
import { BurnPanel } from '../work/BurnPanel';
import { ClientEditor } from '../clients/ClientEditor';
import { TabPanel } from '../controls/TabList';
import { saveInTopmostDialog } from '../dialogs/dialogFocus';
import { DiscardChangesDialog } from '../dialogs/DiscardChangesDialog';
import { ExportDestinationDialog } from '../dialogs/ExportDestinationDialog';
import { ExportDoneDialog } from '../dialogs/ExportDoneDialog';
import { atViewLeft, Footer } from './Footer';
import { useFrameEdges } from './frameEdges';
import { HeaderBar } from './HeaderBar';
import { HelpDialog } from '../dialogs/HelpDialog';
import { mainTabsId, MainTabs } from './MainTabs';
import { SettingsDialog } from '../settings/SettingsDialog';
import { SetupAssistant } from '../setup/SetupAssistant';
import { UpdateBanner } from './UpdateBanner';
import { VersionHistoryDialog } from '../dialogs/VersionHistoryDialog';
import { WeeklyGrid } from '../work/WeeklyGrid';

export const loadingAppText = 'Loading app...';

/**
 * Ctrl or Cmd with S saves, with Z undoes, with Shift+Z or Y redoes, wherever the focus is. In a
 * dialog S saves the dialog's form, or nothing where it has none: never the week hidden behind it.
 * Undo and redo leave the key alone while their stack is empty, so a text field's own undo still
 * works. The state is read when the key is pressed, never from an earlier render.
 */
export function handleShortcut(app: AppState, event: KeyboardEvent): void {
  const s = app.get();
  if (!s.hasInitialized || !(event.ctrlKey || event.metaKey)) return;
  const key = event.key.toLowerCase();
  if (key === 's') {
    event.preventDefault();
    if (saveInTopmostDialog()) return;
    void app.actions.saveCurrentWeek();
  } else if (key === 'z' && !event.shiftKey) {
    if (s.undoStack.length === 0) return;
    event.preventDefault();
    app.actions.undo();
  } else if (key === 'z' || key === 'y') {
    if (s.redoStack.length === 0) return;
    event.preventDefault();
    app.actions.redo();
  }
}

export function AppShell() {
  const app = useAppContainer();
  const actions = useActions();
  const hasInitialized = useAppState((s) => s.hasInitialized);
  const frameTop = useRef<HTMLDivElement>(null);
  useFrameEdges(frameTop, hasInitialized);
  const activeTab = useAppState((s) => s.activeTab);
  const updateBanner = useAppState((s) => s.updateBanner);
  const updateUrl = useAppState((s) => s.updateUrl);
  const showVersionLog = useAppState((s) => s.showVersionLog);
  const showHelp = useAppState((s) => s.showHelp);
  const showOnboarding = useAppState((s) => s.showOnboarding);
  const showClients = useAppState((s) => s.showClients);
  const showSettings = useAppState((s) => s.showSettings);

  // Started as soon as the frame is in the document, before the browser first paints it, so the
  // start-up reads travel while "Loading app..." is drawn. `init` guards itself, so the second
  // mount of StrictMode starts nothing new.
  useLayoutEffect(() => {
    void actions.init();
  }, [actions]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => handleShortcut(app, event);
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [app]);

  if (!hasInitialized) {
    return (
      <div className="flex h-screen items-center justify-center bg-zinc-100 text-sm text-zinc-500">{loadingAppText}</div>
    );
  }

  return (
    <div className="flex min-h-screen w-full min-w-min select-none flex-col bg-zinc-100 text-zinc-900">
      {/* The frame's parts stay in the window while the page scrolls under them, down and
          sideways: they are as wide as the window's view, which the page is wider than when the
          week needs more room. */}
      <div ref={frameTop} className={`sticky top-0 z-40 ${atViewLeft}`} data-testid="frame-top">
        <UpdateBanner version={updateBanner} url={updateUrl} onDismiss={actions.dismissUpdateBanner} />
        <HeaderBar />
        <div className="border-b border-zinc-200 bg-zinc-100 px-4 pt-3">
          <MainTabs activeTab={activeTab} onChange={actions.setActiveTab} />
        </div>
      </div>
      {/* The main area grows with its content: the week's headings and its client and project
          columns stick in the window as the page scrolls. The burn panel keeps the window's width
          and stays in place while the week scrolls sideways. */}
      <TabPanel idPrefix={mainTabsId} selected={activeTab} className="flex-1">
        <main className="space-y-4 p-4">
          {activeTab === 'work' ? (
            <>
              <div className="sticky left-4 w-[calc(var(--view-width,100vw)-2rem)]">
                <BurnPanel />
              </div>
              <WeeklyGrid />
            </>
          ) : (
            <BillingView />
          )}
        </main>
      </TabPanel>
      <Footer onShowVersions={() => actions.setShowVersionLog(true)} />
      {/* In this order, so that a later dialog lies above an earlier one. */}
      {showClients && <ClientEditor />}
      {showSettings && <SettingsDialog />}
      {showHelp && <HelpDialog />}
      {showVersionLog && <VersionHistoryDialog />}
      <ExportDestinationDialog />
      <ExportDoneDialog />
      <DiscardChangesDialog />
      {/* Last, so it lies above every other dialog, the help dialog included. */}
      {showOnboarding && <SetupAssistant />}
    </div>
  );
}
