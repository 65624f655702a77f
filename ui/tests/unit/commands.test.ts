import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import * as core from '../../src/ipc/commands';
import * as shell from '../../src/ipc/shell';
import { bridgeMissingText, errorText, invoke } from '../../src/ipc/transport';
import { FakeCore, makeInvoice } from '../support/fakeCore';

interface ContractCommand {
  name: string;
  args: { key: string; kind: string }[];
}

// The core's command index, shared with the core's dispatcher test.
const contract = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/commands.json'), 'utf8'),
) as { commands: ContractCommand[] };

const isOptional = (arg: { kind: string }) => arg.kind.endsWith('?');

/**
 * A stand-in for any argument a wrapper takes: a text, a number, or a record whose every field is
 * given (or, with `leaveOut`, whose fields of those names are not). Only the keys sent matter here.
 */
function anything(leaveOut: ReadonlySet<string> = new Set()): unknown {
  const self: unknown = new Proxy(function given() {}, {
    get: (_target, prop) => {
      if (typeof prop === 'symbol') return undefined;
      if (prop === 'toJSON' || prop === 'then') return undefined;
      return leaveOut.has(prop) ? undefined : self;
    },
    apply: () => self,
  });
  return self;
}

interface Sent {
  cmd: string;
  keys: string[];
}

/** Calls one exported wrapper and reports the command it sent and the keys of its arguments. */
async function sentBy(wrapper: (...args: unknown[]) => unknown, params: unknown[]): Promise<Sent[]> {
  const sent: Sent[] = [];
  window.__TALLYVANE__ = {
    invoke: (cmd, args) => {
      sent.push({ cmd, keys: Object.keys(args) });
      return Promise.resolve(null);
    },
    convertFileSrc: () => '',
  };
  try {
    await wrapper(...params);
  } catch {
    // Not a wrapper of one command; what it sent (nothing) tells.
  }
  return sent;
}

describe("command wrappers against the core's command index", () => {
  // Every exported function, called with stand-ins of any type.
  const wrappers = Object.entries(core as Record<string, unknown>).filter(
    (entry): entry is [string, (...args: unknown[]) => unknown] => typeof entry[1] === 'function',
  );

  it('send every command of the core from one wrapper, with every key in the order the core reads them', async () => {
    const byCommand = new Map<string, { wrapper: string; keys: string[] }[]>();
    for (const [name, wrapper] of wrappers) {
      const params = Array.from({ length: wrapper.length }, () => anything());
      for (const { cmd, keys } of await sentBy(wrapper, params)) {
        byCommand.set(cmd, [...(byCommand.get(cmd) ?? []), { wrapper: name, keys }]);
      }
    }
    expect([...byCommand.keys()].sort()).toEqual(contract.commands.map((c) => c.name).sort());
    for (const command of contract.commands) {
      const senders = byCommand.get(command.name) ?? [];
      expect(senders, command.name).toHaveLength(1);
      expect(senders[0]?.keys, command.name).toEqual(command.args.map((a) => a.key));
    }
  });

  it('leave out the optional keys that are not given', async () => {
    for (const [name, wrapper] of wrappers) {
      const everything = await sentBy(wrapper, Array.from({ length: wrapper.length }, () => anything()));
      const command = contract.commands.find((c) => c.name === everything[0]?.cmd);
      if (!command || !command.args.some(isOptional)) continue;
      // Optional parameters come after the required ones; a record leaves its optional fields out.
      const required = command.args.filter((a) => !isOptional(a));
      const optionalKeys = new Set(command.args.filter(isOptional).map((a) => a.key));
      const params = Array.from({ length: wrapper.length }, (_, i) =>
        i < required.length ? anything(optionalKeys) : undefined,
      );
      const sent = await sentBy(wrapper, params);
      expect(sent.map((s) => s.keys), name).toEqual([required.map((a) => a.key)]);
    }
  });
});

const values = {
  checkUpdates: true,
  consultantName: '  Ada  ',
  consultantLogoPath: '',
  exportFolder: '',
  updateSourceUrl: '',
  dateFormat: 'iso',
  weekStartDay: 0,
  currencyCode: 'EUR',
  currencySymbol: '€',
  consultantAddress: '',
  invoiceTerms: 'Net 14',
  taxLabel: 'VAT',
  taxRate: 19,
  paymentInstructions: '',
  invoiceNumberPrefix: 'INV',
  nextInvoiceNumber: 7,
};

describe('command wrappers', () => {
  it('build each argument object, leaving unset optional arguments out', async () => {
    const fake = new FakeCore({ invoices: [makeInvoice()] }).install();
    const cases: [() => Promise<unknown>, string, Record<string, unknown>][] = [
      [() => core.getWeekRows('2026-05-18'), 'get_week_rows', { weekStart: '2026-05-18' }],
      [() => core.getBurnSummaries('2026-05-01'), 'get_burn_summaries', { reference: '2026-05-01' }],
      [() => core.getInvoiceMonths(), 'get_invoice_months', {}],
      [
        () => core.updateInvoiceStatus({ clientId: 'c1', month: '2026-05-01', status: 'unpaid', locked: false }),
        'update_invoice_status',
        { clientId: 'c1', month: '2026-05-01', status: 'unpaid', locked: false },
      ],
      [
        () => core.updateInvoiceStatus({ clientId: 'c1', month: '2026-05-01', status: 'paid', amountPaid: 0, sentAt: '2026-05-20' }),
        'update_invoice_status',
        { clientId: 'c1', month: '2026-05-01', status: 'paid', amountPaid: 0, sentAt: '2026-05-20' },
      ],
      [() => core.exportPeriodCsv('2026-05-18'), 'export_period_csv', { reference: '2026-05-18' }],
      [() => core.exportPeriodCsv('2026-05-18', ''), 'export_period_csv', { reference: '2026-05-18', exportFolder: '' }],
      [() => core.exportInvoicePdf('c1', '2026-05-01', '/tmp'), 'export_invoice_pdf', { clientId: 'c1', month: '2026-05-01', exportFolder: '/tmp' }],
      [
        () => core.exportInvoiceHtml('c1', '2026-05-01', '', false),
        'export_invoice_html',
        { clientId: 'c1', month: '2026-05-01', exportFolder: '', autoPrint: false },
      ],
      [() => core.exportDataBackup(), 'export_data_backup', {}],
      [() => core.restoreDataBackup(' /b.json '), 'restore_data_backup', { backupPath: ' /b.json ' }],
      [() => core.saveConfig(values), 'save_config', values],
      [() => core.checkForUpdate('0.1.0'), 'check_for_update', { currentVersion: '0.1.0' }],
      [() => shell.openDialog({ directory: true }), 'plugin:dialog|open', { options: { multiple: false, directory: true } }],
      [
        () => shell.openDialog({ directory: false, filters: [{ name: 'Images', extensions: ['png'] }] }),
        'plugin:dialog|open',
        { options: { multiple: false, directory: false, filters: [{ name: 'Images', extensions: ['png'] }] } },
      ],
      [() => shell.revealItemInDir('/x/a.pdf'), 'plugin:opener|reveal_item_in_dir', { paths: ['/x/a.pdf'] }],
      [() => shell.openPath('/x/a.pdf'), 'plugin:opener|open_path', { path: '/x/a.pdf' }],
      [() => shell.openUrl('mailto:a@b.invalid'), 'plugin:opener|open_url', { url: 'mailto:a@b.invalid' }],
    ];
    for (const [call, cmd, args] of cases) {
      fake.calls.length = 0;
      await call();
      expect(fake.calls, cmd).toEqual([{ cmd, args }]);
    }
  });

  it('send texts as typed, untrimmed', async () => {
    const fake = new FakeCore().install();
    await core.saveConfig({ ...values });
    expect(fake.calls[0].args.consultantName).toBe('  Ada  ');
  });

  it('answer a cancelled file dialog with null', async () => {
    const fake = new FakeCore({ dialogAnswer: null }).install();
    expect(await shell.openDialog({ directory: true })).toBeNull();
    fake.data.dialogAnswer = '/home/ada/logo.png';
    expect(await shell.openDialog({ directory: false })).toBe('/home/ada/logo.png');
  });
});

describe('transport', () => {
  it('rejects with the error text unchanged, whatever the bridge threw', async () => {
    const cases: [unknown, string][] = [
      ['Invoice not found', 'Invoice not found'],
      [new Error('bridge closed'), 'bridge closed'],
      [{ code: 1 }, '{"code":1}'],
      [undefined, 'undefined'],
    ];
    for (const [thrown, want] of cases) {
      window.__TALLYVANE__ = { invoke: () => Promise.reject(thrown), convertFileSrc: () => '' };
      await expect(invoke('get_config')).rejects.toBe(want);
      expect(errorText(thrown)).toBe(want);
    }
  });

  it('rejects every command when the page runs without the window bridge', async () => {
    delete window.__TALLYVANE__;
    await expect(core.getConfig()).rejects.toBe(bridgeMissingText);
    expect(shell.assetUrl('/a.png')).toBe('');
  });

  it('turns a local path into the bridge address for previews', () => {
    new FakeCore().install();
    expect(shell.assetUrl('/data/branding/logo.png')).toBe('asset://localhost/%2Fdata%2Fbranding%2Flogo.png');
  });
});
