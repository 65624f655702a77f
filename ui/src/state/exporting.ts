// Files written for the user: the month's CSV, an invoice as PDF or HTML with the destination
// question and the finished-export dialog, and the backup of all data.
//
// The openers only ever receive paths that the core answered, never text typed by the user.

import * as core from '../ipc/commands';
import * as shell from '../ipc/shell';
import { monthLabel } from '../lib/dates';
import { destinationLabel, pdfCharacterWarning } from '../lib/exports';
import type { InvoiceRecord } from '../lib/types';
import type { ExportingActions } from './actionTypes';
import type { AppContext } from './context';
import { statusHoldMs, type CompletedExport, type ExportFormat, type PendingExport } from './fields';
import { setHeldStatus, showStatus } from './status';

export const csvExportTitle = 'CSV export';
export const lockedExportTitle = 'Re-export locked invoice';
export const invoiceExportTitle = (format: ExportFormat) => `Create invoice ${formatLabel(format)}`;
export const confirmCsvText = (folder: string) => `Confirm CSV export to ${destinationLabel(folder)}`;
export const confirmInvoiceText = (folder: string) => `Confirm invoice export to ${destinationLabel(folder)}`;
export const confirmLockedText = 'Confirm re-export of locked invoice.';
export const exportingCsvText = (folder: string) => `Exporting CSV to ${destinationLabel(folder)}...`;
export const creatingInvoiceText = (format: ExportFormat, folder: string) =>
  `Creating invoice ${formatLabel(format)} in ${destinationLabel(folder)}...`;
export const exportingHtmlText = (folder: string) => `Exporting invoice HTML to ${destinationLabel(folder)}...`;
export const csvExportedText = (path: string) => `CSV exported to ${path}`;
export const exportFailedPrefix = 'Export failed: ';
export const invoiceExportFailedPrefix = 'Invoice export failed: ';
export const missingInvoiceDetailsText = 'Invoice export failed: missing invoice details';
export const invoiceExportCancelledText = 'Invoice export cancelled';
export const csvExportCancelledText = 'CSV export cancelled';
export const openedExportText = (format: string) => `Opened ${format} invoice in the default app.`;
export const openFailedPrefix = 'Open file failed: ';
export const shownInFolderText = 'Shown in folder.';
export const showInFolderFailedPrefix = 'Show in folder failed: ';
export const exportingBackupText = (folder: string) => `Exporting backup to ${destinationLabel(folder)}...`;
export const backupExportedText = (path: string) => `Backup exported to ${path}`;
export const backupFailedPrefix = 'Backup export failed: ';

type FormatLabel = CompletedExport['format'];

function formatLabel(format: ExportFormat): FormatLabel {
  return format === 'pdf' ? 'PDF' : 'HTML';
}

const nameOrInvoice = (name?: string | null) => (name ?? '').trim() || 'invoice';
const monthOrSelected = (month?: string | null) => ((month ?? '') === '' ? 'selected month' : monthLabel(month!));

export function completedExportFor(
  format: FormatLabel,
  clientName: string | null | undefined,
  month: string | null | undefined,
  path: string,
  warning?: string,
): CompletedExport {
  const done: CompletedExport = {
    format,
    path,
    title: `${format} invoice generated`,
    message: `${nameOrInvoice(clientName)} invoice for ${monthOrSelected(month)} was created.`,
  };
  if (warning) done.warning = warning;
  return done;
}

export function exportDoneStatus(format: FormatLabel, clientName: string | null | undefined, month: string | null | undefined): string {
  return `${format} invoice generated for ${nameOrInvoice(clientName)} ${monthOrSelected(month)}.`;
}

/** Shows the file in its folder, or else opens it; fails only when both fail, with the second error. */
export async function revealExportedFile(path: string): Promise<void> {
  try {
    await shell.revealItemInDir(path);
  } catch {
    await shell.openPath(path);
  }
}

/**
 * After a file was written: shows it if the system can. A file manager or viewer that is missing
 * does not make a written export a failed one.
 */
const showWrittenFile = (path: string) => revealExportedFile(path).catch(() => undefined);

export const invoiceExportKey = (clientId: string, month: string, format: ExportFormat) =>
  `${clientId}-${month}-${format}`;

export function exportingActions(ctx: AppContext): ExportingActions {
  const { get, set } = ctx;

  const exportFolder = () => (get().config?.exportFolder ?? '').trim();

  /**
   * A date in the month the CSV covers: the month shown, which on the Billing tab is the billing
   * month and on the Work tab the month of the displayed week's first day.
   */
  function csvReference(): string {
    const s = get();
    return s.activeTab === 'billing' ? s.billingReference : s.weekStart;
  }

  async function writeCsv(reference: string, folder: string): Promise<void> {
    showStatus(ctx, exportingCsvText(folder), 'gray');
    try {
      const path = await core.exportPeriodCsv(reference, folder);
      await showWrittenFile(path);
      setHeldStatus(ctx, { status: csvExportedText(path), statusColor: 'green' }, statusHoldMs);
    } catch (error) {
      showStatus(ctx, `${exportFailedPrefix}${error}`, 'red');
    }
  }

  /**
   * Writes the invoice, refreshes the month and opens the finished-export dialog. `fallback` is the
   * record used when the refreshed month lacks it (none after the destination question).
   */
  async function writeInvoice(
    clientId: string,
    month: string,
    format: ExportFormat,
    folder: string,
    progress: string,
    fallback: InvoiceRecord | undefined,
  ): Promise<void> {
    set({ invoiceExportInProgress: invoiceExportKey(clientId, month, format) });
    showStatus(ctx, progress, 'gray');
    try {
      let path: string;
      let warning: string | undefined;
      if (format === 'pdf') {
        const written = await core.exportInvoicePdf(clientId, month, folder);
        path = written.path;
        warning = pdfCharacterWarning(written.undrawableCharacters);
      } else {
        path = await core.exportInvoiceHtml(clientId, month, folder, false);
      }
      await ctx.actions.refreshInvoices();
      const s = get();
      const rec = s.invoices.find((inv) => inv.clientId === clientId && inv.month === month) ?? fallback;
      const label = formatLabel(format);
      setHeldStatus(
        ctx,
        {
          completedExport: completedExportFor(label, rec?.clientName, month, path, warning),
          invoiceExportInProgress: '',
          status: exportDoneStatus(label, rec?.clientName, month),
          statusColor: 'green',
        },
        statusHoldMs,
      );
    } catch (error) {
      showStatus(ctx, `${invoiceExportFailedPrefix}${error}`, 'red', { invoiceExportInProgress: '' });
    }
  }

  async function runInvoiceExport(clientId: string, month: string, format: ExportFormat): Promise<void> {
    const folder = exportFolder();
    const inv = get().invoices.find((i) => i.clientId === clientId && i.month === month);
    const locked = inv?.locked ?? false;
    // A locked invoice was sent: writing it again always asks first.
    if (folder === '' || locked) {
      const request: PendingExport = {
        type: 'invoice',
        title: locked ? lockedExportTitle : invoiceExportTitle(format),
        destination: folder,
        clientId,
        month,
        locked,
        format,
      };
      showStatus(ctx, locked ? confirmLockedText : confirmInvoiceText(folder), 'yellow', { pendingExport: request });
      return;
    }
    if (!(await ctx.actions.flushUnsavedWeek())) return;
    await writeInvoice(clientId, month, format, folder, creatingInvoiceText(format, folder), inv);
  }

  return {
    /**
     * The CSV of the month shown (`csvReference`), decided when asked for: the destination
     * question names that month, and its answer writes it.
     */
    async exportCsv(): Promise<void> {
      const folder = exportFolder();
      const reference = csvReference();
      if (folder === '') {
        showStatus(ctx, confirmCsvText(''), 'yellow', {
          pendingExport: { type: 'csv', title: csvExportTitle, destination: '', month: reference },
        });
        return;
      }
      if (!(await ctx.actions.flushUnsavedWeek())) return;
      await writeCsv(reference, folder);
    },

    exportInvoicePdf: (clientId: string, month: string) => runInvoiceExport(clientId, month, 'pdf'),
    exportInvoiceHtml: (clientId: string, month: string) => runInvoiceExport(clientId, month, 'html'),

    setPendingExportDestination(destination: string): void {
      const request = get().pendingExport;
      if (request) set({ pendingExport: { ...request, destination } });
    },

    cancelPendingExport(): void {
      const request = get().pendingExport;
      const text = request?.type === 'invoice' ? invoiceExportCancelledText : csvExportCancelledText;
      showStatus(ctx, text, 'yellow', { pendingExport: null });
    },

    async confirmPendingExport(): Promise<void> {
      const request = get().pendingExport;
      if (!request) return;
      set({ pendingExport: null });
      if (!(await ctx.actions.flushUnsavedWeek())) return;
      const dest = request.destination.trim();
      if (request.type === 'csv') {
        await writeCsv(request.month ?? csvReference(), dest);
        return;
      }
      if (!request.clientId || !request.month) {
        showStatus(ctx, missingInvoiceDetailsText, 'red');
        return;
      }
      const format = request.format ?? 'html';
      const progress = format === 'pdf' ? creatingInvoiceText('pdf', dest) : exportingHtmlText(dest);
      await writeInvoice(request.clientId, request.month, format, dest, progress, undefined);
    },

    async openCompletedExport(): Promise<void> {
      const done = get().completedExport;
      if (!done) return;
      try {
        await core.openExportFile(done.path);
        showStatus(ctx, openedExportText(done.format), 'green');
      } catch (error) {
        showStatus(ctx, `${openFailedPrefix}${error}`, 'red');
      }
    },

    async revealCompletedExport(): Promise<void> {
      const done = get().completedExport;
      if (!done) return;
      try {
        await revealExportedFile(done.path);
        showStatus(ctx, shownInFolderText, 'green');
      } catch (error) {
        showStatus(ctx, `${showInFolderFailedPrefix}${error}`, 'red');
      }
    },

    dismissCompletedExport(): void {
      set({ completedExport: null });
    },

    /** Rows of the grid not yet saved are not in the backup. Rejects after the red status. */
    async exportDataBackup(folder?: string): Promise<void> {
      const d = (folder ?? '').trim() || exportFolder();
      showStatus(ctx, exportingBackupText(d), 'gray');
      try {
        const path = await core.exportDataBackup(d);
        await showWrittenFile(path);
        showStatus(ctx, backupExportedText(path), 'green');
      } catch (error) {
        showStatus(ctx, `${backupFailedPrefix}${error}`, 'red');
        throw error;
      }
    },
  };
}
