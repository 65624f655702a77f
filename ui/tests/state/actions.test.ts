import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppState, type AppState } from '../../src/state/appState';
import { earliestBillingMonth, paidChange, paymentChange } from '../../src/state/billing';
import type { InvoiceRecord, RowData, SaveConfigValues } from '../../src/lib/types';
import { defaultConfig, FakeCore, type FakeCoreData, makeClient, makeInvoice, makeRow, settle } from '../support/fakeCore';

// Wednesday 20 May 2026, 09:00 local time.
const today = new Date(2026, 4, 20, 9, 0);
const A = '2026-05-18';
const originalTz = process.env.TZ;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(today);
});

afterEach(() => {
  vi.useRealTimers();
  process.env.TZ = originalTz;
});

async function start(data: Partial<FakeCoreData> = {}): Promise<{ fake: FakeCore; app: AppState }> {
  const fake = new FakeCore({
    clients: [makeClient()],
    weeks: { [A]: [makeRow({ days: ['1', '', '', '', '', '', ''] })] },
    invoices: [makeInvoice()],
    ...data,
  }).install();
  const app = createAppState();
  await app.actions.init();
  fake.calls.splice(0);
  return { fake, app };
}

const status = (app: AppState) => [app.get().status, app.get().statusColor];

/** Answers held calls of the command, oldest first, until `done` settles. */
async function releaseHeld(fake: FakeCore, cmd: string, done: Promise<unknown>): Promise<void> {
  let finished = false;
  void done.then(
    () => (finished = true),
    () => (finished = true),
  );
  for (let i = 0; i < 50 && !finished; i++) {
    await settle();
    const [oldest] = fake.pending(cmd);
    if (oldest) await oldest.release();
  }
  await done;
}

describe('invoice changes', () => {
  it('builds the payment and paid changes with only the keys that apply', () => {
    const inv = (o: Partial<InvoiceRecord> = {}) => makeInvoice({ amountDue: 1200, ...o });
    const cases: { name: string; got: object; want: object }[] = [
      {
        name: 'payment above due',
        got: paymentChange(inv(), '5000', '2026-05-19'),
        want: { status: 'paid', amountPaid: 1200, locked: true, sentAt: '2026-05-19' },
      },
      { name: 'negative payment', got: paymentChange(inv(), '-5'), want: { status: 'unpaid', amountPaid: 0 } },
      { name: 'empty payment', got: paymentChange(inv(), ''), want: { status: 'unpaid', amountPaid: 0 } },
      { name: 'not a number', got: paymentChange(inv(), 'abc'), want: { status: 'unpaid', amountPaid: 0 } },
      { name: 'part payment', got: paymentChange(inv(), 300.5), want: { status: 'unpaid', amountPaid: 300.5 } },
      {
        name: 'nothing due',
        got: paymentChange(inv({ amountDue: 0 }), 10, 'someday'),
        want: { status: 'paid', amountPaid: 0, locked: true, sentAt: '2026-05-20' },
      },
      {
        name: 'paid with a sent date kept',
        got: paymentChange(inv({ sentAt: '2026-05-01' }), 1200),
        want: { status: 'paid', amountPaid: 1200, locked: true },
      },
      {
        name: 'mark paid, sent date kept',
        got: paidChange(inv({ sentAt: '2026-05-01' }), true, '2026-05-19'),
        want: { status: 'paid', amountPaid: 1200, locked: true },
      },
      {
        name: 'mark paid, day key sent as given',
        got: paidChange(inv(), true, '2026-05-19'),
        want: { status: 'paid', amountPaid: 1200, locked: true, sentAt: '2026-05-19' },
      },
      {
        name: 'mark paid without a day',
        got: paidChange(inv(), true),
        want: { status: 'paid', amountPaid: 1200, locked: true, sentAt: '2026-05-20' },
      },
      { name: 'mark unpaid', got: paidChange(inv({ locked: true }), false), want: { status: 'unpaid', amountPaid: 0, locked: false } },
    ];
    for (const c of cases) {
      expect(c.got, c.name).toEqual({ clientId: 'c1', month: '2026-05-01', ...c.want });
    }
  });

  it('stores every sent date as the day it names, whichever action sets it and whatever the zone', async () => {
    // 00:30 on 21 May in Auckland is still 20 May in UTC: the day is the user's.
    process.env.TZ = 'Pacific/Auckland';
    vi.setSystemTime(new Date(2026, 4, 21, 0, 30));
    const { fake, app } = await start({
      invoices: [
        makeInvoice({ clientId: 'c1', amountDue: 500 }),
        makeInvoice({ clientId: 'c2', clientName: 'Beta', sentAt: '2026-05-04T23:00:00.000Z' }),
        makeInvoice({ clientId: 'c3', clientName: 'Corvid' }),
      ],
    });
    await app.actions.updateInvoicePayment('c1', 500);
    await app.actions.markInvoiceSent('c2');
    await app.actions.toggleInvoicePaid('c3', true);
    expect(fake.callsOf('update_invoice_status').map((c) => c.sentAt)).toEqual(['2026-05-21', '2026-05-05', '2026-05-21']);
  });

  it('sends the change, refreshes the month, then shows the result; a failure is red and rejects', async () => {
    const { fake, app } = await start();
    await app.actions.markInvoiceSent('c1', '2026-05-19');
    expect(fake.callsOf('update_invoice_status')).toEqual([
      { clientId: 'c1', month: '2026-05-01', status: 'unpaid', locked: true, sentAt: '2026-05-19' },
    ]);
    expect(fake.commandNames().slice(1).sort()).toEqual(['get_invoice_months', 'get_monthly_invoices']);
    expect(status(app)).toEqual(['Marked Acme sent and locked', 'green']);
    expect(app.get().invoices[0]).toMatchObject({ locked: true, sentAt: '2026-05-19' });

    await app.actions.unlockInvoice('c1');
    expect(status(app)).toEqual(['Unlocked Acme invoice', 'yellow']);
    await app.actions.toggleInvoicePaid('c1', true, '2026-05-20');
    expect(status(app)).toEqual(['Marked Acme paid', 'green']);
    expect(fake.callsOf('update_invoice_status')[2]).not.toHaveProperty('sentAt');

    fake.fail('update_invoice_status', 'Invoice not found');
    await expect(app.actions.updateInvoicePayment('c1', '10', '')).rejects.toBe('Invoice not found');
    expect(status(app)).toEqual(['Payment failed: Invoice not found', 'red']);
    expect(app.get().invoices[0].status).toBe('paid');

    fake.calls.splice(0);
    await app.actions.toggleInvoicePaid('nobody', true, '');
    expect(fake.calls).toEqual([]);
  });

  it('changes the number, reads the settings again and replaces the one record', async () => {
    const { fake, app } = await start({ config: defaultConfig({ nextInvoiceNumber: 7 }) });
    await app.actions.reassignInvoiceNumber('c1', '2026-05-01');
    expect(fake.commandNames()).toEqual(['reassign_invoice_number', 'get_config']);
    expect(app.get().invoices[0].invoiceNumber).toBe('INV-0007');
    expect(app.get().config?.nextInvoiceNumber).toBe(8);
    expect(status(app)).toEqual(['Invoice number changed to INV-0007.', 'green']);
  });
});

describe('billing months', () => {
  it('goes back to a year before this month without invoices or hours, then says there is nothing earlier', async () => {
    const { fake, app } = await start({ invoices: [], weeks: {} });
    expect(earliestBillingMonth([])).toBe('2025-05-01');
    expect(earliestBillingMonth(['2026-03-01', '2025-11-01'])).toBe('2025-11-01');
    for (let i = 0; i < 12; i++) app.actions.prevBillingMonth();
    expect(app.get().billingReference).toBe('2025-05-01');
    await settle();
    fake.calls.splice(0);
    app.actions.prevBillingMonth();
    expect(status(app)).toEqual(['No earlier billing months.', 'gray']);
    expect(fake.calls).toEqual([]);

    app.actions.homeBillingMonth();
    app.actions.nextBillingMonth();
    await settle();
    expect(app.get().billingReference).toBe('2026-06-01');
    expect(fake.callsOf('get_monthly_invoices').at(-1)).toEqual({ reference: '2026-06-01' });
  });

  it('flips a card from its default', async () => {
    const { app } = await start();
    app.actions.toggleBillingRowCollapsed('c1-2026-05-01', true);
    app.actions.toggleBillingRowCollapsed('c2-2026-05-01', false);
    expect(app.get().billingCollapsedRows).toEqual({ 'c1-2026-05-01': false, 'c2-2026-05-01': true });
  });
});

describe('exports', () => {
  it('asks for a destination without a folder or for a locked invoice, else writes at once', async () => {
    const cases = [
      { folder: '', locked: false, title: 'Create invoice PDF', text: 'Confirm invoice export to your default Downloads/Documents folder' },
      { folder: '/x', locked: true, title: 'Re-export locked invoice', text: 'Confirm re-export of locked invoice.' },
      { folder: ' /x ', locked: false, title: null, text: 'PDF invoice generated for Acme May 2026.' },
    ];
    for (const c of cases) {
      const { fake, app } = await start({
        config: defaultConfig({ exportFolder: c.folder }),
        invoices: [makeInvoice({ locked: c.locked })],
      });
      await app.actions.exportInvoicePdf('c1', '2026-05-01');
      expect(app.get().pendingExport?.title ?? null, c.text).toBe(c.title);
      expect(app.get().status, c.text).toBe(c.text);
      expect(fake.callsOf('export_invoice_pdf'), c.text).toEqual(
        c.title ? [] : [{ clientId: 'c1', month: '2026-05-01', exportFolder: '/x' }],
      );
    }
  });

  it('saves the week first, writes the invoice and opens the finished-export dialog without revealing it', async () => {
    const { fake, app } = await start({
      config: defaultConfig({ exportFolder: '/out', consultantName: '東京' }),
      pdfUndrawable: ['東', '京'],
    });
    app.actions.updateDay(0, 0, '2');
    await app.actions.exportInvoicePdf('c1', '2026-05-01');
    const names = fake.commandNames();
    expect(names.indexOf('save_week_rows')).toBeLessThan(names.indexOf('export_invoice_pdf'));
    expect(names).not.toContain('plugin:opener|reveal_item_in_dir');
    expect(app.get().completedExport).toMatchObject({
      format: 'PDF',
      path: '/out/tallyvane-invoice-c1.pdf',
      title: 'PDF invoice generated',
      message: 'Acme invoice for May 2026 was created.',
      warning: expect.stringMatching(/simplified .*: 東 京$/),
    });
    expect([app.get().invoiceExportInProgress, app.get().invoices[0].exportCount]).toEqual(['', 1]);

    fake.fail('open_export_file', 'no app');
    await app.actions.openCompletedExport();
    expect(status(app)).toEqual(['Open file failed: no app', 'red']);
    await app.actions.revealCompletedExport();
    expect(status(app)).toEqual(['Shown in folder.', 'green']);
    app.actions.dismissCompletedExport();
    expect(app.get().completedExport).toBeNull();
  });

  it('warns of what the core could not draw in the PDF, and of nothing it could, nor in HTML', async () => {
    const { app } = await start({ config: defaultConfig({ exportFolder: '/out', consultantName: 'Ωμέγα → Ltd…' }) });
    await app.actions.exportInvoicePdf('c1', '2026-05-01');
    expect(app.get().completedExport?.format).toBe('PDF');
    expect(app.get().completedExport?.warning).toBeUndefined();
    const html = await start({ config: defaultConfig({ exportFolder: '/out' }), pdfUndrawable: ['東'] });
    await html.app.actions.exportInvoiceHtml('c1', '2026-05-01');
    expect(html.app.get().completedExport?.format).toBe('HTML');
    expect(html.app.get().completedExport?.warning).toBeUndefined();
  });

  it('confirms a destination: CSV of the displayed week month, shown in its folder; a request without a month sends nothing', async () => {
    const { fake, app } = await start();
    await app.actions.exportCsv();
    expect(status(app)).toEqual(['Confirm CSV export to your default Downloads/Documents folder', 'yellow']);
    app.actions.setPendingExportDestination('  /picked  ');
    fake.fail('plugin:opener|reveal_item_in_dir', 'no file manager');
    await app.actions.confirmPendingExport();
    expect(fake.callsOf('export_period_csv')).toEqual([{ reference: A, exportFolder: '/picked' }]);
    expect(fake.callsOf('plugin:opener|open_path')).toEqual([{ path: '/picked/tallyvane-2026-05-01.csv' }]);
    expect(status(app)).toEqual(['CSV exported to /picked/tallyvane-2026-05-01.csv', 'green']);
    expect(app.get().pendingExport).toBeNull();

    // Neither shown nor opened, the written file is still reported as written.
    fake.fail('plugin:opener|open_path', 'no viewer');
    await app.actions.exportCsv();
    await app.actions.confirmPendingExport();
    expect(status(app)).toEqual(['CSV exported to /home/user/Downloads/tallyvane-2026-05-01.csv', 'green']);

    app.set({ pendingExport: { type: 'invoice', title: 'Create invoice HTML', destination: '', clientId: 'c1' } });
    fake.calls.splice(0);
    await app.actions.confirmPendingExport();
    expect(status(app)).toEqual(['Invoice export failed: missing invoice details', 'red']);
    expect(fake.calls).toEqual([]);

    await app.actions.exportInvoiceHtml('c1', '2026-05-01');
    app.actions.cancelPendingExport();
    expect(status(app)).toEqual(['Invoice export cancelled', 'yellow']);
  });

  it('writes the CSV of the month shown: the billing month on Billing, the week of the grid on Work', async () => {
    // The week shown is in May; the billing view is moved back to March.
    const cases = [
      { tab: 'billing', folder: '/out', want: '2026-03-01' },
      { tab: 'billing', folder: '', want: '2026-03-01' },
      { tab: 'work', folder: '/out', want: A },
      { tab: 'work', folder: '', want: A },
    ] as const;
    for (const c of cases) {
      const { fake, app } = await start({ config: defaultConfig({ exportFolder: c.folder }) });
      app.set({ billingReference: '2026-03-01' });
      app.actions.setActiveTab(c.tab);
      await app.actions.exportCsv();
      const at = `${c.tab} ${c.folder}`;
      if (c.folder === '') {
        expect(app.get().pendingExport, at).toMatchObject({ type: 'csv', month: c.want });
        // The answer writes the month the question named, whatever is shown by then.
        app.actions.setActiveTab(c.tab === 'work' ? 'billing' : 'work');
        await app.actions.confirmPendingExport();
      }
      expect(fake.callsOf('export_period_csv'), at).toEqual([{ reference: c.want, exportFolder: c.folder }]);
    }
  });

  it('writes a backup to the given folder, else the export folder, and rejects after the red text', async () => {
    const { fake, app } = await start({ config: defaultConfig({ exportFolder: ' /out ' }) });
    app.actions.updateDay(0, 0, '2');
    await app.actions.exportDataBackup();
    await app.actions.exportDataBackup('  /usb ');
    expect(fake.callsOf('export_data_backup')).toEqual([{ exportFolder: '/out' }, { exportFolder: '/usb' }]);
    // The backup holds what the core stored: unsaved rows are not saved for it.
    expect(fake.callsOf('save_week_rows')).toEqual([]);
    expect(status(app)).toEqual(['Backup exported to /usb/tallyvane-backup-20260520-100000.json', 'green']);

    fake.fail('plugin:opener|reveal_item_in_dir', 'no file manager');
    fake.fail('plugin:opener|open_path', 'no viewer');
    await app.actions.exportDataBackup('/usb');
    expect(status(app)).toEqual(['Backup exported to /usb/tallyvane-backup-20260520-100000.json', 'green']);

    fake.fail('export_data_backup', 'disk full');
    await expect(app.actions.exportDataBackup()).rejects.toBe('disk full');
    expect(status(app)).toEqual(['Backup export failed: disk full', 'red']);
  });
});

const settings = (o: Partial<SaveConfigValues> = {}): SaveConfigValues => ({
  checkUpdates: false,
  consultantName: 'Ada Consulting',
  consultantLogoPath: '',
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
  ...o,
});

describe('changes that read the week again', () => {
  it('save the unsaved rows first, and send nothing more when that save fails', async () => {
    const cases: { name: string; run: (app: AppState) => Promise<unknown>; cmd: string }[] = [
      { name: 'settings', run: (app) => app.actions.saveConfig(settings({ weekStartDay: 0 })), cmd: 'save_config' },
      { name: 'restore', run: (app) => app.actions.restoreDataBackup('/b.json'), cmd: 'restore_data_backup' },
      { name: 'delete', run: (app) => app.actions.deleteClient('c9'), cmd: 'delete_client' },
    ];
    for (const c of cases) {
      const { fake, app } = await start({ clients: [makeClient(), makeClient({ id: 'c9', name: 'Zed' })] });
      app.actions.setAutoSave(false);
      app.actions.updateDay(0, 0, '2');
      fake.fail('save_week_rows', 'disk full');
      await expect(c.run(app), c.name).rejects.toBe("The week's unsaved hours could not be saved: disk full");
      expect(status(app), c.name).toEqual(['Save before export failed: disk full', 'red']);
      expect(fake.callsOf(c.cmd), c.name).toEqual([]);

      fake.succeed('save_week_rows');
      app.actions.setAutoSave(true);
      await settle();
      app.actions.updateDay(0, 0, '3'); // its autosave timer is still pending
      await c.run(app);
      await vi.advanceTimersByTimeAsync(1000);
      const names = fake.commandNames().filter((n) => n === 'save_week_rows' || n === c.cmd);
      expect(names.slice(-2), c.name).toEqual(['save_week_rows', c.cmd]);
      expect((fake.callsOf('save_week_rows').at(-1)!.rows as RowData[])[0].days[0], c.name).toBe('3');
    }
  });

  it('settings save keeps the grid on the week shown, the week of its days under a new first day', async () => {
    const { fake, app } = await start();
    const cases = [
      // An earlier week stays; a new first day moves it to the week holding most of its days.
      { shown: '2026-04-06', startDay: 1, want: '2026-04-06' },
      { shown: '2026-04-06', startDay: 0, want: '2026-04-05' },
      // The week holding today stays the week holding today.
      { shown: A, startDay: 0, want: '2026-05-17' },
    ];
    for (const c of cases) {
      fake.data.config = defaultConfig({ weekStartDay: 1 });
      app.set({ weekStart: c.shown });
      await app.actions.loadWeek();
      app.set({ showSettings: true });
      await app.actions.saveConfig(settings({ weekStartDay: c.startDay }));
      const at = `${c.shown} start ${c.startDay}`;
      expect([app.get().weekStart, app.get().rowsWeek, app.get().showSettings], at).toEqual([c.want, c.want, false]);
      expect(fake.callsOf('get_week_rows').at(-1), at).toEqual({ weekStart: c.want });
    }

    // The save before an update check leaves the dialog open, and still moves the grid.
    app.set({ showSettings: true });
    await app.actions.saveConfig(settings({ weekStartDay: 1 }), { keepOpen: true });
    expect([app.get().showSettings, app.get().weekStart, fake.callsOf('save_config').length]).toEqual([true, A, 4]);

    fake.fail('save_config', 'Selected logo file does not exist');
    await expect(app.actions.saveConfig(settings())).rejects.toBe('Selected logo file does not exist');
  });

  it('restores a backup: settings, clients and preferences read again, then the week', async () => {
    const { fake, app } = await start();
    fake.data.config = defaultConfig({ notesWrap: true, weekStartDay: 0 });
    fake.data.clients = [makeClient({ id: 'r1', name: 'Restored' })];
    fake.data.weeks = { '2026-05-17': [makeRow({ clientId: 'r1', clientName: 'Restored' })] };
    await app.actions.restoreDataBackup('/backup.json');
    const s = app.get();
    expect([s.weekStart, s.notesWrap, s.clients.map((c) => c.id), s.rows[0].clientId]).toEqual([
      '2026-05-17',
      true,
      ['r1'],
      'r1',
    ]);
    expect(fake.callsOf('restore_data_backup')).toEqual([{ backupPath: '/backup.json' }]);
    // The core's own words say where the replaced ledger is kept.
    expect(status(app)).toEqual([
      'Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20260520-100000.',
      'green',
    ]);

    fake.fail('restore_data_backup', 'Choose a backup file to restore');
    await expect(app.actions.restoreDataBackup('')).rejects.toBe('Choose a backup file to restore');
    expect(status(app)).toEqual(['Backup restore failed: Choose a backup file to restore', 'red']);
    expect(app.get().isLoading).toBe(false);
  });

  it('deletes a client and reads the clients and the week again; a refusal rejects unchanged', async () => {
    const { fake, app } = await start({ clients: [makeClient(), makeClient({ id: 'c9', name: 'Zed' })] });
    await app.actions.deleteClient('c9');
    expect(fake.commandNames().slice(0, 3)).toEqual(['delete_client', 'get_clients', 'get_week_rows']);
    expect(app.get().clients.map((c) => c.id)).toEqual(['c1']);
    expect(status(app)).toEqual(['Client deleted', 'yellow']);

    await expect(app.actions.deleteClient('c1')).rejects.toBe('Cannot delete: it has archived rows. Deactivate instead.');
    expect(app.get().clients.map((c) => c.id)).toEqual(['c1']);
  });

  it('a delete whose week read supersedes a load ends the loading; after a week change the list is still new', async () => {
    const clients = [makeClient(), makeClient({ id: 'c9', name: 'Zed' })];
    const { fake, app } = await start({ clients });
    fake.hold('get_week_rows');
    const loading = app.actions.loadWeek();
    app.actions.setEditingClient(clients[1]);
    const deleting = app.actions.deleteClient('c9');
    await settle();
    const [load, reread] = fake.pending('get_week_rows');
    await reread.release();
    await deleting;
    await load.release();
    await loading;
    expect([app.get().isLoading, app.get().rows.length, app.get().clients.map((c) => c.id)]).toEqual([false, 1, ['c1']]);
    // The grid takes edits again.
    app.actions.updateDay(0, 1, '2');
    expect(app.get().rows[0].days[1]).toBe('2');

    fake.data.clients.push(makeClient({ id: 'c8', name: 'Yak' }));
    app.actions.setEditingClient(fake.data.clients[1]);
    await vi.advanceTimersByTimeAsync(1000);
    const second = app.actions.deleteClient('c8');
    await settle();
    const moving = app.actions.nextWeek();
    await releaseHeld(fake, 'get_week_rows', Promise.all([second, moving]));
    const s = app.get();
    expect([s.weekStart, s.clients.map((c) => c.id), s.editingClient]).toEqual(['2026-05-25', ['c1'], null]);
  });
});

describe('clients, setup and switches', () => {
  it('stores a new client active, keeps the list sorted by name and answers the stored client', async () => {
    const { fake, app } = await start({ clients: [makeClient({ id: 'c1', name: 'Mango' })] });
    const saved = await app.actions.saveClient(makeClient({ id: '', name: 'apple', active: false }));
    expect((fake.callsOf('save_client')[0].client as { active: boolean }).active).toBe(true);
    expect(saved.id).not.toBe('');
    expect(app.get().clients.map((c) => c.name)).toEqual(['apple', 'Mango']);
    expect([app.get().editingClient, app.get().status]).toEqual([saved, 'Saved apple']);

    await app.actions.saveClient({ ...saved, name: 'Zebra', active: false });
    expect(app.get().clients.map((c) => `${c.name}:${c.active}`)).toEqual(['Mango:true', 'Zebra:false']);
  });

  it('ends the setup assistant, completed or skipped', async () => {
    const { fake, app } = await start({ config: defaultConfig({ onboardingCompleted: false }) });
    app.set({ activeTab: 'billing', showOnboarding: true });
    await app.actions.skipOnboarding();
    expect([app.get().activeTab, app.get().showOnboarding, ...status(app)]).toEqual([
      'billing',
      false,
      'Setup assistant skipped.',
      'gray',
    ]);
    await app.actions.completeOnboarding();
    expect([app.get().activeTab, app.get().config?.onboardingCompleted, ...status(app)]).toEqual([
      'work',
      true,
      'Setup complete. Add your first week of hours.',
      'green',
    ]);
    fake.fail('set_onboarding_completed', 'read-only');
    await expect(app.actions.completeOnboarding()).rejects.toBe('read-only');
  });

  it('flips the view preferences with their texts and stores all six each time', async () => {
    const { fake, app } = await start();
    const cases: { act: () => void; text: string | null; field: 'notesWrap' | 'burnCompact' | 'clientTabs' | 'compactView' }[] = [
      { act: () => app.actions.toggleNotesWrap(), text: 'Notes wrap enabled.', field: 'notesWrap' },
      { act: () => app.actions.toggleNotesWrap(), text: 'Notes wrap off.', field: 'notesWrap' },
      { act: () => app.actions.toggleBurnCompact(), text: 'Compact burn cards enabled.', field: 'burnCompact' },
      { act: () => app.actions.toggleClientTabs(), text: 'Client tabs enabled.', field: 'clientTabs' },
      { act: () => app.actions.toggleCompactView(), text: null, field: 'compactView' },
    ];
    for (const c of cases) {
      const before = app.get();
      c.act();
      expect(app.get()[c.field], c.field).toBe(!before[c.field]);
      expect(app.get().status, c.field).toBe(c.text ?? before.status);
      expect(fake.callsOf('save_ui_prefs').at(-1), c.field).toMatchObject({ [c.field]: !before[c.field] });
    }
    app.actions.setActiveClientId('c1');
    expect(fake.callsOf('save_ui_prefs').at(-1)).toMatchObject({ activeClientId: 'c1' });

    fake.calls.splice(0);
    app.actions.setActiveTab('billing');
    await settle();
    expect(fake.commandNames().sort()).toEqual(['get_invoice_months', 'get_monthly_invoices']);
    app.actions.setEditingClient(null);
    expect([app.get().editingClient, app.get().showClients]).toEqual([null, true]);
  });
});
