import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppState } from '../../src/state/appState';
import { defaultConfig, FakeCore, makeClient, makeInvoice, makeRow } from '../support/fakeCore';

// Wednesday 20 May 2026, local time: the week starts on Monday the 18th by default.
const today = new Date(2026, 4, 20, 9, 0);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(today);
});

afterEach(() => {
  vi.useRealTimers();
});

const reads = ['get_week_rows', 'get_burn_summaries', 'get_monthly_invoices', 'get_invoice_months'];

describe('init', () => {
  it('reads the version, then the settings, history and clients together, then week, burn and invoices in turn', async () => {
    const fake = new FakeCore({
      clients: [makeClient()],
      weeks: { '2026-05-18': [makeRow({ days: ['2h', '', '', '', '', '', ''] })] },
      invoices: [makeInvoice()],
      version: '0.3.1',
    }).install();
    const app = createAppState();
    await app.actions.init();

    const names = fake.commandNames();
    expect(names[0]).toBe('plugin:app|version');
    expect(names.slice(1, 4).sort()).toEqual(['get_changelog', 'get_clients', 'get_config']);
    expect(names.slice(4, 6)).toEqual(['get_week_rows', 'get_burn_summaries']);
    expect(names.slice(6).sort()).toEqual(['get_invoice_months', 'get_monthly_invoices']);
    expect(fake.callsOf('get_week_rows')).toEqual([{ weekStart: '2026-05-18' }]);
    expect(fake.callsOf('get_burn_summaries')).toEqual([{ reference: '2026-05-01' }]);
    expect(fake.callsOf('get_monthly_invoices')).toEqual([{ reference: '2026-05-01' }]);

    const s = app.get();
    expect(s.appVersion).toBe('0.3.1');
    expect(s.rows).toEqual(fake.data.weeks['2026-05-18']);
    expect(s.savedRows).toEqual(s.rows);
    expect(s.savedRows).not.toBe(s.rows);
    expect(s.invoices).toEqual([makeInvoice()]);
    expect(s.invoiceMonths).toEqual(['2026-05-01']);
    expect([s.status, s.statusColor]).toEqual(['Loaded 1 row(s)', 'green']);
    expect(s.hasInitialized).toBe(true);
  });

  it('waits for each read before sending the next one', async () => {
    const fake = new FakeCore().install();
    fake.hold('get_week_rows').hold('get_burn_summaries');
    const app = createAppState();
    const done = app.actions.init();
    await vi.waitFor(() => expect(fake.pending('get_week_rows')).toHaveLength(1));
    expect(fake.commandNames()).not.toContain('get_burn_summaries');
    expect(app.get().isLoading).toBe(true);
    expect(app.get().status).toBe('Loading week...');

    await fake.pending('get_week_rows')[0].release();
    await vi.waitFor(() => expect(fake.pending('get_burn_summaries')).toHaveLength(1));
    expect(fake.commandNames()).not.toContain('get_monthly_invoices');
    expect(app.get().hasInitialized).toBe(false);

    await fake.pending('get_burn_summaries')[0].release();
    await done;
    expect(app.get().hasInitialized).toBe(true);
  });

  it('runs once however often it is started', async () => {
    const fake = new FakeCore().install();
    const app = createAppState();
    await Promise.all([app.actions.init(), app.actions.init()]);
    await app.actions.init();
    expect(fake.callsOf('get_config')).toHaveLength(1);
    expect(fake.callsOf('get_week_rows')).toHaveLength(1);
  });

  it('falls back for every read that fails and still reads the week, burn and invoices', async () => {
    const fake = new FakeCore({
      config: defaultConfig({ weekStartDay: 0, autoSave: false, compactView: true, checkUpdates: true, updateSourceUrl: 'https://u.invalid/update.json', onboardingCompleted: false, consultantName: '' }),
    }).install();
    fake.fail('get_config', 'settings unreadable').fail('get_changelog', 'x').fail('get_clients', 'y').fail('plugin:app|version', 'no');
    const app = createAppState();
    await app.actions.init();

    const s = app.get();
    expect(s.config).toBeNull();
    expect(s.showOnboarding).toBe(false);
    expect(s.weekStart).toBe('2026-05-18');
    expect(s.appVersion).toBe('0.1.0');
    expect([s.changelog, s.clients]).toEqual([[], []]);
    expect([s.autoSave, s.compactView, s.notesWrap, s.burnCompact, s.clientTabs, s.activeClientId]).toEqual([true, false, false, false, false, '']);
    expect(fake.commandNames()).not.toContain('check_for_update');
    for (const cmd of reads) expect(fake.commandNames(), cmd).toContain(cmd);
    expect(s.hasInitialized).toBe(true);
  });

  it('takes the first day of the week and the six preferences from the settings', async () => {
    new FakeCore({
      config: defaultConfig({ weekStartDay: 0, compactView: true, notesWrap: true, burnCompact: true, clientTabs: true, activeClientId: 'c2', autoSave: false }),
    }).install();
    const app = createAppState();
    await app.actions.init();
    const s = app.get();
    expect(s.weekStart).toBe('2026-05-17');
    expect([s.compactView, s.notesWrap, s.burnCompact, s.clientTabs, s.activeClientId, s.autoSave]).toEqual([true, true, true, true, 'c2', false]);
  });

  it('opens the setup assistant only for read settings not yet completed that lack a name or a client', async () => {
    const cases: [boolean, string, number, boolean][] = [
      [false, '', 2, true],
      [false, '   ', 2, true],
      [false, 'Bo', 0, true],
      [false, 'Bo', 1, false],
      [true, '', 0, false],
    ];
    for (const [completed, name, clientCount, open] of cases) {
      new FakeCore({
        config: defaultConfig({ onboardingCompleted: completed, consultantName: name }),
        clients: Array.from({ length: clientCount }, (_, i) => makeClient({ id: `c${i}` })),
      }).install();
      const app = createAppState();
      await app.actions.init();
      expect(app.get().showOnboarding, `${completed}/${name}/${clientCount}`).toBe(open);
    }
  });

  it('checks for updates at start only when allowed, and reads the week after the answer', async () => {
    const cases: [boolean, string, boolean][] = [
      [true, 'https://updates.example.invalid/update.json', true],
      [true, '   ', false],
      [true, '', false],
      [false, 'https://updates.example.invalid/update.json', false],
    ];
    for (const [checkUpdates, updateSourceUrl, checks] of cases) {
      const fake = new FakeCore({ config: defaultConfig({ checkUpdates, updateSourceUrl }), version: '0.1.0' }).install();
      const app = createAppState();
      await app.actions.init();
      expect(fake.callsOf('check_for_update'), `${checkUpdates}/${JSON.stringify(updateSourceUrl)}`).toEqual(
        checks ? [{ currentVersion: '0.1.0' }] : [],
      );
    }

    const fake = new FakeCore({ config: defaultConfig({ checkUpdates: true, updateSourceUrl: 'https://u.invalid' }), update: ['0.2.0', 'https://u.invalid/dl'] }).install();
    fake.hold('check_for_update');
    const app = createAppState();
    const done = app.actions.init();
    await vi.waitFor(() => expect(fake.pending('check_for_update')).toHaveLength(1));
    expect(app.get().status).toBe('Checking for updates...');
    expect(fake.commandNames()).not.toContain('get_week_rows');
    await fake.pending('check_for_update')[0].release();
    await done;
    expect([app.get().updateBanner, app.get().updateUrl]).toEqual(['0.2.0', 'https://u.invalid/dl']);
    expect(fake.commandNames()).toContain('get_week_rows');
  });

  it('never stays on the loading screen, even when an action throws', async () => {
    new FakeCore().install();
    const app = createAppState();
    app.actions.loadWeek = () => Promise.reject(new Error('unexpected'));
    await expect(app.actions.init()).rejects.toThrow('unexpected');
    expect(app.get().hasInitialized).toBe(true);
  });
});

describe('loadWeek', () => {
  it('shows a failure with its prefix and keeps the rows', async () => {
    const fake = new FakeCore().install();
    const rows = [makeRow({ notes: 'kept' })];
    const app = createAppState({ rows, savedRows: rows, undoStack: [[]] });
    fake.fail('get_week_rows', 'bridge down');
    await app.actions.loadWeek();
    const s = app.get();
    expect([s.status, s.statusColor, s.isLoading]).toEqual(['Load failed: bridge down', 'red', false]);
    expect(s.rows).toBe(rows);
    expect(s.undoStack).toEqual([[]]);
  });

  it('drops the answer of a week no longer displayed', async () => {
    const a = [makeRow({ notes: 'week A' })];
    const b = [makeRow({ notes: 'week B' }), makeRow({ project: 'Ops' })];
    const fake = new FakeCore({ weeks: { '2026-05-11': a, '2026-05-18': b } }).install();
    fake.hold('get_week_rows');
    const app = createAppState({ weekStart: '2026-05-11' });
    const loadA = app.actions.loadWeek();
    app.set({ weekStart: '2026-05-18' });
    const loadB = app.actions.loadWeek();

    const [heldA, heldB] = fake.pending('get_week_rows');
    expect([heldA.args, heldB.args]).toEqual([{ weekStart: '2026-05-11' }, { weekStart: '2026-05-18' }]);
    await heldB.release();
    await loadB;
    await heldA.release();
    await loadA;

    const s = app.get();
    expect(s.rows).toEqual(b);
    expect(s.savedRows).toEqual(b);
    expect(s.isLoading).toBe(false);
    expect(s.status).toBe('Loaded 2 row(s)');
  });

  it('keeps the rows of the latest read when an older read of the same week answers last', async () => {
    const fake = new FakeCore({ weeks: { '2026-05-18': [makeRow({ notes: 'old' })] } }).install();
    fake.hold('get_week_rows');
    const app = createAppState({ weekStart: '2026-05-18' });
    const first = app.actions.loadWeek();
    app.set({ weekStart: '2026-05-25' });
    app.set({ weekStart: '2026-05-18' });
    const second = app.actions.loadWeek();
    const [older, newer] = fake.pending('get_week_rows');
    fake.data.weeks['2026-05-18'] = [makeRow({ notes: 'new' })];
    await newer.release();
    await second;
    fake.data.weeks['2026-05-18'] = [makeRow({ notes: 'old' })];
    await older.release();
    await first;
    expect(app.get().rows.map((r) => r.notes)).toEqual(['new']);
    expect(app.get().savedRows.map((r) => r.notes)).toEqual(['new']);
  });

  it('drops a late failure of a week no longer displayed', async () => {
    const b = [makeRow({ notes: 'week B' })];
    const fake = new FakeCore({ weeks: { '2026-05-18': b } }).install();
    fake.hold('get_week_rows');
    const app = createAppState({ weekStart: '2026-05-11' });
    const loadA = app.actions.loadWeek();
    app.set({ weekStart: '2026-05-18' });
    const loadB = app.actions.loadWeek();
    const [heldA, heldB] = fake.pending('get_week_rows');
    await heldA.fail('timed out');
    await loadA;
    expect(app.get().isLoading).toBe(true);
    await heldB.release();
    await loadB;
    expect([app.get().status, app.get().statusColor]).toEqual(['Loaded 1 row(s)', 'green']);
  });

  it('ends a running status hold', async () => {
    new FakeCore().install();
    const app = createAppState();
    app.runtime.statusHoldUntil = Date.now() + 60_000;
    await app.actions.loadWeek();
    expect(app.get().status).toBe('Loaded 0 row(s)');
    expect(app.runtime.statusHoldUntil).toBe(0);
  });
});

describe('refreshBurn', () => {
  it("reads today's month whatever week or billing month is shown", async () => {
    const summary = { clientId: 'c1' } as never;
    const fake = new FakeCore({ burn: { '2026-05-01': [summary] } }).install();
    const app = createAppState({ weekStart: '2026-03-02', billingReference: '2026-01-01' });
    await app.actions.refreshBurn();
    expect(fake.callsOf('get_burn_summaries')).toEqual([{ reference: '2026-05-01' }]);
    expect(app.get().burnSummaries).toEqual([summary]);

    fake.fail('get_burn_summaries', 'x');
    await app.actions.refreshBurn();
    expect(app.get().burnSummaries).toEqual([]);
  });

  it('keeps the figures of the latest refresh when an older one answers last', async () => {
    const fake = new FakeCore().install();
    fake.hold('get_burn_summaries');
    const app = createAppState();
    const first = app.actions.refreshBurn();
    const second = app.actions.refreshBurn();
    const [older, newer] = fake.pending('get_burn_summaries');
    fake.data.burn['2026-05-01'] = [{ clientId: 'fresh' } as never];
    await newer.release();
    await second;
    fake.data.burn['2026-05-01'] = [{ clientId: 'stale' } as never];
    await older.release();
    await first;
    expect(app.get().burnSummaries).toEqual([{ clientId: 'fresh' }]);
  });
  it('notes the saved copy of the shown week as the rows the figures count, as it was when they were asked for', async () => {
    const fake = new FakeCore().install();
    fake.hold('get_burn_summaries');
    const asked = [makeRow({ days: ['2', '', '', '', '', '', ''] })];
    const app = createAppState({ weekStart: '2026-05-18', savedRows: asked });
    const refresh = app.actions.refreshBurn();
    // A save that lands while the figures travel is not in them.
    app.set({ savedRows: [makeRow({ days: ['5', '', '', '', '', '', ''] })] });
    await fake.pending('get_burn_summaries')[0].release();
    await refresh;
    expect(app.get()).toMatchObject({ burnRows: asked, burnWeek: '2026-05-18' });
  });
});

describe('refreshInvoices', () => {
  const may = makeInvoice({ clientId: 'c1', month: '2026-05-01' });
  const june = makeInvoice({ clientId: 'c1', month: '2026-06-01', invoiceNumber: 'INV-0002' });

  it("keeps the month shown when an earlier month's answer arrives last", async () => {
    const fake = new FakeCore({ invoices: [may, june] }).install();
    fake.hold('get_monthly_invoices');
    const app = createAppState({ billingReference: '2026-05-01' });
    const mayRefresh = app.actions.refreshInvoices();
    app.set({ billingReference: '2026-06-01' });
    const juneRefresh = app.actions.refreshInvoices();
    const [heldMay, heldJune] = fake.pending('get_monthly_invoices');
    await heldJune.release();
    await juneRefresh;
    await heldMay.release();
    await mayRefresh;
    expect(app.get().invoices).toEqual([june]);
  });

  it('prunes the collapsed flags to the cards received', async () => {
    new FakeCore({ invoices: [may, june, makeInvoice({ clientId: 'c2', month: '2026-06-01' })] }).install();
    const app = createAppState({
      billingReference: '2026-06-01',
      billingCollapsedRows: { 'c1-2026-05-01': true, 'c1-2026-06-01': false, 'c2-2026-06-01': true, 'gone-2026-06-01': true },
    });
    await app.actions.refreshInvoices();
    expect(app.get().billingCollapsedRows).toEqual({ 'c1-2026-06-01': false, 'c2-2026-06-01': true });
  });

  it('reads the settings again when the core handed out the number they name, and only then', async () => {
    const fake = new FakeCore({ config: defaultConfig({ nextInvoiceNumber: 7 }), invoices: [makeInvoice({ invoiceNumber: 'INV-006' })] }).install();
    const app = createAppState({ billingReference: '2026-05-01', config: defaultConfig({ nextInvoiceNumber: 7 }) });
    await app.actions.refreshInvoices();
    expect(fake.callsOf('get_config')).toEqual([]);

    // The month's sync made a record with number 7 and moved the counter on.
    fake.data.invoices.push(makeInvoice({ clientId: 'c2', invoiceNumber: 'INV-007' }));
    fake.data.config = defaultConfig({ nextInvoiceNumber: 8, consultantName: 'Changed elsewhere' });
    await app.actions.refreshInvoices();
    expect(fake.callsOf('get_config')).toHaveLength(1);
    expect(app.get().config).toEqual(defaultConfig({ nextInvoiceNumber: 8 }));

    // Numbers of another prefix, or not of the counter's form, name no counter.
    fake.data.invoices = [makeInvoice({ invoiceNumber: 'ACME-009' }), makeInvoice({ clientId: 'c2', invoiceNumber: 'INV-009b' })];
    await app.actions.refreshInvoices();
    expect(fake.callsOf('get_config')).toHaveLength(1);
  });

  it('keeps settings saved while the settings are read again', async () => {
    const fake = new FakeCore({ config: defaultConfig({ nextInvoiceNumber: 8 }), invoices: [makeInvoice({ invoiceNumber: 'INV-007' })] }).install();
    const app = createAppState({ billingReference: '2026-05-01', config: defaultConfig({ nextInvoiceNumber: 7 }) });
    fake.hold('get_config');
    const refresh = app.actions.refreshInvoices();
    await vi.waitFor(() => expect(fake.pending('get_config')).toHaveLength(1));
    const saved = defaultConfig({ nextInvoiceNumber: 20 });
    app.set({ config: saved });
    await fake.pending('get_config')[0].release();
    await refresh;
    expect(app.get().config).toBe(saved);
  });

  it('leaves empty lists without a word when the reads fail', async () => {
    const fake = new FakeCore({ invoices: [may] }).install();
    const app = createAppState({ billingReference: '2026-05-01', invoices: [may], invoiceMonths: ['2026-05-01'] });
    fake.fail('get_monthly_invoices', 'Invalid reference date').fail('get_invoice_months', 'x');
    await app.actions.refreshInvoices();
    const s = app.get();
    expect([s.invoices, s.invoiceMonths, s.status]).toEqual([[], [], 'Ready']);
  });
});

describe('saveUiPrefs', () => {
  it('sends exactly the six preferences and ignores a failure', async () => {
    const fake = new FakeCore().install();
    const app = createAppState({ compactView: true, activeClientId: ' c9 ', autoSave: false, status: 'Before' });
    fake.fail('save_ui_prefs', 'disk full');
    app.actions.saveUiPrefs();
    await vi.waitFor(() => expect(fake.callsOf('save_ui_prefs')).toHaveLength(1));
    expect(fake.callsOf('save_ui_prefs')[0]).toEqual({
      compactView: true,
      notesWrap: false,
      burnCompact: false,
      clientTabs: false,
      activeClientId: ' c9 ',
      autoSave: false,
    });
    expect(app.get().status).toBe('Before');
  });
});

describe('checkForUpdates', () => {
  const source = defaultConfig({ updateSourceUrl: 'https://u.invalid/update.json' });

  it('reports each outcome in the status line', async () => {
    const cases = [
      { config: source, update: ['1.2.0', 'https://u.invalid/dl'], fail: '', want: ['Version 1.2.0 is available.', 'green', '1.2.0', 'https://u.invalid/dl'] },
      { config: source, update: ['1.2.0', ''], fail: '', want: ['Version 1.2.0 is available.', 'green', '1.2.0', null] },
      { config: source, update: null, fail: '', want: ['Tallyvane is up to date.', 'green', null, null] },
      { config: source, update: null, fail: 'bad manifest', want: ['Update check failed: bad manifest', 'red', 'old', 'old-url'] },
      { config: defaultConfig({ updateSourceUrl: '  ' }), update: null, fail: '', want: ['No update source URL configured.', 'yellow', 'old', 'old-url'] },
      { config: null, update: null, fail: '', want: ['No update source URL configured.', 'yellow', 'old', 'old-url'] },
    ];
    for (const c of cases) {
      const fake = new FakeCore({ update: c.update as [string, string] | null }).install();
      if (c.fail) fake.fail('check_for_update', c.fail);
      const app = createAppState({ config: c.config, appVersion: '0.1.0', updateBanner: 'old', updateUrl: 'old-url' });
      await app.actions.checkForUpdates();
      const s = app.get();
      expect([s.status, s.statusColor, s.updateBanner, s.updateUrl], JSON.stringify(c)).toEqual(c.want);
    }
  });

  it('asks the shell for the version when it is not known yet', async () => {
    const fake = new FakeCore({ version: '0.4.0' }).install();
    const app = createAppState({ config: source, appVersion: '' });
    await app.actions.checkForUpdates();
    expect(fake.callsOf('check_for_update')).toEqual([{ currentVersion: '0.4.0' }]);
  });
});
