// The billing road in a real browser through the real core: a month with hours gives an invoice
// card with its amount, which is marked sent, paid in full, and written as PDF and HTML through
// the destination question, each reported by the finished-export dialog. The files are checked
// where the core wrote them, inside the test's temporary home.

import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { statusHoldMs } from '../../src/state/fields';
import { makeClient, makeRow } from '../support/fakeCore';
import { findIpcHost, IpcHost, openPage, settingsValues, sharedBrowser } from './harness';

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
const expectStatus = (page: Page, text: string) => expect.poll(() => page.getByRole('status').textContent()).toBe(text);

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
    const host = new IpcHost(hostPath!);
    try {
      await prepareCore(host);
      // The default export folder is the user's Downloads folder, when there is one.
      const downloads = join(host.home, 'Downloads');
      mkdirSync(downloads);

      const { context, page, errors } = await openPage(browser(), {
        backend: host,
        now: '2026-05-20T09:00:00+02:00',
        timezoneId: 'Europe/Berlin',
        locale: 'en-US',
      });
      try {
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
      } finally {
        await context.close();
      }
    } finally {
      await host.close();
    }
  });
});
