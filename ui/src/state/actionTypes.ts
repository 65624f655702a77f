// The actions of the page's state container, group by group, as views and the other groups call
// them. Declared apart from the groups that implement them, so the context every group works
// with can name them without importing any group.

import type { BrandingValidation, Client, RowData, SaveConfigValues } from '../lib/types';
import type { WindowClosingActions } from '../ipc/closeRequests';
import type { MainTab, PendingDiscardAction } from './fields';

/** Whether burn and invoices are read together or the invoices after the burn. */
export type RefreshOrder = 'atOnce' | 'inTurn';

/** Start-up and the reads of the week, the burn and the invoices; storing the preferences. */
export interface StartupActions {
  init(): Promise<void>;
  loadWeek(): Promise<void>;
  refreshBurn(): Promise<void>;
  refreshInvoices(): Promise<void>;
  refreshBurnAndInvoices(order?: RefreshOrder): Promise<void>;
  saveUiPrefs(): void;
}

export interface UpdateActions {
  checkForUpdates(): Promise<void>;
  dismissUpdateBanner(): void;
}

/**
 * The outcome of a flush: saved (or nothing to save), or the error text of the failed save;
 * `leftOut` when the save went through but left out what only the user can mend (rows with hours
 * that name no client, day cells that are not hours), `error` then being the status naming it.
 */
export type FlushResult = { ok: true } | { ok: false; error: string; leftOut?: boolean };

/** What a flush shows while it saves, when it saved, and before the error of a failed save. */
export interface FlushTexts {
  saving: string;
  saved: string;
  failedPrefix: string;
}

/** Saving the displayed week: the write queue, autosave, the flush and the manual save. */
export interface WeekSavingActions {
  saveWeekRows(k: string, rows: RowData[]): Promise<void>;
  enqueueWeekWrite<T>(send: () => Promise<T>): Promise<T>;
  waitForSaves(): Promise<void>;
  dropAutosave(): void;
  scheduleAutosave(): void;
  autosaveLoop(): Promise<void>;
  autosaveAttempt(k: string, copy: RowData[]): Promise<boolean>;
  flushUnsavedWeek(): Promise<boolean>;
  flushWeek(texts?: FlushTexts): Promise<FlushResult>;
  saveCurrentWeek(): Promise<void>;
  setAutoSave(on: boolean): void;
}

export type EditLabel = 'Edited' | 'Undo applied' | 'Redo applied';

/** Editing the displayed week's rows, each accepted edit one step of the undo history. */
export interface WeekEditingActions {
  commitRows(newRows: RowData[]): void;
  applyRowsEdit(newRows: RowData[], undoStack: RowData[][], redoStack: RowData[][], label: EditLabel): void;
  addRow(client?: Client): void;
  addGridRow(): void;
  deleteRow(i: number): void;
  updateRowClient(i: number, clientId: string): void;
  updateProject(i: number, project: string): void;
  updateNotes(i: number, notes: string): void;
  updateDay(i: number, day: number, text: string): void;
  undo(): void;
  redo(): void;
}

export type DiscardChoice = 'save' | 'discard';

/** Leaving or replacing the displayed week, and the unsaved-changes question before it. */
export interface WeekNavigationActions {
  guardUnsavedChanges(pending: PendingDiscardAction): Promise<void>;
  confirmDiscardAction(choice: DiscardChoice): Promise<void>;
  cancelDiscardAction(): void;
  prevWeek(): Promise<void>;
  nextWeek(): Promise<void>;
  homeWeek(): Promise<void>;
  copyLastWeek(): Promise<void>;
  clearCurrentWeek(): void;
}

/** The billing month shown and the changes of one invoice. */
export interface BillingActions {
  prevBillingMonth(): void;
  nextBillingMonth(): void;
  homeBillingMonth(): void;
  toggleInvoicePaid(clientId: string, paid: boolean, date?: string): Promise<void>;
  markInvoiceSent(clientId: string, date?: string): Promise<void>;
  unlockInvoice(clientId: string): Promise<void>;
  updateInvoicePayment(clientId: string, amount: unknown, date?: string): Promise<void>;
  refusePaidAmount(clientId: string, reason: string): void;
  reassignInvoiceNumber(clientId: string, month: string): Promise<void>;
  toggleBillingRowCollapsed(key: string, defaultCollapsed: boolean): void;
}

/** The CSV and invoice exports, their two dialogs, and the backup. */
export interface ExportingActions {
  exportCsv(): Promise<void>;
  exportInvoicePdf(clientId: string, month: string): Promise<void>;
  exportInvoiceHtml(clientId: string, month: string): Promise<void>;
  setPendingExportDestination(destination: string): void;
  cancelPendingExport(): void;
  confirmPendingExport(): Promise<void>;
  openCompletedExport(): Promise<void>;
  revealCompletedExport(): Promise<void>;
  dismissCompletedExport(): void;
  exportDataBackup(folder?: string): Promise<void>;
}

export interface SaveConfigOptions {
  /** Leaves the settings dialog open: the save that comes before "Check for updates now". */
  keepOpen?: boolean;
}

/** Changes that replace what the page read: backup restore, clients, settings, the setup assistant's end. */
export interface DataChangeActions {
  /** Answers what the status line says of the restore: where the replaced ledger is kept. */
  restoreDataBackup(backupPath: string): Promise<string>;
  saveClient(client: Client): Promise<Client>;
  deleteClient(clientId: string): Promise<void>;
  saveConfig(values: SaveConfigValues, options?: SaveConfigOptions): Promise<void>;
  setShowOnboarding(show: boolean): void;
  completeOnboarding(): Promise<void>;
  skipOnboarding(): Promise<void>;
}

/** Open dialogs, the main tab and the view preferences. */
export interface SwitchActions {
  setShowSettings(show: boolean): void;
  setShowClients(show: boolean): void;
  setShowHelp(show: boolean): void;
  setShowVersionLog(show: boolean): void;
  setEditingClient(client: Client | null): void;
  setActiveTab(tab: MainTab): void;
  toggleCompactView(): void;
  toggleNotesWrap(): void;
  toggleBurnCompact(): void;
  toggleClientTabs(): void;
  setActiveClientId(clientId: string): void;
}

export interface BrandingActions {
  /** The logo check of the settings dialog; null when the file cannot be examined. */
  checkLogo(path: string): Promise<BrandingValidation | null>;
}

export type AppActions = StartupActions &
  UpdateActions &
  WeekSavingActions &
  WeekEditingActions &
  WeekNavigationActions &
  BillingActions &
  ExportingActions &
  DataChangeActions &
  SwitchActions &
  BrandingActions &
  WindowClosingActions;
