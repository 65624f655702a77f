// An in-memory stand-in for the core and the window shell, installed where the shell puts its
// bridge. It keeps clients, weeks, invoices and settings, logs every call, checks arguments as
// strictly as the real dispatcher (and refuses null, which the page must never send), and lets a
// test hold answers back or make a command fail.

import type {
  BurnSummary,
  ChangelogEntry,
  Client,
  ConfigPublic,
  InvoiceRecord,
  RowData,
} from '../../src/lib/types';
import { parseHours } from '../../src/lib/hours';

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

export interface HeldCall extends Call {
  /** Runs the command now and delivers its answer (or its failure). */
  release: () => Promise<void>;
  /** Rejects the call with this text instead of running it. */
  fail: (text: string) => Promise<void>;
}

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeCoreData {
  config: ConfigPublic;
  clients: Client[];
  weeks: Record<string, RowData[]>;
  invoices: InvoiceRecord[];
  /** Burn summaries by reference date; missing months give an empty list. */
  burn: Record<string, BurnSummary[]>;
  changelog: ChangelogEntry[];
  version: string;
  /** What "check_for_update" answers. */
  update: [string, string] | null;
  /** What "plugin:dialog|open" answers. */
  dialogAnswer: string | null;
  /** The characters "export_invoice_pdf" answers its fonts cannot draw. */
  pdfUndrawable: string[];
}

export function defaultConfig(overrides: Partial<ConfigPublic> = {}): ConfigPublic {
  return {
    checkUpdates: false,
    consultantName: 'Ada Consulting',
    consultantLogoPath: '',
    consultantLogoIconPath: '',
    consultantInvoiceLogoPath: '',
    exportFolder: '',
    updateSourceUrl: '',
    dateFormat: 'local',
    weekStartDay: 1,
    currencyCode: 'USD',
    currencySymbol: '$',
    consultantAddress: '',
    invoiceTerms: 'Net 30',
    taxLabel: 'Tax',
    taxRate: 0,
    paymentInstructions: '',
    invoiceNumberPrefix: 'INV',
    nextInvoiceNumber: 1,
    compactView: false,
    notesWrap: false,
    burnCompact: false,
    clientTabs: false,
    activeClientId: '',
    autoSave: true,
    onboardingCompleted: true,
    crashReportingEnabled: false,
    ...overrides,
  };
}

export function makeClient(overrides: Partial<Client> = {}): Client {
  return {
    id: 'c1',
    name: 'Acme',
    project: 'General',
    projects: [],
    invoiceTo: '',
    invoiceCc: '',
    invoiceBcc: '',
    billingContact: '',
    billingAddress: '',
    purchaseOrder: '',
    hourlyRate: 100,
    billingModel: 'hourly',
    retainerFee: 0,
    retainerHours: 0,
    rolloverHours: 0,
    warningPercent: 80,
    active: true,
    ...overrides,
  };
}

export function makeRow(overrides: Partial<RowData> = {}): RowData {
  return {
    clientId: 'c1',
    clientName: 'Acme',
    project: 'General',
    notes: '',
    days: ['', '', '', '', '', '', ''],
    ...overrides,
  };
}

export function makeInvoice(overrides: Partial<InvoiceRecord> = {}): InvoiceRecord {
  return {
    clientId: 'c1',
    clientName: 'Acme',
    month: '2026-05-01',
    usedHours: 10,
    hourlyRate: 100,
    billingModel: 'hourly',
    retainerFee: 0,
    includedHours: 0,
    overageHours: 0,
    amountDue: 1000,
    amountPaid: 0,
    status: 'unpaid',
    locked: false,
    sentAt: null,
    paidAt: null,
    updatedAt: '2026-05-20T10:00:00Z',
    invoiceNumber: 'INV-0001',
    exportCount: 0,
    lastExportedAt: null,
    ...overrides,
  };
}

/** Argument keys of every command: required ones, then optional ones. */
const signatures: Record<string, { required: string[]; optional?: string[] }> = {
  get_config: { required: [] },
  save_config: {
    required: [
      'checkUpdates', 'consultantName', 'consultantLogoPath', 'exportFolder', 'updateSourceUrl',
      'dateFormat', 'weekStartDay', 'currencyCode', 'currencySymbol', 'consultantAddress',
      'invoiceTerms', 'taxLabel', 'taxRate', 'paymentInstructions', 'invoiceNumberPrefix',
      'nextInvoiceNumber',
    ],
  },
  save_ui_prefs: {
    required: ['compactView', 'notesWrap', 'burnCompact', 'clientTabs', 'activeClientId', 'autoSave'],
  },
  set_onboarding_completed: { required: [] },
  get_clients: { required: [] },
  save_client: { required: ['client'] },
  delete_client: { required: ['clientId'] },
  get_week_rows: { required: ['weekStart'] },
  save_week_rows: { required: ['weekStart', 'rows'] },
  copy_last_week: { required: ['weekStart'] },
  get_burn_summaries: { required: ['reference'] },
  get_monthly_invoices: { required: ['reference'] },
  get_invoice_months: { required: [] },
  reassign_invoice_number: { required: ['clientId', 'month'] },
  update_invoice_status: {
    required: ['clientId', 'month', 'status'],
    optional: ['amountPaid', 'locked', 'sentAt'],
  },
  validate_branding_image: { required: ['path'] },
  export_period_csv: { required: ['reference'], optional: ['exportFolder'] },
  export_invoice_html: { required: ['clientId', 'month'], optional: ['exportFolder', 'autoPrint'] },
  export_invoice_pdf: { required: ['clientId', 'month'], optional: ['exportFolder'] },
  open_export_file: { required: ['path'] },
  export_data_backup: { required: [], optional: ['exportFolder'] },
  restore_data_backup: { required: ['backupPath'] },
  get_changelog: { required: [] },
  check_for_update: { required: ['currentVersion'] },
  'plugin:app|version': { required: [] },
  'plugin:dialog|open': { required: ['options'] },
  'plugin:opener|open_url': { required: ['url'] },
  'plugin:opener|reveal_item_in_dir': { required: ['paths'] },
  'plugin:opener|open_path': { required: ['path'] },
};

/** The argument error the real dispatcher gives, or a refusal of a null the page must not send. */
function argumentError(cmd: string, args: Record<string, unknown>): string | null {
  const sig = signatures[cmd];
  if (!sig) return null;
  for (const key of sig.required) {
    if (!(key in args) || args[key] === undefined) {
      return `invalid args \`${key}\` for command \`${cmd}\`: command ${cmd} missing required key ${key}`;
    }
    if (args[key] === null) return `invalid args \`${key}\` for command \`${cmd}\`: null sent`;
  }
  for (const key of sig.optional ?? []) {
    if (key in args && args[key] === null) {
      return `the page sent null for the optional argument ${key} of ${cmd}`;
    }
  }
  return null;
}

const clone = <T>(value: T): T => (value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T));

const isKeptRow = (row: RowData) => row.clientId !== '' || row.clientName.trim() !== '';

function addDaysUtc(key: string, n: number): string {
  const [y, m, d] = key.split('-').map(Number);
  const t = new Date(Date.UTC(y, m - 1, d + n));
  return t.toISOString().slice(0, 10);
}

export class FakeCore {
  data: FakeCoreData;
  readonly calls: Call[] = [];
  private failures = new Map<string, string>();
  private held = new Set<string>();
  private heldCalls: HeldCall[] = [];
  private overrides = new Map<string, Handler>();
  private handlers: Record<string, Handler>;

  constructor(data: Partial<FakeCoreData> = {}) {
    this.data = {
      config: defaultConfig(),
      clients: [],
      weeks: {},
      invoices: [],
      burn: {},
      changelog: [{ version: '0.1.0', date: '2026-05-01', summary: 'First release.' }],
      version: '0.1.0',
      update: null,
      dialogAnswer: null,
      pdfUndrawable: [],
      ...data,
    };
    this.handlers = this.makeHandlers();
  }

  /** Puts this fake where the window shell puts its bridge. */
  install(): this {
    window.__TALLYVANE__ = {
      invoke: (cmd, args) => this.invoke(cmd, args),
      convertFileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
    };
    return this;
  }

  /** Every later call of the command rejects with this text (until `succeed`). */
  fail(cmd: string, text: string): this {
    this.failures.set(cmd, text);
    return this;
  }

  succeed(cmd: string): this {
    this.failures.delete(cmd);
    return this;
  }

  /** Later calls of the command wait until the test releases them (see `pending`). */
  hold(cmd: string): this {
    this.held.add(cmd);
    return this;
  }

  /** The held calls of a command not yet released, oldest first. */
  pending(cmd: string): HeldCall[] {
    return this.heldCalls.filter((c) => c.cmd === cmd);
  }

  /** Replaces one command's behaviour. */
  on(cmd: string, handler: Handler): this {
    this.overrides.set(cmd, handler);
    return this;
  }

  callsOf(cmd: string): Record<string, unknown>[] {
    return this.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  }

  commandNames(): string[] {
    return this.calls.map((c) => c.cmd);
  }

  invoke(cmd: string, rawArgs: Record<string, unknown>): Promise<unknown> {
    const args = clone(rawArgs ?? {});
    this.calls.push({ cmd, args });
    const run = () => this.run(cmd, args);
    if (!this.held.has(cmd)) return Promise.resolve().then(run);
    return new Promise((resolve, reject) => {
      const entry: HeldCall = {
        cmd,
        args,
        release: async () => {
          this.heldCalls = this.heldCalls.filter((c) => c !== entry);
          try {
            resolve(run());
          } catch (e) {
            reject(e);
          }
          await settle();
        },
        fail: async (text) => {
          this.heldCalls = this.heldCalls.filter((c) => c !== entry);
          reject(text);
          await settle();
        },
      };
      this.heldCalls.push(entry);
    });
  }

  private run(cmd: string, args: Record<string, unknown>): unknown {
    const failure = this.failures.get(cmd);
    if (failure !== undefined) throw failure;
    const error = argumentError(cmd, args);
    if (error) throw error;
    const handler = this.overrides.get(cmd) ?? this.handlers[cmd];
    if (!handler) throw `Command ${cmd} not found`;
    return clone(handler(args));
  }

  private makeHandlers(): Record<string, Handler> {
    const d = () => this.data;
    const findInvoice = (clientId: unknown, month: unknown) => {
      const inv = d().invoices.find((i) => i.clientId === clientId && i.month === month);
      if (!inv) throw 'Invoice not found';
      return inv;
    };
    return {
      get_config: () => d().config,
      save_config: (a) => {
        const { ...values } = a;
        d().config = { ...d().config, ...(values as Partial<ConfigPublic>) };
        return null;
      },
      save_ui_prefs: (a) => {
        d().config = {
          ...d().config,
          ...(a as Partial<ConfigPublic>),
          activeClientId: String(a.activeClientId).trim(),
        };
        return null;
      },
      set_onboarding_completed: () => {
        d().config.onboardingCompleted = true;
        return null;
      },
      get_clients: () => d().clients,
      save_client: (a) => {
        const client = { ...(a.client as Client) };
        if (client.id.trim() === '') client.id = `client-${d().clients.length + 1}`;
        d().clients = [...d().clients.filter((c) => c.id !== client.id), client];
        return client;
      },
      delete_client: (a) => {
        const used = Object.values(d().weeks).some((rows) => rows.some((r) => r.clientId === a.clientId));
        if (used) throw 'Cannot delete: it has archived rows. Deactivate instead.';
        d().clients = d().clients.filter((c) => c.id !== a.clientId);
        return null;
      },
      get_week_rows: (a) => d().weeks[a.weekStart as string] ?? [],
      save_week_rows: (a) => {
        d().weeks[a.weekStart as string] = (a.rows as RowData[]).filter(isKeptRow).map((r) => ({
          ...r,
          clientName: r.clientName.trim(),
          project: r.project.trim(),
          notes: r.notes.trim(),
        }));
        return null;
      },
      copy_last_week: (a) => {
        const key = a.weekStart as string;
        if (!/^\d{4}-\d{2}-\d{2}$/.test(key)) throw `input contains invalid characters`;
        const current = d().weeks[key] ?? [];
        const identity = (r: RowData) => `${r.clientId}:${r.clientName}:${r.project}`;
        const have = new Set(current.map(identity));
        const copied = (d().weeks[addDaysUtc(key, -7)] ?? [])
          .filter((r) => !have.has(identity(r)))
          .map((r) => makeRow({ clientId: r.clientId, clientName: r.clientName, project: r.project }));
        d().weeks[key] = [...current, ...copied];
        return d().weeks[key];
      },
      get_burn_summaries: (a) => d().burn[a.reference as string] ?? [],
      get_monthly_invoices: (a) => {
        const ref = a.reference as string;
        if (!/^\d{4}-\d{2}-\d{2}$/.test(ref)) throw 'Invalid reference date';
        const month = `${ref.slice(0, 7)}-01`;
        return d().invoices.filter((i) => i.month === month);
      },
      // As the core: the records' months and the month of the first day with hours.
      get_invoice_months: () => {
        const months = d().invoices.map((i) => i.month);
        const days = Object.entries(d().weeks).flatMap(([key, rows]) =>
          /^\d{4}-\d{2}-\d{2}$/.test(key)
            ? rows.flatMap((r) => r.days.flatMap((t, i) => (parseHours(t) > 0 ? [addDaysUtc(key, i)] : [])))
            : [],
        );
        if (days.length > 0) months.push(`${days.sort()[0].slice(0, 7)}-01`);
        return [...new Set(months)].sort();
      },
      reassign_invoice_number: (a) => {
        const inv = findInvoice(a.clientId, a.month);
        inv.invoiceNumber = `${d().config.invoiceNumberPrefix}-${String(d().config.nextInvoiceNumber).padStart(4, '0')}`;
        d().config.nextInvoiceNumber += 1;
        return inv;
      },
      update_invoice_status: (a) => {
        const inv = findInvoice(a.clientId, a.month);
        inv.status = a.status as string;
        if (a.locked !== undefined) inv.locked = a.locked as boolean;
        if (a.sentAt !== undefined) inv.sentAt = (a.sentAt as string).trim() === '' ? null : (a.sentAt as string);
        if (a.amountPaid !== undefined) inv.amountPaid = Math.max(0, a.amountPaid as number);
        inv.paidAt = inv.status === 'paid' ? '2026-05-20T10:00:00Z' : null;
        return inv;
      },
      validate_branding_image: (a) => {
        if (a.path === '') throw 'Selected logo file does not exist';
        return {
          ok: true, errors: [], warnings: [], width: 1024, height: 1024, format: 'png',
          iconPath: '/data/branding/consultant-icon.png',
          invoiceLogoPath: '/data/branding/consultant-invoice-logo.png',
        };
      },
      export_period_csv: (a) => {
        const ref = a.reference as string;
        return `${folderOf(a.exportFolder)}/tallyvane-${ref.slice(0, 7)}-01.csv`;
      },
      export_invoice_html: (a) => {
        const inv = findInvoice(a.clientId, a.month);
        inv.exportCount += 1;
        return `${folderOf(a.exportFolder)}/tallyvane-invoice-${String(a.clientId)}${a.autoPrint ? '-print' : ''}.html`;
      },
      export_invoice_pdf: (a) => {
        const inv = findInvoice(a.clientId, a.month);
        inv.exportCount += 1;
        return { path: `${folderOf(a.exportFolder)}/tallyvane-invoice-${String(a.clientId)}.pdf`, undrawableCharacters: d().pdfUndrawable };
      },
      open_export_file: () => null,
      export_data_backup: (a) => `${folderOf(a.exportFolder)}/tallyvane-backup-20260520-100000.json`,
      restore_data_backup: (a) => {
        if ((a.backupPath as string).trim() === '') throw 'Choose a backup file to restore';
        return 'Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20260520-100000.';
      },
      get_changelog: () => d().changelog,
      check_for_update: () => d().update,
      'plugin:app|version': () => d().version,
      'plugin:dialog|open': () => d().dialogAnswer,
      'plugin:opener|open_url': () => null,
      'plugin:opener|reveal_item_in_dir': () => null,
      'plugin:opener|open_path': () => null,
    };
  }
}

function folderOf(folder: unknown): string {
  return typeof folder === 'string' && folder.trim() !== '' ? folder.trim() : '/home/user/Downloads';
}

/** Lets every promise chain that an answer started run to its end. */
export async function settle(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}
