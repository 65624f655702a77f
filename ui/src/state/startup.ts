// Start-up and the three reads: the week's rows, the burn of today's month, the billing month's
// invoices; and storing the interface preferences.

import * as core from '../ipc/commands';
import { currentMonthKey } from '../lib/dates';
import { isAtOrPastCounter } from '../lib/invoiceSettings';
import { pick } from '../lib/pick';
import { uiPrefKeys, type BurnSummary, type ChangelogEntry, type Client, type ConfigPublic, type InvoiceRecord } from '../lib/types';
import type { AppContext } from './context';
import type { RefreshOrder, StartupActions } from './actionTypes';
import { prefsFromConfig, weekStartFor } from './fields';
import { configOr, listOr, shellVersion } from './shared';
import { showStatus } from './status';
import { readWeek } from './weekRead';

export const loadingWeekText = 'Loading week...';
export const loadedRowsText = (n: number) => `Loaded ${n} row(s)`;
export const loadFailedPrefix = 'Load failed: ';

/** The setup assistant opens only on read settings, not yet completed, lacking a name or a client. */
export function needsOnboarding(config: ConfigPublic | null, clientCount: number): boolean {
  if (!config || config.onboardingCompleted) return false;
  return (config.consultantName ?? '').trim() === '' || clientCount === 0;
}

/** Keeps only the collapsed flags of cards that the received invoices still show. */
export function pruneCollapsedRows(
  flags: Record<string, boolean>,
  invoices: InvoiceRecord[],
): Record<string, boolean> {
  const shown = new Set(invoices.map((inv) => `${inv.clientId}-${inv.month}`));
  return Object.fromEntries(Object.entries(flags).filter(([key]) => shown.has(key)));
}

export function startupActions(ctx: AppContext): StartupActions {
  const { get, set, runtime } = ctx;

  /**
   * A record the core made took its number from the settings: they are read again, so that the
   * settings offer the number the next invoice gets. Settings that changed meanwhile (a save) are
   * newer and stay.
   */
  async function readNextInvoiceNumber(): Promise<void> {
    const sent = get().config;
    if (!sent) return;
    const read = await core.getConfig().then(
      (c) => configOr(c, null),
      () => null,
    );
    if (!read || get().config !== sent || read.nextInvoiceNumber === sent.nextInvoiceNumber) return;
    set({ config: { ...sent, nextInvoiceNumber: read.nextInvoiceNumber } });
  }

  async function runInit(): Promise<void> {
    try {
      const appVersion = await shellVersion();
      const [config, changelog, clients] = await Promise.all([
        core.getConfig().then(
          (c) => configOr(c, null),
          () => null,
        ),
        core.getChangelog().then(listOr<ChangelogEntry>, () => []),
        core.getClients().then(listOr<Client>, () => []),
      ]);
      set({
        appVersion,
        config,
        showOnboarding: needsOnboarding(config, clients.length),
        changelog,
        clients,
        weekStart: weekStartFor(config),
        ...prefsFromConfig(config),
      });
      if (config && config.checkUpdates && (config.updateSourceUrl ?? '').trim() !== '') {
        await ctx.actions.checkForUpdates();
      }
      await ctx.actions.loadWeek();
      await ctx.actions.refreshBurnAndInvoices('inTurn');
    } finally {
      // Whatever went wrong above, the frame must not stay on its loading screen.
      set({ hasInitialized: true });
    }
  }

  return {
    /** Runs once for the life of the container; later calls wait for the same run. */
    init(): Promise<void> {
      runtime.initRun ??= runInit();
      return runtime.initRun;
    },

    async loadWeek(): Promise<void> {
      await readWeek(ctx, {
        progress: loadingWeekText,
        send: (k) => core.getWeekRows(k),
        shown: (rows, fields) => showStatus(ctx, loadedRowsText(rows.length), 'green', fields),
        failedPrefix: loadFailedPrefix,
      });
    },

    /** Always today's month, whatever week or billing month is displayed. */
    async refreshBurn(): Promise<void> {
      const issued = ++runtime.burnRefresh;
      // What the core holds of the displayed week as it works the figures out: the saved copy.
      const { weekStart: burnWeek, savedRows: burnRows } = get();
      const summaries = await core.getBurnSummaries(currentMonthKey()).then(listOr<BurnSummary>, () => []);
      // Refreshes overlap (one after each save); only the latest one issued may land.
      if (issued !== runtime.burnRefresh) return;
      set({ burnSummaries: summaries, burnRows, burnWeek });
    },

    async refreshInvoices(): Promise<void> {
      const r = get().billingReference;
      const issued = ++runtime.invoiceRefresh;
      const [invoices, months] = await Promise.all([
        core.getMonthlyInvoices(r).then(listOr<InvoiceRecord>, () => []),
        core.getInvoiceMonths().then(listOr<string>, () => []),
      ]);
      // A slow answer for a month no longer shown must not land under the new month's title.
      if (issued !== runtime.invoiceRefresh || get().billingReference !== r) return;
      set((s) => ({
        invoices,
        invoiceMonths: months,
        billingCollapsedRows: pruneCollapsedRows(s.billingCollapsedRows, invoices),
      }));
      const config = get().config;
      if (config && invoices.some((inv) => isAtOrPastCounter(inv.invoiceNumber, config.invoiceNumberPrefix, config.nextInvoiceNumber))) {
        await readNextInvoiceNumber();
      }
    },

    /**
     * Burn and invoices read again after the stored hours, clients or settings changed. Every
     * caller waits for it, so that its action ends only when its last read has answered: a save of
     * the week (manual, autosave, flush) stays under way until the cards show it, and what waits
     * for the saves (a week step, the clear, the autosave loop's next pass) waits for it too.
     * `atOnce` sends both reads together (after a save or clear of the week, a restore, a settings
     * save); `inTurn` asks for the invoices only once the burn has answered, the order start-up,
     * the copy of last week and the client save and delete send them in.
     */
    async refreshBurnAndInvoices(order: RefreshOrder = 'atOnce'): Promise<void> {
      if (order === 'atOnce') {
        await Promise.all([ctx.actions.refreshBurn(), ctx.actions.refreshInvoices()]);
        return;
      }
      await ctx.actions.refreshBurn();
      await ctx.actions.refreshInvoices();
    },

    /** Stores the six preferences; not waited for, and a failure is ignored without a word. */
    saveUiPrefs(): void {
      const s = get();
      core
        .saveUiPrefs(pick(s, uiPrefKeys))
        .catch(() => undefined);
    },
  };
}
