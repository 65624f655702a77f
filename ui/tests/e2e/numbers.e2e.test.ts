// Numbers typed the German way reach the files as meant, in Chromium through the real core: the
// client editor's fee, rate and hours, the settings' tax rate and invoice counter and a payment
// all read "2.000" as two thousand and "95,50" as ninety-five and a half, show what was stored
// once left, and refuse a text that reads two ways instead of storing a number the user did not mean.

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Client } from '../../src/lib/types';
import { makeClient, makeRow } from '../support/fakeCore';
import { findIpcHost, type IpcHost, patience, settingsValues, sharedBrowser, waitForStatus, withCore } from './harness';

const hostPath = findIpcHost();
// Wednesday 20 May 2026 in Berlin.
const now = '2026-05-20T09:00:00+02:00';
const german = { now, locale: 'de-DE', timezoneId: 'Europe/Berlin' };

const browser = sharedBrowser({ onCore: true });

/** German money as the page writes it, the no-break space before the sign made plain. */
const plain = (text: string | null) => (text ?? '').replace(/\u00a0/g, ' ');

async function openTool(page: Page, item: RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

const storedClients = async (host: IpcHost) => (await host.must('get_clients')) as Client[];

/** Types the text over the field's own and leaves it with Tab, as a user moving on does. */
async function typeAndLeave(page: Page, field: Locator, text: string): Promise<void> {
  await field.fill(text);
  await page.keyboard.press('Tab');
}

describe.skipIf(!hostPath)('numbers typed the German way through the real core', () => {
  it("the client editor stores the fee, rate and hours as German writes them, and refuses what reads two ways", async () => {
    const setup = async (host: IpcHost) => {
      await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€' }));
      await host.must('set_onboarding_completed');
    };
    await withCore(browser(), { core: { now }, setup }, async ({ host, open }) => {
      const { page, errors } = await open(german);
      await page.getByTestId('week-label').waitFor();
      await openTool(page, /^Clients \(0\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByLabel('Client name').fill('Corvid');
      await editor.getByLabel('Billing model').selectOption('Flat monthly retainer');
      const fee = editor.getByLabel('Monthly retainer fee');
      const save = editor.getByRole('button', { name: 'Save Client' });

      const fees: [string, number, string][] = [
        ['2.000', 2000, '2.000,00'],
        ['1.200,00', 1200, '1.200,00'],
        ['12.500,50', 12500.5, '12.500,50'],
      ];
      for (const [typed, stored, shown] of fees) {
        await typeAndLeave(page, fee, typed);
        await expect.poll(() => fee.inputValue(), { ...patience, message: typed }).toBe(shown);
        await save.click();
        await expect.poll(async () => (await storedClients(host))[0]?.retainerFee, { ...patience, message: typed }).toBe(stored);
        // The list says what the field says.
        await expect
          .poll(async () => plain(await editor.locator('[aria-current="true"]').textContent()), patience)
          .toBe(`Corvid${shown} € / month`);
      }

      // "95.50" is 95,50 in English and a mistyped 9.550 in German: nothing is saved for it.
      const rate = editor.getByLabel('Hourly / overage rate');
      await typeAndLeave(page, rate, '95.50');
      await expect.poll(() => rate.getAttribute('aria-invalid'), patience).toBe('true');
      const reason = '"95.50" reads two ways: write 95,50 (decimal mark ",")';
      await expect.poll(() => editor.getByText(reason, { exact: true }).count(), patience).toBe(1);
      await save.click();
      await expect.poll(() => editor.getByRole('alert').textContent(), patience).toBe(`Hourly / overage rate: ${reason}.`);
      // The keyboard is taken to the field to mend.
      await expect.poll(() => rate.evaluate((e) => e === document.activeElement), patience).toBe(true);
      expect((await storedClients(host))[0].hourlyRate).toBe(150);

      await typeAndLeave(page, rate, '95,5');
      await expect.poll(() => rate.inputValue(), patience).toBe('95,50');
      await typeAndLeave(page, editor.getByLabel('Included retainer hours'), '16');
      await typeAndLeave(page, editor.getByLabel('Rollover hours'), '2,5');
      await expect.poll(() => editor.getByLabel('Rollover hours').inputValue(), patience).toBe('2,5');
      await save.click();
      await expect
        .poll(async () => {
          const [c] = await storedClients(host);
          return [c.hourlyRate, c.retainerFee, c.retainerHours, c.rolloverHours];
        }, patience)
        .toEqual([95.5, 12500.5, 16, 2.5]);
      await expect.poll(() => rate.inputValue(), patience).toBe('95,50');
      expect(errors).toEqual([]);
    });
  });

  it('the settings and the payment field read and show numbers the same way', async () => {
    // 20 hours at 119 an hour: 2.380,00 € due for May.
    const setup = async (host: IpcHost) => {
      await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€', taxRate: 0 }));
      await host.must('set_onboarding_completed');
      const client = (await host.must('save_client', {
        client: makeClient({ id: '', name: 'Acme', project: 'Build', hourlyRate: 119 }),
      })) as Client;
      await host.must('save_week_rows', {
        weekStart: '2026-05-18',
        rows: [makeRow({ clientId: client.id, clientName: 'Acme', project: 'Build', days: ['8', '8', '4', '', '', '', ''] })],
      });
    };
    await withCore(browser(), { core: { now }, setup }, async ({ host, open }) => {
      const { page, errors } = await open(german);
      await page.getByTestId('week-label').waitFor();

      await page.getByRole('tab', { name: 'Billing' }).click();
      const card = page.getByTestId('invoice-card');
      await card.getByRole('button', { name: 'Show invoice controls' }).click();
      const paid = card.getByLabel('Paid amount');
      await paid.click();
      await expect.poll(() => paid.inputValue(), patience).toBe('0,00');
      await typeAndLeave(page, paid, '2.380,00');
      await waitForStatus(page, 'Recorded payment for Acme');
      const [record] = (await host.must('get_monthly_invoices', { reference: '2026-05-01' })) as { amountPaid: number }[];
      expect(record.amountPaid).toBe(2380);
      await paid.click();
      await expect.poll(() => paid.inputValue(), patience).toBe('2.380,00');
      await page.keyboard.press('Tab');

      await openTool(page, /^Settings$/);
      const settings = page.getByRole('dialog', { name: 'Settings' });
      await settings.getByRole('tab', { name: 'Invoicing' }).click();
      const tax = settings.getByLabel('Tax %');
      await typeAndLeave(page, tax, '7.5');
      await settings.getByRole('button', { name: 'Save', exact: true }).click();
      await expect
        .poll(() => settings.getByRole('alert').textContent(), patience)
        .toBe('Tax %: "7.5" reads two ways: write 7,5 (decimal mark ",").');
      await typeAndLeave(page, tax, '19,5');
      await expect.poll(() => tax.inputValue(), patience).toBe('19,5');
      await typeAndLeave(page, settings.getByLabel('Next invoice #'), '1.000');
      await expect.poll(() => settings.getByLabel('Next invoice #').inputValue(), patience).toBe('1000');
      await settings.getByRole('button', { name: 'Save', exact: true }).click();
      await settings.waitFor({ state: 'detached', ...patience });
      expect(host.settingsFile()).toMatchObject({ tax_rate: 19.5, next_invoice_number: 1000 });
      expect(errors).toEqual([]);
    });
  });
});
