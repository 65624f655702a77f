// Typed wrappers, one per command of the core. Argument objects are built here and nowhere else:
// optional arguments are left out when not given (never sent as null), required texts go as typed.

import { invoke } from './transport';
import type {
  BrandingValidation,
  BurnSummary,
  ChangelogEntry,
  Client,
  ConfigPublic,
  InvoicePdfExport,
  InvoiceRecord,
  RowData,
  SaveConfigValues,
  UiPrefs,
} from '../lib/types';
import { saveConfigKeys, uiPrefKeys } from '../lib/types';
import { pick } from '../lib/pick';

/** Copies the given keys whose value is defined; optional arguments never travel as null. */
function withOptional(
  required: Record<string, unknown>,
  optional: Record<string, unknown>,
): Record<string, unknown> {
  const args: Record<string, unknown> = { ...required };
  for (const [key, value] of Object.entries(optional)) {
    if (value !== undefined && value !== null) args[key] = value;
  }
  return args;
}

export const getConfig = () => invoke<ConfigPublic>('get_config', {});

export const saveConfig = (v: SaveConfigValues) => invoke<null>('save_config', pick(v, saveConfigKeys));

export const saveUiPrefs = (p: UiPrefs) => invoke<null>('save_ui_prefs', pick(p, uiPrefKeys));

export const setOnboardingCompleted = () => invoke<null>('set_onboarding_completed', {});

export const getClients = () => invoke<Client[]>('get_clients', {});

export const saveClient = (client: Client) => invoke<Client>('save_client', { client });

export const deleteClient = (clientId: string) => invoke<null>('delete_client', { clientId });

export const getWeekRows = (weekStart: string) => invoke<RowData[]>('get_week_rows', { weekStart });

export const saveWeekRows = (weekStart: string, rows: RowData[]) =>
  invoke<null>('save_week_rows', { weekStart, rows });

export const copyLastWeek = (weekStart: string) => invoke<RowData[]>('copy_last_week', { weekStart });

export const getBurnSummaries = (reference: string) =>
  invoke<BurnSummary[]>('get_burn_summaries', { reference });

/** Also brings the month's invoice records up to date in the core: every call may write. */
export const getMonthlyInvoices = (reference: string) =>
  invoke<InvoiceRecord[]>('get_monthly_invoices', { reference });

export const getInvoiceMonths = () => invoke<string[]>('get_invoice_months', {});

export const reassignInvoiceNumber = (clientId: string, month: string) =>
  invoke<InvoiceRecord>('reassign_invoice_number', { clientId, month });

export interface InvoiceStatusChange {
  clientId: string;
  month: string;
  status: string;
  amountPaid?: number;
  locked?: boolean;
  sentAt?: string;
}

export const updateInvoiceStatus = (c: InvoiceStatusChange) =>
  invoke<InvoiceRecord>(
    'update_invoice_status',
    withOptional(
      { clientId: c.clientId, month: c.month, status: c.status },
      { amountPaid: c.amountPaid, locked: c.locked, sentAt: c.sentAt },
    ),
  );

export const validateBrandingImage = (path: string) =>
  invoke<BrandingValidation>('validate_branding_image', { path });

export const exportPeriodCsv = (reference: string, exportFolder?: string) =>
  invoke<string>('export_period_csv', withOptional({ reference }, { exportFolder }));

export const exportInvoiceHtml = (
  clientId: string,
  month: string,
  exportFolder?: string,
  autoPrint?: boolean,
) =>
  invoke<string>(
    'export_invoice_html',
    withOptional({ clientId, month }, { exportFolder, autoPrint }),
  );

export const exportInvoicePdf = (clientId: string, month: string, exportFolder?: string) =>
  invoke<InvoicePdfExport>('export_invoice_pdf', withOptional({ clientId, month }, { exportFolder }));

export const openExportFile = (path: string) => invoke<null>('open_export_file', { path });

export const exportDataBackup = (exportFolder?: string) =>
  invoke<string>('export_data_backup', withOptional({}, { exportFolder }));

/** The core's text saying where the ledger it replaced is kept. */
export const restoreDataBackup = (backupPath: string) =>
  invoke<string | null>('restore_data_backup', { backupPath });

export const getChangelog = () => invoke<ChangelogEntry[]>('get_changelog', {});

/** Null when no newer version is offered, else the version and its download address. */
export const checkForUpdate = (currentVersion: string) =>
  invoke<[string, string] | null>('check_for_update', { currentVersion });
