// The billing road in a real browser through the real core: a month with hours gives an invoice
// card with its amount, which is marked sent, paid in full, and written as PDF and HTML through
// the destination question, each reported by the finished-export dialog. The files are checked
// where the core wrote them, inside the test's temporary home. Months ahead of today are only
// looked at, the settings offer the number the next invoice gets, the burn cards show what
// each billing model bills (the amount of an hourly client's card is its invoice's, line by line),
// and a month with hours but no records yet can be gone back to.

import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { statusHoldMs } from '../../src/state/fields';
import { makeClient, makeRow } from '../support/fakeCore';
import { type CoreSession, findIpcHost, type IpcHost, patience, settingsValues, sharedBrowser, withCore } from './harness';

const hostPath = findIpcHost();

const browser = sharedBrowser({ onCore: true });

/** Settings of a consultant billing in dollars with no export folder, so every export asks. */
async function prepareCore(host: IpcHost): Promise<void> {
  await host.must('save_config', settingsValues());
  await host.must('set_onboarding_completed');
  const client = (await host.must('save_client', {
    client: makeClient({ id: '', name: 'Acme', project: 'Build', hourlyRate: 100, billingModel: 'hourly' }),
  })) as { id: string };
  // 5 hours in May at 100 an hour.
  await host.must('save_week_rows', {
    weekStart: '2026-05-18',
    rows: [makeRow({ clientId: client.id, clientName: 'Acme', project: 'Build', days: ['3', '2', '', '', '', '', ''] })],
  });
}

/** Waits for the status line to read the text: it is set once the core's answers are in. */
const expectStatus = (page: Page, text: string) => expect.poll(() => page.getByRole('status').textContent(), patience).toBe(text);

/** A green result holds the status line for a while against the next one: let that time pass. */
const passStatusHold = (page: Page) => page.clock.fastForward(statusHoldMs + 100);

/** Confirms the destination question (typing a folder first when given) and waits for the report. */
async function exportThroughQuestion(page: Page, card: Locator, button: 'PDF' | 'HTML', folder?: string) {
  await card.getByRole('button', { name: button, exact: true }).click();
  const question = page.getByRole('dialog', { name: 'Re-export locked invoice' });
  await question.waitFor();
  expect(await question.textContent()).toContain(
    `may overwrite the existing ${button} invoice file in the destination folder.`,
  );
  if (folder !== undefined) await question.getByLabel('Destination folder').fill(folder);
  await question.getByRole('button', { name: 'Re-export' }).click();
  const done = page.getByRole('dialog', { name: `${button} invoice generated` });
  await done.waitFor();
  expect(await done.textContent()).toContain('Acme invoice for May 2026 was created.');
  const path = (await done.getByTestId('export-saved-in').locator('div').nth(2).textContent()) ?? '';
  return { done, path };
}

describe.skipIf(!hostPath)('billing through the real core', () => {
  it('marks the month\'s invoice sent and paid, and writes it as PDF and HTML where the dialog says', async () => {
    await withCore(browser(), {}, async ({ host, open }) => {
      await prepareCore(host);
      // The default export folder is the user's Downloads folder, when there is one.
      const downloads = join(host.home, 'Downloads');
      mkdirSync(downloads);

      const { page, errors } = await open({
        now: '2026-05-20T09:00:00+02:00',
        timezoneId: 'Europe/Berlin',
        locale: 'en-US',
      });
      await page.getByTestId('week-label').waitFor();
      await page.getByRole('tab', { name: 'Billing' }).click();
      const card = page.getByTestId('invoice-card');
      await card.waitFor();
      expect(await card.getByTestId('amount-due').textContent()).toBe('$500.00');
      expect(await page.getByTestId('tile-Outstanding').textContent()).toContain('$500.00');

      await card.getByRole('button', { name: 'Show invoice controls' }).click();
      await card.getByRole('button', { name: 'Mark sent' }).click();
      await card.getByText('Locked', { exact: true }).waitFor();
      expect(await card.getByText(/^Sent /).textContent()).toBe('Sent 2026-05-20');
      await expectStatus(page, 'Marked Acme sent and locked');
      await passStatusHold(page);

      const paidField = card.getByLabel('Paid amount');
      await paidField.click();
      await paidField.fill('500');
      await card.getByRole('button', { name: 'Save', exact: true }).click();
      await card.getByText('Paid', { exact: true }).waitFor();
      await expectStatus(page, 'Recorded payment for Acme');
      await passStatusHold(page);
      expect(await page.getByTestId('tile-Outstanding').textContent()).toContain('$0.00');

      // Sent and locked: each export asks first. An empty folder means the default one.
      const pdf = await exportThroughQuestion(page, card, 'PDF');
      expect(pdf.path).toBe(join(downloads, 'tallyvane-invoice-inv-001.pdf'));
      expect(readFileSync(pdf.path).subarray(0, 5).toString('latin1')).toBe('%PDF-');
      await expectStatus(page, 'PDF invoice generated for Acme May 2026.');
      await page.keyboard.press('Escape');
      await pdf.done.waitFor({ state: 'detached' });

      const exports = join(host.home, 'Exports');
      const html = await exportThroughQuestion(page, card, 'HTML', exports);
      expect(html.path).toBe(join(exports, 'tallyvane-invoice-inv-001.html'));
      expect(existsSync(html.path)).toBe(true);
      expect(readFileSync(html.path, 'utf8')).toContain('Acme');
      await html.done.getByRole('button', { name: 'Dismiss' }).click();
      await html.done.waitFor({ state: 'detached' });
      await card.getByText('Exported 2x').waitFor();

      const [stored] = (await host.must('get_monthly_invoices', { reference: '2026-05-01' })) as Record<string, unknown>[];
      expect(stored).toMatchObject({ status: 'paid', locked: true, amountPaid: 500, sentAt: '2026-05-20', exportCount: 2 });
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('months, numbers and burn by billing model through the real core', () => {
  // Wednesday 20 May 2026 for the page and the core alike.
  const now = '2026-05-20T09:00:00Z';

  /** A flat retainer invoiced EUR 3,200 with 20 hours included and 25 used, and an hourly client. */
  async function twoModelsCore(host: IpcHost): Promise<void> {
    await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€' }));
    await host.must('set_onboarding_completed');
    const flat = (await host.must('save_client', {
      client: makeClient({ id: '', name: 'Flatline', billingModel: 'retainerFlat', retainerFee: 3200, retainerHours: 20, hourlyRate: 150 }),
    })) as { id: string };
    const hourly = (await host.must('save_client', {
      client: makeClient({ id: '', name: 'Hourglass', billingModel: 'hourly', hourlyRate: 150, retainerHours: 0 }),
    })) as { id: string };
    await host.must('save_week_rows', {
      weekStart: '2026-05-11',
      rows: [
        makeRow({ clientId: flat.id, clientName: 'Flatline', project: 'General', days: ['8', '8', '9', '', '', '', ''] }),
        makeRow({ clientId: hourly.id, clientName: 'Hourglass', project: 'General', days: ['4', '8h 30m', '', '', '', '', ''] }),
      ],
    });
  }

  const recordsOf = (host: IpcHost, month: string) =>
    ((host.dataFile()?.invoices ?? []) as { month: string; invoiceNumber: string }[]).filter((r) => r.month === month);

  it('creates nothing for a month that has not begun, and numbers the months that have without a gap', async () => {
    await withCore(browser(), { core: { now }, setup: twoModelsCore }, async ({ host, open }) => {
      const { page, errors } = await open({ now });
      await page.getByTestId('week-label').waitFor();
      await page.getByRole('tab', { name: 'Billing' }).click();
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(2);
      // The settings write months as ISO does.
      for (const month of ['2026-06', '2026-07', '2027-02']) {
        while ((await page.getByTitle('Current billing month').textContent()) !== month) {
          await page.getByRole('button', { name: 'Next billing month' }).click();
        }
        await page.getByText('This month has not begun.').waitFor();
        expect(await page.getByTestId('invoice-card').count(), month).toBe(0);
      }
      expect(recordsOf(host, '2026-06-01')).toEqual([]);
      expect(recordsOf(host, '2027-02-01')).toEqual([]);
      expect(host.settingsFile()?.next_invoice_number).toBe(3);

      // Back in May, nothing changed; a month that has begun takes the next number, none left out.
      await page.getByTitle('Current billing month').click();
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(2);
      const [april] = (await host.must('get_monthly_invoices', { reference: '2026-04-01' })) as { invoiceNumber: string }[];
      expect(april.invoiceNumber).toBe('INV-003');
      const numbers = ((host.dataFile()?.invoices ?? []) as { invoiceNumber: string }[]).map((r) => r.invoiceNumber);
      expect(numbers.sort()).toEqual(['INV-001', 'INV-002', 'INV-003']);
      expect(errors).toEqual([]);
    });
  });

  it('offers as "Next invoice #" the number the next new invoice gets, and saves that one', async () => {
    await withCore(browser(), { core: { now }, setup: twoModelsCore }, async ({ host, open }) => {
      // Earlier months numbered INV-001 to INV-003, then the counter set back to 1, as settings
      // that started again leave it.
      for (const month of ['2026-01-01', '2026-02-01', '2026-03-01']) await host.must('get_monthly_invoices', { reference: month });
      await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€', nextInvoiceNumber: 1 }));
      const { page, errors } = await open({ now });
      const nextNumber = async () => {
        await page.getByRole('button', { name: 'Tools' }).click();
        await page.getByRole('menuitem', { name: /^Settings$/ }).click();
        const settings = page.getByRole('dialog', { name: 'Settings' });
        await settings.getByRole('tab', { name: 'Invoicing' }).click();
        return settings;
      };
      await page.getByTestId('week-label').waitFor();
      // May, read at start, took INV-004 and INV-005 (the two clients, in their order).
      let settings = await nextNumber();
      expect(await settings.getByLabel('Next invoice #').inputValue()).toBe('6');
      expect(await settings.textContent()).toContain('New invoices get numbers like INV-006 ');
      await settings.getByRole('button', { name: 'Cancel', exact: true }).click();

      // April, looked at now, takes the next one (the flat fee; no hourly hours): the settings follow.
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByRole('button', { name: 'Previous billing month' }).click();
      await expect.poll(() => recordsOf(host, '2026-04-01').map((r) => r.invoiceNumber), patience).toEqual(['INV-006']);
      settings = await nextNumber();
      await expect.poll(() => settings.getByLabel('Next invoice #').inputValue(), patience).toBe('7');
      await settings.getByRole('button', { name: 'Save', exact: true }).click();
      await settings.waitFor({ state: 'detached' });
      expect(host.settingsFile()?.next_invoice_number).toBe(7);
      expect(errors).toEqual([]);
    });
  });

  it('shows overage money only for the model that bills it, and an hourly client its hours and amount', async () => {
    await withCore(browser(), { core: { now }, setup: twoModelsCore }, async ({ open }) => {
      const { page, errors } = await open({ now });
      await expect.poll(() => page.getByTestId('burn-card').count(), patience).toBe(2);
      const [flat, hourly] = [page.getByTestId('burn-card').nth(0), page.getByTestId('burn-card').nth(1)];
      expect(await flat.textContent()).toContain('Flatline');
      expect(await flat.getByTestId('burn-percent').textContent()).toBe('125%');
      expect(await flat.textContent()).not.toContain('Overage');
      expect(await flat.textContent()).toContain('Amount€3,200.00');

      expect(await hourly.textContent()).toContain('Hourglass');
      expect(await hourly.getByTestId('burn-hours').textContent()).toBe('12h 30m');
      expect(await hourly.textContent()).toContain('Amount€1,875.00');
      for (const gone of ['Overage', 'Left', 'pace', 'Expected']) expect(await hourly.textContent(), gone).not.toContain(gone);
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('a month with hours and no records through the real core', () => {
  // Wednesday 3 December 2025: the hours were typed for the last week of November, the program
  // set up since, so the ledger holds December's records only.
  const now = '2025-12-03T09:00:00Z';

  async function decemberCore(host: IpcHost): Promise<void> {
    await host.must('save_config', settingsValues());
    await host.must('set_onboarding_completed');
    const clients = [
      makeClient({ id: '', name: 'Acme', billingModel: 'hourly', hourlyRate: 148 }),
      makeClient({ id: '', name: 'Brightline', billingModel: 'hourly', hourlyRate: 95.5 }),
      makeClient({ id: '', name: 'Corvid', billingModel: 'retainerFlat', retainerFee: 2000, retainerHours: 20 }),
    ];
    const ids: string[] = [];
    for (const client of clients) ids.push(((await host.must('save_client', { client })) as { id: string }).id);
    await host.must('save_week_rows', {
      weekStart: '2025-11-24',
      rows: [
        makeRow({ clientId: ids[0], clientName: 'Acme', project: 'General', days: ['4', '6', '', '', '', '', ''] }),
        makeRow({ clientId: ids[1], clientName: 'Brightline', project: 'General', days: ['', '', '3', '', '', '', ''] }),
        makeRow({ clientId: ids[2], clientName: 'Corvid', project: 'General', days: ['', '', '', '5', '2', '', ''] }),
      ],
    });
    // What the first start in December made: its records only (Corvid's fee).
    await host.must('get_monthly_invoices', { reference: '2025-12-01' });
  }

  const monthsOf = (host: IpcHost) =>
    [...new Set(((host.dataFile()?.invoices ?? []) as { month: string }[]).map((r) => r.month))].sort();

  /** Opens the page on the Billing tab, at December with its one record. */
  async function openBilling(open: CoreSession<void>['open']) {
    const opened = await open({ now });
    const { page } = opened;
    await page.getByTestId('week-label').waitFor();
    await page.getByRole('tab', { name: 'Billing' }).click();
    await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(1);
    return { ...opened, previous: page.getByRole('button', { name: 'Previous billing month' }) };
  }

  it('goes back to November, also after a restart, and makes its records there', async () => {
    await withCore(browser(), { core: { now }, setup: decemberCore }, async ({ host, open }) => {
      expect(monthsOf(host)).toEqual(['2025-12-01']);
      const first = await openBilling(open);
      await expect.poll(() => first.previous.isEnabled(), patience).toBe(true);
      expect(await first.previous.getAttribute('title')).toBe('Previous billing month');
      expect(first.errors).toEqual([]);
      await first.context.close();
      expect(monthsOf(host)).toEqual(['2025-12-01']);

      await host.restart();
      const { page, errors, previous } = await openBilling(open);
      await expect.poll(() => previous.isEnabled(), patience).toBe(true);
      await previous.click();
      await expect.poll(() => page.getByTitle('Current billing month').textContent(), patience).toBe('2025-11');
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(3);
      expect(await page.getByTestId('amount-due').allTextContents()).toEqual(['$1,480.00', '$286.50', '$2,000.00']);
      expect(monthsOf(host)).toEqual(['2025-11-01', '2025-12-01']);
      // November is the first month with hours: nothing before it.
      await expect.poll(() => previous.isDisabled(), patience).toBe(true);
      expect(await previous.getAttribute('title')).toBe('No earlier billing months');
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('the burn card and the invoice through the real core, in German', () => {
  const now = '2026-05-20T09:00:00Z';
  /** Money and figures as German writes them, the no-break space before the sign made plain. */
  const plain = (text: string | null) => (text ?? '').replace(/\u00a0/g, ' ');

  it("shows on an hourly client's card what its invoice bills, and a flat retainer's hours in hours and minutes", async () => {
    await withCore(browser(), { core: { now } }, async ({ host, open }) => {
      await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€' }));
      await host.must('set_onboarding_completed');
      // The client editor's defaults include 20 hours, which an hourly client's invoice ignores.
      const hourly = (await host.must('save_client', {
        client: makeClient({ id: '', name: 'Kowalski', billingModel: 'hourly', hourlyRate: 95.5, retainerHours: 20 }),
      })) as { id: string };
      const flat = (await host.must('save_client', {
        client: makeClient({ id: '', name: 'Lindqvist', billingModel: 'retainerFlat', retainerFee: 1500, retainerHours: 18.5 }),
      })) as { id: string };
      await host.must('save_week_rows', {
        weekStart: '2026-05-18',
        rows: [
          makeRow({ clientId: hourly.id, clientName: 'Kowalski', project: 'General', days: ['13', '0.5', '1.25', '', '', '', ''] }),
          makeRow({ clientId: flat.id, clientName: 'Lindqvist', project: 'General', days: ['8', '7h 45m', '', '', '', '', ''] }),
        ],
      });
      const { page, errors } = await open({ now, locale: 'de-DE' });
      await expect.poll(() => page.getByTestId('burn-card').count(), patience).toBe(2);
      // 1,241.50 + 47.75 + 119.38 as the lines print them, not 14.75 h at once (1,408.62).
      const card = page.getByTestId('burn-card').filter({ hasText: 'Kowalski' });
      expect(plain(await card.textContent())).toContain('Amount1.408,63 €');

      await page.getByRole('tab', { name: 'Billing' }).click();
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(2);
      const [kowalski, lindqvist] = [0, 1].map((i) => page.getByTestId('invoice-card').nth(i));
      expect(plain(await kowalski.getByTestId('amount-due').textContent())).toBe('1.408,63 €');
      await lindqvist.getByRole('button', { name: 'Show invoice controls' }).click();
      expect(plain(await lindqvist.getByTestId('invoice-line').textContent())).toContain(
        '1.500,00 € flat retainer \u00b7 15h 45m used of 18h 30m',
      );
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('the PDF warning through the real core', () => {
  const now = '2026-05-20T09:00:00Z';

  it('names the characters the PDF fonts cannot draw, and warns of nothing they can', async () => {
    await withCore(browser(), { core: { now } }, async ({ host, open }) => {
      const exports = join(host.home, 'Exports');
      mkdirSync(exports);
      await host.must('save_config', settingsValues({ exportFolder: exports }));
      await host.must('set_onboarding_completed');
      const names = ['Ωμέγα → Ltd…', '東京商事'];
      const rows = [];
      for (const name of names) {
        const client = (await host.must('save_client', {
          client: makeClient({ id: '', name, project: 'Build', hourlyRate: 100, billingModel: 'hourly' }),
        })) as { id: string };
        rows.push(makeRow({ clientId: client.id, clientName: name, project: 'Build', days: ['2', '', '', '', '', '', ''] }));
      }
      await host.must('save_week_rows', { weekStart: '2026-05-18', rows });

      const { page, errors } = await open({ now });
      await page.getByTestId('week-label').waitFor();
      await page.getByRole('tab', { name: 'Billing' }).click();
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(2);
      const warnings: Record<string, string> = {};
      for (const name of names) {
        const card = page.getByTestId('invoice-card').filter({ hasText: name });
        await card.getByRole('button', { name: 'PDF', exact: true }).click();
        const done = page.getByRole('dialog', { name: 'PDF invoice generated' });
        await done.getByText(`${name} invoice for May 2026 was created.`).waitFor();
        warnings[name] = (await done.textContent()) ?? '';
        await done.getByRole('button', { name: 'Dismiss' }).click();
        await done.waitFor({ state: 'detached' });
      }
      expect(warnings[names[0]]).not.toContain('simplified');
      expect(warnings[names[1]]).toContain(
        `Some characters in this invoice may be simplified for PDF compatibility. Verify the file before sending. ` +
          `Characters the PDF's fonts cannot draw (printed as "?"): 東 京 商 事`,
      );
      expect(errors).toEqual([]);
    });
  });
});
