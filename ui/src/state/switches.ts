// The switches of the page: open dialogs, the main tab, and the view preferences, which are stored
// in the settings after each change.

import type { Client } from '../lib/types';
import type { SwitchActions } from './actionTypes';
import type { AppContext } from './context';
import type { MainTab } from './fields';
import { showStatus } from './status';

export const notesWrapText = (on: boolean) => (on ? 'Notes wrap enabled.' : 'Notes wrap off.');
export const burnCompactText = (on: boolean) => (on ? 'Compact burn cards enabled.' : 'Large burn cards enabled.');
export const clientTabsText = (on: boolean) => (on ? 'Client tabs enabled.' : 'All clients view enabled.');

export function switchActions(ctx: AppContext): SwitchActions {
  const { get, set } = ctx;

  const storePrefs = () => ctx.actions.saveUiPrefs();

  return {
    setShowSettings: (show: boolean) => set({ showSettings: show }),
    setShowClients: (show: boolean) => set({ showClients: show }),
    setShowHelp: (show: boolean) => set({ showHelp: show }),
    setShowVersionLog: (show: boolean) => set({ showVersionLog: show }),

    /** Opens the client editor on the client; null for a new one. */
    setEditingClient(client: Client | null): void {
      set({ editingClient: client, showClients: true });
    },

    setActiveTab(tab: MainTab): void {
      set({ activeTab: tab });
      if (tab === 'work') void ctx.actions.refreshBurn();
      else void ctx.actions.refreshInvoices();
    },

    toggleCompactView(): void {
      set({ compactView: !get().compactView });
      storePrefs();
    },

    toggleNotesWrap(): void {
      const on = !get().notesWrap;
      showStatus(ctx, notesWrapText(on), 'gray', { notesWrap: on });
      storePrefs();
    },

    toggleBurnCompact(): void {
      const on = !get().burnCompact;
      showStatus(ctx, burnCompactText(on), 'gray', { burnCompact: on });
      storePrefs();
    },

    toggleClientTabs(): void {
      const on = !get().clientTabs;
      showStatus(ctx, clientTabsText(on), 'gray', { clientTabs: on });
      storePrefs();
    },

    setActiveClientId(clientId: string): void {
      set({ activeClientId: clientId });
      storePrefs();
    },
  };
}
