// The HTML invoice as a browser lays it out, written by the real core: the document names its
// language, and a sender name longer than its line wraps in the parties' block while the invoice
// number beside it keeps one line.

import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { makeClient, makeRow } from '../support/fakeCore';
import { findIpcHost, settingsValues, sharedBrowser, withCore } from './harness';

const hostPath = findIpcHost();

const browser = sharedBrowser({ onCore: true });

/** How many lines the text of the element takes. */
const lineCount = (element: Element) => {
  const range = document.createRange();
  range.selectNodeContents(element);
  return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
};

describe.skipIf(!hostPath)('the HTML invoice in a browser', () => {
  it('names its language and keeps the invoice number on one line beside a long sender name', async () => {
    await withCore(browser(), {}, async ({ host }) => {
      const sender = 'Priya Raghunathan Consulting Services and Advisory Partners LLP';
      await host.must('save_config', settingsValues({ consultantName: sender, invoiceNumberPrefix: 'INV-2026-' }));
      const client = (await host.must('save_client', {
        client: makeClient({ id: '', name: 'Acme', project: 'Build', hourlyRate: 100, billingModel: 'hourly' }),
      })) as { id: string };
      await host.must('save_week_rows', {
        weekStart: '2026-05-18',
        rows: [makeRow({ clientId: client.id, clientName: 'Acme', project: 'Build', days: ['3', '', '', '', '', '', ''] })],
      });
      const [invoice] = (await host.must('get_monthly_invoices', { reference: '2026-05-01' })) as { invoiceNumber: string }[];
      const path = (await host.must('export_invoice_html', {
        clientId: client.id,
        month: '2026-05-01',
        exportFolder: join(host.home, 'Exports'),
      })) as string;

      const context = await browser().newContext({ viewport: { width: 900, height: 700 } });
      try {
        const page = await context.newPage();
        await page.goto(pathToFileURL(path).href);
        expect(await page.evaluate(() => document.documentElement.lang)).toBe('en');
        const number = page.getByText(`Invoice #${invoice.invoiceNumber}`);
        const name = page.getByText(sender);
        expect(await name.evaluate(lineCount)).toBeGreaterThan(1);
        expect(await number.evaluate(lineCount)).toBe(1);
      } finally {
        await context.close();
      }
    });
  });
});
