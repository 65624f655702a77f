// Changes that replace what the page read from the core: restoring a backup, saving and deleting
// a client, saving the settings, ending the setup assistant. Each rejects with the core's text.
//
// The three that read the week again first save its unsaved rows and keep edits and autosaves
// still until the new rows are shown: a late autosave could otherwise overwrite a restored backup,
// or write hours under a week key of the old first day of the week after the settings moved them.

import * as core from '../ipc/commands';
import { weekShownAfterStartDay } from '../lib/dates';
import type { Client, ConfigPublic, SaveConfigValues } from '../lib/types';
import type { DataChangeActions, SaveConfigOptions } from './actionTypes';
import type { AppContext } from './context';
import { prefsFromConfig, weekStartDayOf, weekStartFor } from './fields';
import { configOr, listOr } from './shared';
import { showStatus } from './status';
import { readWeek } from './weekRead';

export const restoringText = 'Restoring backup...';
/** Shown when the core's answer names nothing (it says where the previous ledger is kept). */
export const restoredText = 'Backup restored.';
export const restoreFailedPrefix = 'Backup restore failed: ';
export const clientSavedText = (name: string) => `Saved ${name}`;
export const clientDeletedText = 'Client deleted';
export const settingsSavedText = 'Settings saved';
export const onboardingDoneText = 'Setup complete. Add your first week of hours.';
export const onboardingSkippedText = 'Setup assistant skipped.';
/** What the calling dialog shows when the week's unsaved rows could not be saved first. */
export const unsavedWeekFailedPrefix = "The week's unsaved hours could not be saved: ";

export const sortClients = (clients: Client[]) => [...clients].sort((a, b) => a.name.localeCompare(b.name));

export function dataChangeActions(ctx: AppContext): DataChangeActions {
  const { get, set, runtime } = ctx;

  /**
   * Runs `work` with the rows held still: unsaved rows saved first (a failure rejects before any
   * command is sent), no edit or autosave until `work` has ended.
   */
  async function withRowsHeld<T>(work: () => Promise<T>): Promise<T> {
    runtime.rowsLocked += 1;
    try {
      const flushed = await ctx.actions.flushWeek();
      if (!flushed.ok) throw `${unsavedWeekFailedPrefix}${flushed.error}`;
      return await work();
    } finally {
      runtime.rowsLocked -= 1;
    }
  }

  async function endOnboarding(done: (config: ConfigPublic | null) => void): Promise<void> {
    await core.setOnboardingCompleted();
    const config = await core.getConfig().then(
      (c) => configOr(c, get().config),
      () => get().config,
    );
    done(config);
  }

  return {
    /** Replaces all stored data; rejects after the red status. */
    async restoreDataBackup(backupPath: string): Promise<string> {
      const done = await withRowsHeld(async () => {
        showStatus(ctx, restoringText, 'gray', { isLoading: true });
        let restored: string | null;
        let config: ConfigPublic;
        let clients: Client[];
        try {
          restored = await core.restoreDataBackup(backupPath);
          [config, clients] = await Promise.all([core.getConfig(), core.getClients()]);
        } catch (error) {
          showStatus(ctx, `${restoreFailedPrefix}${error}`, 'red', { isLoading: false });
          throw error;
        }
        const read = configOr(config, null);
        const done = typeof restored === 'string' && restored !== '' ? restored : restoredText;
        ctx.actions.dropAutosave();
        showStatus(ctx, done, 'green', {
          config: read,
          clients: listOr<Client>(clients),
          weekStart: weekStartFor(read),
          ...prefsFromConfig(read),
          undoStack: [],
          redoStack: [],
          hasUnsavedChanges: false,
          editingClient: null,
          isLoading: false,
        });
        await ctx.actions.loadWeek();
        // The week's own "Loaded" text would hide where the replaced ledger is kept; a failed read
        // of the week stays in red.
        if (get().statusColor === 'green') showStatus(ctx, done, 'green');
        return done;
      });
      await ctx.actions.refreshBurnAndInvoices();
      return done;
    },

    /** Answers the stored client (with its id), so a retry of a later step does not add it again. */
    async saveClient(client: Client): Promise<Client> {
      const sent = client.id !== '' ? client : { ...client, active: true };
      const saved = await core.saveClient(sent);
      set((s) => ({
        clients: sortClients([...s.clients.filter((c) => c.id !== saved.id), saved]),
        editingClient: saved,
      }));
      showStatus(ctx, clientSavedText(saved.name), 'green');
      await ctx.actions.refreshBurnAndInvoices('inTurn');
      return saved;
    },

    /**
     * The client list is taken whatever week is shown by then, so a deleted client never stays in
     * the list or the editor to be saved back; the rows only while their week is still displayed.
     */
    async deleteClient(clientId: string): Promise<void> {
      await withRowsHeld(async () => {
        await core.deleteClient(clientId);
        const clients = listOr<Client>(await core.getClients());
        const deleted = { clients, editingClient: null };
        const shown = await readWeek(ctx, {
          send: (k) => core.getWeekRows(k),
          shown: (_rows, fields) => {
            ctx.actions.dropAutosave();
            // This read supersedes any read of the week still under way, so it ends the loading too.
            showStatus(ctx, clientDeletedText, 'yellow', { ...deleted, ...fields });
          },
        });
        if (!shown) showStatus(ctx, clientDeletedText, 'yellow', deleted);
      });
      await ctx.actions.refreshBurnAndInvoices('inTurn');
    },

    /**
     * Keeps the grid on the week shown, which a new first day of the week moves to the week of
     * its days (`weekShownAfterStartDay`), and closes the settings dialog, unless asked to keep it
     * open.
     */
    async saveConfig(values: SaveConfigValues, options: SaveConfigOptions = {}): Promise<void> {
      await withRowsHeld(async () => {
        await core.saveConfig(values);
        const config = await core.getConfig();
        const read = configOr(config, null);
        const startDay = weekStartDayOf(read ?? { weekStartDay: values.weekStartDay });
        ctx.actions.dropAutosave();
        showStatus(ctx, settingsSavedText, 'green', {
          config: read,
          weekStart: weekShownAfterStartDay(get().weekStart, startDay),
          ...(options.keepOpen ? {} : { showSettings: false }),
        });
        await ctx.actions.loadWeek();
      });
      await ctx.actions.refreshBurnAndInvoices();
    },

    setShowOnboarding(show: boolean): void {
      set({ showOnboarding: show });
    },

    completeOnboarding: () =>
      endOnboarding((config) =>
        showStatus(ctx, onboardingDoneText, 'green', { config, showOnboarding: false, activeTab: 'work' }),
      ),

    skipOnboarding: () =>
      endOnboarding((config) => showStatus(ctx, onboardingSkippedText, 'gray', { config, showOnboarding: false })),
  };
}
