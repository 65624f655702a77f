// The records the page exchanges with the core, with the JSON keys (and key order) the core uses.

export interface Client {
  id: string;
  name: string;
  project: string;
  projects: string[];
  invoiceTo: string;
  invoiceCc: string;
  invoiceBcc: string;
  billingContact: string;
  billingAddress: string;
  purchaseOrder: string;
  hourlyRate: number;
  /** A `BillingModel`, or an older spelling the core still reads (`billingModelOf` reads both). */
  billingModel: string;
  retainerFee: number;
  retainerHours: number;
  rolloverHours: number;
  warningPercent: number;
  active: boolean;
}

export type BillingModel = 'hourly' | 'retainerFlat' | 'retainerPlusOverage';

/** One row of a week. Every row the page builds keeps exactly this key order. */
export interface RowData {
  clientId: string;
  clientName: string;
  project: string;
  notes: string;
  /** Seven hours texts, the first for the week key's date. */
  days: string[];
}

export interface InvoiceRecord {
  clientId: string;
  clientName: string;
  month: string;
  usedHours: number;
  hourlyRate: number;
  billingModel: string;
  retainerFee: number;
  includedHours: number;
  overageHours: number;
  amountDue: number;
  amountPaid: number;
  status: string;
  locked: boolean;
  sentAt: string | null;
  paidAt: string | null;
  updatedAt: string;
  invoiceNumber: string;
  exportCount: number;
  lastExportedAt: string | null;
}

export interface BurnSummary {
  clientId: string;
  clientName: string;
  project: string;
  periodStart: string;
  periodEnd: string;
  daysRemaining: number;
  includedHours: number;
  usedHours: number;
  remainingHours: number;
  overageHours: number;
  overageAmount: number;
  burnPercent: number;
  expectedBurnPercent: number;
  paceDeltaPercent: number;
  /** "ahead", "behind" or "onTrack"; another text counts as on track. */
  paceStatus: string;
  /** "over", "atRisk" or "healthy". */
  status: string;
}

export type DateFormat = 'us' | 'europe' | 'iso' | 'local';

/** The settings as "get_config" sends them. */
export interface ConfigPublic {
  checkUpdates: boolean;
  consultantName: string;
  consultantLogoPath: string;
  consultantLogoIconPath: string;
  consultantInvoiceLogoPath: string;
  exportFolder: string;
  updateSourceUrl: string;
  /** A `DateFormat`; `normalizeDateFormat` reads another text as "local". */
  dateFormat: string;
  weekStartDay: number;
  currencyCode: string;
  currencySymbol: string;
  consultantAddress: string;
  invoiceTerms: string;
  taxLabel: string;
  taxRate: number;
  paymentInstructions: string;
  invoiceNumberPrefix: string;
  nextInvoiceNumber: number;
  compactView: boolean;
  notesWrap: boolean;
  burnCompact: boolean;
  clientTabs: boolean;
  activeClientId: string;
  autoSave: boolean;
  onboardingCompleted: boolean;
  crashReportingEnabled: boolean;
}

/** The sixteen keys "save_config" takes, in the order the command reads them. */
export const saveConfigKeys = [
  'checkUpdates',
  'consultantName',
  'consultantLogoPath',
  'exportFolder',
  'updateSourceUrl',
  'dateFormat',
  'weekStartDay',
  'currencyCode',
  'currencySymbol',
  'consultantAddress',
  'invoiceTerms',
  'taxLabel',
  'taxRate',
  'paymentInstructions',
  'invoiceNumberPrefix',
  'nextInvoiceNumber',
] as const satisfies readonly (keyof ConfigPublic)[];

/** The sixteen values "save_config" takes. */
export type SaveConfigValues = Pick<ConfigPublic, (typeof saveConfigKeys)[number]>;

/** The six interface preferences stored in the settings, in the order "save_ui_prefs" reads them. */
export const uiPrefKeys = [
  'compactView',
  'notesWrap',
  'burnCompact',
  'clientTabs',
  'activeClientId',
  'autoSave',
] as const satisfies readonly (keyof ConfigPublic)[];

export type UiPrefs = Pick<ConfigPublic, (typeof uiPrefKeys)[number]>;

export interface BrandingValidation {
  ok: boolean;
  errors: string[];
  warnings: string[];
  width: number;
  height: number;
  format: string;
  iconPath: string;
  invoiceLogoPath: string;
}

/** The answer of a PDF export: the file, and the characters of the invoice its fonts cannot draw. */
export interface InvoicePdfExport {
  path: string;
  undrawableCharacters: string[];
}

export interface ChangelogEntry {
  version: string;
  date: string;
  summary: string;
}

export type StatusColor = 'gray' | 'green' | 'yellow' | 'red';
