// An invoice's sent date is the day it was sent, in Chromium through the real core: marked sent or
// paid in full in December, November's invoices store that December day, all in one form, and a
// sent moment an earlier version stored shows as the day the user's clock showed then.

import { describe, expect, it } from 'vitest';
import type { Client, InvoiceRecord } from '../../src/lib/types';
import { statusHoldMs } from '../../src/state/fields';
import { makeClient, makeRow } from '../support/fakeCore';
import { findIpcHost, type IpcHost, patience, settingsValues, sharedBrowser, waitForStatus, withCore } from './harness';

const hostPath = findIpcHost();
// Thursday 17 December 2026, in Berlin.
const now = '2026-12-17T10:00:00+01:00';

const browser = sharedBrowser({ onCore: true });

const novemberRecords = (host: IpcHost) =>
  ((host.dataFile()?.invoices ?? []) as InvoiceRecord[]).filter((r) => r.month === '2026-11-01');

/** Three clients with November hours; the last one's invoice was marked sent by an earlier version. */
async function novemberCore(host: IpcHost): Promise<void> {
  await host.must('save_config', settingsValues({ currencyCode: 'EUR', currencySymbol: '€', dateFormat: 'local' }));
  await host.must('set_onboarding_completed');
  const rows = [];
  for (const [name, rate] of [['Acme', 100], ['Brightline', 119], ['Corvid', 80]] as const) {
    const client = (await host.must('save_client', { client: makeClient({ id: '', name, project: 'General', hourlyRate: rate }) })) as Client;
    rows.push(makeRow({ clientId: client.id, clientName: name, project: 'General', days: ['5', '', '', '', '', '', ''] }));
  }
  await host.must('save_week_rows', { weekStart: '2026-11-23', rows });
  const [, , corvid] = (await host.must('get_monthly_invoices', { reference: '2026-11-01' })) as InvoiceRecord[];
  // 00:30 on 1 December in Berlin, as the moment "Mark sent" stored then.
  await host.must('update_invoice_status', {
    clientId: corvid.clientId,
    month: '2026-11-01',
    status: 'unpaid',
    locked: true,
    sentAt: '2026-11-30T23:30:00.000Z',
  });
}

describe.skipIf(!hostPath)('sent dates through the real core', () => {
  it('stores the day an invoice is marked sent or paid in full, and shows an older moment as its local day', async () => {
    await withCore(browser(), { core: { now }, setup: novemberCore }, async ({ host, open }) => {
      const { page, errors } = await open({ now, locale: 'de-DE', timezoneId: 'Europe/Berlin' });
      await page.getByTestId('week-label').waitFor();
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByRole('button', { name: 'Previous billing month' }).click();
      await expect.poll(() => page.getByTestId('invoice-card').count(), patience).toBe(3);
      const card = (name: string) => page.getByTestId('invoice-card').filter({ hasText: name });

      const corvid = card('Corvid');
      await expect.poll(() => corvid.getByText(/^Sent /).textContent(), patience).toBe('Sent 1. Dez.');

      // Sent today, the calendar offering today for November's invoice.
      const acme = card('Acme');
      await acme.getByRole('button', { name: 'Show invoice controls' }).click();
      await expect.poll(() => acme.getByTitle('Sent date').textContent(), patience).toBe('17. Dez.');
      await acme.getByRole('button', { name: 'Mark sent' }).click();
      await waitForStatus(page, 'Marked Acme sent and locked');
      await expect.poll(() => acme.getByText(/^Sent /).textContent(), patience).toBe('Sent 17. Dez.');
      // A green result holds the status line for a while against the next one: let that time pass.
      await page.clock.fastForward(statusHoldMs + 100);

      // Paid in full without being marked sent: sent today too, in the same form.
      const brightline = card('Brightline');
      await brightline.getByRole('button', { name: 'Show invoice controls' }).click();
      const paid = brightline.getByLabel('Paid amount');
      await paid.click();
      await expect.poll(() => paid.inputValue(), patience).toBe('0,00');
      await paid.fill('595');
      await page.keyboard.press('Tab');
      await waitForStatus(page, 'Recorded payment for Brightline');
      await expect.poll(() => brightline.getByText(/^Sent /).textContent(), patience).toBe('Sent 17. Dez.');

      const sent = Object.fromEntries(novemberRecords(host).map((r) => [r.clientName, r.sentAt]));
      expect(sent).toEqual({ Acme: '2026-12-17', Brightline: '2026-12-17', Corvid: '2026-11-30T23:30:00.000Z' });
      expect(errors).toEqual([]);
    });
  });
});
