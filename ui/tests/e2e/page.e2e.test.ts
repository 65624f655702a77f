// The built page in a real browser: first against the in-memory fake core (so the bundle, its
// relative asset paths, the stylesheet rules and the local-date keys are checked on every run),
// then against the real core through its IPC test host once that host has been built.

import { describe, expect, it } from 'vitest';
import { defaultConfig, FakeCore, makeClient, makeInvoice, makeRow } from '../support/fakeCore';
import { fakeBackend, findIpcHost, patience, settingsValues, sharedBrowser, withCore, withPage } from './harness';

const browser = sharedBrowser({ onCore: false });

describe('the built page on the fake core', () => {
  it('starts, loads its assets by relative paths and shows the settings and the week', async () => {
    const core = new FakeCore({
      config: defaultConfig({ dateFormat: 'europe', consultantName: 'Ada Consulting' }),
      clients: [makeClient()],
      weeks: { '2026-05-18': [makeRow({ clientName: 'Acme', project: 'Build', days: ['90m', '2h', '', '', '', '', ''] })] },
      version: '0.1.0',
    });
    await withPage(browser(), {
      backend: fakeBackend(core),
      now: '2026-05-20T09:00:00Z',
    }, async ({ page, requested, errors }) => {
      await page.getByTestId('week-label').waitFor();
      expect(await page.getByTestId('week-label').textContent()).toBe('18 May - 24 May 2026');
      expect(await page.getByTestId('consultant-name').textContent()).toBe('Ada Consulting');
      expect(await page.getByTestId('week-row').textContent()).toContain('3h 30m');
      await expect.poll(() => page.getByRole('status').textContent(), patience).toBe('Loaded 1 row(s)');
      expect(await page.title()).toBe('Tallyvane');
      expect(requested.some((p) => /^\/assets\/index-[\w-]+\.js$/.test(p))).toBe(true);
      expect(requested.some((p) => /^\/assets\/index-[\w-]+\.css$/.test(p))).toBe(true);
      expect(requested.some((p) => /^\/assets\/app_icon-[\w-]+\.png$/.test(p))).toBe(true);
      expect(errors).toEqual([]);
    });
  });

  it('applies the program rules of the stylesheet and cancels the context menu', async () => {
    await withPage(browser(), {
      backend: fakeBackend(new FakeCore()),
      now: '2026-05-20T09:00:00Z',
    }, async ({ page }) => {
      const version = page.getByTitle('View version history');
      await version.waitFor();
      const style = await version.evaluate((el) => {
        const s = getComputedStyle(el);
        const root = getComputedStyle(document.documentElement);
        return { cursor: s.cursor, duration: s.transitionDuration, easing: s.transitionTimingFunction, rootSize: root.fontSize };
      });
      expect(style).toEqual({ cursor: 'pointer', duration: '0.12s', easing: 'ease-out', rootSize: '16px' });
      const disabledCursor = await page.evaluate(() => {
        const button = document.createElement('button');
        button.disabled = true;
        document.body.append(button);
        const cursor = getComputedStyle(button).cursor;
        button.remove();
        return cursor;
      });
      expect(disabledCursor).toBe('not-allowed');

      // Focus reached without a pointer shows the focus ring.
      await version.focus();
      const outline = await version.evaluate((el) => {
        const s = getComputedStyle(el);
        return `${s.outlineStyle} ${s.outlineWidth} ${s.outlineColor} ${s.outlineOffset}`;
      });
      expect(outline).toBe('solid 2px rgb(15, 23, 42) 2px');

      const cancelled = await page.evaluate(() => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.querySelector('footer')!.dispatchEvent(event);
        return event.defaultPrevented;
      });
      expect(cancelled).toBe(true);
    });
  });

  it("reads the week of the user's local date in zones east and west of UTC", async () => {
    const cases = [
      // Monday 00:30 in Auckland is still Sunday in UTC.
      { timezoneId: 'Pacific/Auckland', now: '2026-05-25T00:30:00+12:00', week: '2026-05-25', label: 'May 25 - May 31, 2026' },
      // Sunday 23:30 in Los Angeles is already Monday in UTC.
      { timezoneId: 'America/Los_Angeles', now: '2026-05-24T23:30:00-07:00', week: '2026-05-18', label: 'May 18 - May 24, 2026' },
    ];
    for (const c of cases) {
      const core = new FakeCore({ config: defaultConfig({ dateFormat: 'us' }) });
      await withPage(browser(), { backend: fakeBackend(core), now: c.now, timezoneId: c.timezoneId }, async ({ page }) => {
        await page.getByTestId('week-label').waitFor();
        expect(core.callsOf('get_week_rows'), c.timezoneId).toEqual([{ weekStart: c.week }]);
        expect(await page.getByTestId('week-label').textContent(), c.timezoneId).toBe(c.label);
      });
    }
  });

  it('writes money and dates as US English does under a system locale without number formats', async () => {
    // The web view under LANG=C takes ICU's POSIX variant of US English as its default locale.
    const core = new FakeCore({
      config: defaultConfig({ dateFormat: 'local' }),
      clients: [makeClient({ billingModel: 'retainerFlat', retainerFee: 42087.5 })],
      invoices: [makeInvoice({ amountDue: 42087.5, amountPaid: 1234.5 })],
    });
    await withPage(browser(), {
      backend: fakeBackend(core),
      now: '2026-05-20T09:00:00Z',
      systemLocale: 'en-US-u-va-posix',
    }, async ({ page }) => {
      await page.getByTestId('week-label').waitFor();
      expect(await page.evaluate(() => new Intl.NumberFormat(undefined, { style: 'currency', currency: 'USD' }).format(42087.5)))
        .toMatch(/^\$\s42087\.50$/);
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByTestId('invoice-card').waitFor();
      expect(await page.getByTestId('amount-due').textContent()).toBe('$42,087.50');
      expect(await page.getByTestId('tile-Outstanding').textContent()).toContain('$40,853.00');
      expect(await page.getByTestId('billing-view').textContent()).toContain('Totals for May 2026.');
      await page.getByRole('tab', { name: 'Work' }).click();
      expect(await page.getByTestId('week-label').textContent()).toBe('May 18 - May 24, 2026');
      expect(await page.locator('main thead th').nth(3).textContent()).toBe('MonMay 18');
    });
  });

  it('reads the number fields of the dialogs as they are typed key by key', async () => {
    // Each text is typed one key at a time over the field's emptied or selected text; the unfinished
    // forms in between ("-", "1,") must neither be replaced nor eat the next key.
    const cases: { dialog: 'clients' | 'settings'; label: string; how: 'empty' | 'select'; keys: string; shown: string; sent: [string, number] }[] = [
      { dialog: 'clients', label: 'Hourly rate', how: 'empty', keys: '-5', shown: '-5', sent: ['hourlyRate', -5] },
      { dialog: 'clients', label: 'Rollover hours', how: 'select', keys: '1.05', shown: '1.05', sent: ['rolloverHours', 1.05] },
      { dialog: 'clients', label: 'Warning at % used', how: 'empty', keys: '1,000', shown: '1,000', sent: ['warningPercent', 1000] },
      { dialog: 'settings', label: 'Tax %', how: 'select', keys: '-2', shown: '-2', sent: ['taxRate', 0] },
      { dialog: 'settings', label: 'Tax %', how: 'select', keys: '7.25', shown: '7.25', sent: ['taxRate', 7.25] },
      { dialog: 'settings', label: 'Next invoice #', how: 'select', keys: '-3', shown: '-3', sent: ['nextInvoiceNumber', 1] },
      { dialog: 'settings', label: 'Next invoice #', how: 'select', keys: '12.9', shown: '12.9', sent: ['nextInvoiceNumber', 12] },
    ];
    for (const c of cases) {
      const name = `${c.label} ${c.how} ${c.keys}`;
      const core = new FakeCore({ config: defaultConfig({ taxRate: 5, nextInvoiceNumber: 7 }), clients: [makeClient({ id: 'c1', name: 'Acme' })] });
      await withPage(browser(), { backend: fakeBackend(core), now: '2026-05-20T09:00:00Z' }, async ({ page }) => {
        await page.getByTestId('week-label').waitFor();
        await page.getByRole('button', { name: 'Tools' }).click();
        await page.getByRole('menuitem', { name: c.dialog === 'clients' ? /^Clients \(/ : 'Settings' }).click();
        const dialog = page.getByRole('dialog', { name: c.dialog === 'clients' ? 'Clients & Retainers' : 'Settings' });
        if (c.dialog === 'clients') await dialog.getByRole('button', { name: /^Acme/ }).click();
        else await dialog.getByRole('tab', { name: 'Invoicing' }).click();
        const field = dialog.getByLabel(c.label);
        await field.click();
        await field.press('Control+A');
        if (c.how === 'empty') await field.press('Backspace');
        await field.pressSequentially(c.keys);
        expect(await field.inputValue(), name).toBe(c.shown);
        await dialog.getByRole('button', { name: c.dialog === 'clients' ? 'Save Client' : 'Save' }).click();
        const command = c.dialog === 'clients' ? 'save_client' : 'save_config';
        await expect.poll(() => core.callsOf(command).length, patience).toBe(1);
        const sent = core.callsOf(command)[0];
        const record = (c.dialog === 'clients' ? sent.client : sent) as Record<string, unknown>;
        expect(record[c.sent[0]], name).toBe(c.sent[1]);
      });
    }
  }, 150_000);

  it('reads the setup assistant\'s amounts as they are typed key by key', async () => {
    const core = new FakeCore({ config: defaultConfig({ onboardingCompleted: false }) });
    await withPage(browser(), { backend: fakeBackend(core), now: '2026-05-20T09:00:00Z' }, async ({ page }) => {
      const dialog = page.getByRole('dialog', { name: 'Setup assistant' });
      await dialog.getByLabel('Consultant name').fill('Ada Consulting');
      await dialog.getByRole('button', { name: 'Save basics' }).click();
      await dialog.getByRole('heading', { name: 'First client' }).waitFor();
      await dialog.getByLabel('Client name').fill('Acme');
      await dialog.getByLabel('Billing model').selectOption('retainerFlat');
      // An emptied field stays empty, and the unfinished "4," neither is replaced nor eats the "000".
      const fee = dialog.getByLabel('Monthly retainer fee');
      await fee.click();
      await fee.press('Control+A');
      await fee.press('Backspace');
      expect(await fee.inputValue()).toBe('');
      await fee.pressSequentially('4,000');
      expect(await fee.inputValue()).toBe('4,000');
      const rate = dialog.getByLabel('Overage rate');
      await rate.click();
      await rate.press('Control+A');
      await rate.pressSequentially('-5');
      expect(await rate.inputValue()).toBe('-5');
      await dialog.getByRole('button', { name: 'Save first client' }).click();
      await expect.poll(() => core.callsOf('save_client').length, patience).toBe(1);
      const client = core.callsOf('save_client')[0].client as Record<string, unknown>;
      expect([client.retainerFee, client.hourlyRate]).toEqual([4000, -5]);
    });
  }, 60_000);
});

const hostPath = findIpcHost();

describe.skipIf(!hostPath)('the built page on the real core', () => {
  it('starts, reads the settings and the week, and shows them', async () => {
    await withCore(browser(), {}, async ({ host, open }) => {
      const config = (await host.must('get_config')) as Record<string, unknown>;
      await host.must(
        'save_config',
        settingsValues({ invoiceTerms: String(config.invoiceTerms ?? 'Net 30'), taxLabel: String(config.taxLabel ?? 'Tax') }),
      );
      await host.must('set_onboarding_completed');
      const client = (await host.must('save_client', {
        client: { ...makeClient({ id: '' }), name: 'Acme', project: 'Build' },
      })) as { id: string };
      await host.must('save_week_rows', {
        weekStart: '2026-05-18',
        rows: [makeRow({ clientId: client.id, clientName: 'Acme', project: 'Build', days: ['1h 30m', '2', '', '', '', '', ''] })],
      });

      const { page, errors } = await open({ now: '2026-05-20T09:00:00Z' });
      await page.getByTestId('week-label').waitFor();
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
      expect(await page.getByTestId('consultant-name').textContent()).toBe('Ada Consulting');
      expect(await page.getByTestId('week-row').textContent()).toContain('3h 30m');
      await expect.poll(() => page.getByRole('status').textContent(), patience).toBe('Loaded 1 row(s)');
      expect(await page.getByTitle('View version history').textContent()).toBe('v0.1.0');
      expect(errors).toEqual([]);
    });
  });
});
