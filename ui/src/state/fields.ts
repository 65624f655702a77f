// The fields of the page's state container, their defaults and the container's constants.

import { currentMonthKey, currentWeekStart } from '../lib/dates';
import { programVersion } from '../lib/version';
import type {
  BurnSummary,
  ChangelogEntry,
  Client,
  ConfigPublic,
  InvoiceRecord,
  RowData,
  StatusColor,
  UiPrefs,
} from '../lib/types';

export const autosaveDelayMs = 300;
export const statusHoldMs = 2500;
/** How long a notice of the core stays against the results that follow it. */
export const noticeHoldMs = 10000;
export const undoLimit = 100;

/** The version shown when the shell does not tell it. */
export const fallbackVersion = programVersion;

export type ExportFormat = 'pdf' | 'html';

/** An export waiting for the user to confirm its destination. */
export interface PendingExport {
  type: 'csv' | 'invoice';
  title: string;
  destination: string;
  clientId?: string;
  /** The invoice's month key; for the CSV, a date in the month it covers. */
  month?: string;
  locked?: boolean;
  format?: ExportFormat;
}

/** The last finished invoice export, shown by its dialog. */
export interface CompletedExport {
  format: 'PDF' | 'HTML';
  path: string;
  title: string;
  message: string;
  warning?: string;
}

/** A step waiting for the unsaved-changes decision. */
export interface PendingDiscardAction {
  title: string;
  message: string;
  confirmLabel: string;
  step: () => Promise<void> | void;
  discardLabel?: string;
  suppressSave?: boolean;
}

export type MainTab = 'work' | 'billing';

export interface AppFields extends UiPrefs {
  weekStart: string;
  billingReference: string;
  rows: RowData[];
  /**
   * The week key the shown rows were read for (empty before the first read). Rows are only ever
   * sent under this key, and only edited while it is the displayed week.
   */
  rowsWeek: string;
  savedRows: RowData[];
  undoStack: RowData[][];
  redoStack: RowData[][];
  clients: Client[];
  burnSummaries: BurnSummary[];
  /**
   * The rows of the week `burnWeek` that `burnSummaries` count: the saved copy of that week when
   * they were asked for. The cards add only what the shown rows differ from these, so a save that
   * lands before the new figures do never shows the figures without its hours.
   */
  burnRows: RowData[];
  burnWeek: string;
  invoices: InvoiceRecord[];
  invoiceMonths: string[];
  config: ConfigPublic | null;
  showOnboarding: boolean;
  changelog: ChangelogEntry[];
  status: string;
  statusColor: StatusColor;
  isLoading: boolean;
  showSettings: boolean;
  showClients: boolean;
  showHelp: boolean;
  showVersionLog: boolean;
  editingClient: Client | null;
  updateBanner: string | null;
  updateUrl: string | null;
  pendingExport: PendingExport | null;
  completedExport: CompletedExport | null;
  invoiceExportInProgress: string;
  pendingDiscardAction: PendingDiscardAction | null;
  appVersion: string;
  activeTab: MainTab;
  /** "<clientId>-<month>" to collapsed yes/no. */
  billingCollapsedRows: Record<string, boolean>;
  hasUnsavedChanges: boolean;
  hasInitialized: boolean;
}

export const defaultPrefs: UiPrefs = {
  compactView: false,
  notesWrap: false,
  burnCompact: false,
  clientTabs: false,
  activeClientId: '',
  autoSave: true,
};

/** The defaults, computed when the container is made (today's week and month at that moment). */
export function defaultFields(): AppFields {
  return {
    weekStart: currentWeekStart(1),
    billingReference: currentMonthKey(),
    rows: [],
    rowsWeek: '',
    savedRows: [],
    undoStack: [],
    redoStack: [],
    clients: [],
    burnSummaries: [],
    burnRows: [],
    burnWeek: '',
    invoices: [],
    invoiceMonths: [],
    config: null,
    showOnboarding: false,
    changelog: [],
    status: 'Ready',
    statusColor: 'gray',
    isLoading: false,
    showSettings: false,
    showClients: false,
    showHelp: false,
    showVersionLog: false,
    editingClient: null,
    updateBanner: null,
    updateUrl: null,
    pendingExport: null,
    completedExport: null,
    invoiceExportInProgress: '',
    pendingDiscardAction: null,
    appVersion: '',
    activeTab: 'work',
    ...defaultPrefs,
    billingCollapsedRows: {},
    hasUnsavedChanges: false,
    hasInitialized: false,
  };
}

/** The six preferences as the settings hold them; each missing one keeps its default. */
export function prefsFromConfig(config: Partial<ConfigPublic> | null | undefined): UiPrefs {
  const flag = (value: unknown, fallback: boolean) => (typeof value === 'boolean' ? value : fallback);
  return {
    compactView: flag(config?.compactView, defaultPrefs.compactView),
    notesWrap: flag(config?.notesWrap, defaultPrefs.notesWrap),
    burnCompact: flag(config?.burnCompact, defaultPrefs.burnCompact),
    clientTabs: flag(config?.clientTabs, defaultPrefs.clientTabs),
    activeClientId:
      typeof config?.activeClientId === 'string' ? config.activeClientId : defaultPrefs.activeClientId,
    autoSave: flag(config?.autoSave, defaultPrefs.autoSave),
  };
}

/** The settings' first day of the week (Monday without settings). */
export function weekStartDayOf(config: Partial<ConfigPublic> | null | undefined): number {
  const day = config?.weekStartDay;
  return typeof day === 'number' ? day : 1;
}

/** The current week under the settings' first day of the week. */
export function weekStartFor(config: Partial<ConfigPublic> | null | undefined): string {
  return currentWeekStart(weekStartDayOf(config));
}
