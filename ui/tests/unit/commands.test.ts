import { describe, expect, it } from 'vitest';
import * as core from '../../src/ipc/commands';
import * as shell from '../../src/ipc/shell';
import { bridgeMissingText, errorText, invoke } from '../../src/ipc/transport';
import { FakeCore, makeInvoice } from '../support/fakeCore';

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

  it('send the settings keys in the order the command reads them, texts untrimmed', async () => {
    const fake = new FakeCore().install();
    await core.saveConfig({ ...values });
    expect(Object.keys(fake.calls[0].args)).toEqual(Object.keys(values));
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
