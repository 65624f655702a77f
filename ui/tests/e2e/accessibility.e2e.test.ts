// What axe-core finds in each view of the built page in Chromium: the Work tab with its burn cards
// and grid, the tools menu, the Billing tab with an open invoice card and its calendar, each tab
// of the settings dialog and a refused restore, the client editor and its delete question, the
// help dialog and both steps of the setup assistant. No view may have a serious or critical violation. One page walks every
// view, so axe is injected once.

import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { BurnSummary } from '../../src/lib/types';
import { defaultConfig, FakeCore, makeClient, makeInvoice, makeRow } from '../support/fakeCore';
import { fakeBackend, patience, sharedBrowser, withPage } from './harness';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const browser = sharedBrowser({ onCore: false });
const assistantPanel = '[data-testid="assistant-backdrop"] [role="dialog"]';

function burn(overrides: Partial<BurnSummary>): BurnSummary {
  return {
    clientId: 'c1',
    clientName: 'Acme',
    project: 'Build',
    periodStart: '2026-05-01',
    periodEnd: '2026-05-31',
    daysRemaining: 11,
    includedHours: 20,
    usedHours: 15,
    remainingHours: 5,
    overageHours: 0,
    overageAmount: 0,
    burnPercent: 75,
    expectedBurnPercent: 3,
    paceDeltaPercent: 72,
    paceStatus: 'ahead',
    status: 'healthy',
    ...overrides,
  };
}

/** Two clients with this week's rows, this month's burn and invoices: every part of a view shows. */
function richCore(): FakeCore {
  const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['Build', 'Run'], retainerHours: 20 });
  const beta = makeClient({
    id: 'c2',
    name: 'Beta Labs',
    projects: ['General'],
    billingModel: 'retainerPlusOverage',
    retainerFee: 2000,
    retainerHours: 10,
  });
  return new FakeCore({
    config: defaultConfig({ consultantName: 'Ada Consulting' }),
    clients: [acme, beta],
    weeks: {
      '2026-05-18': [
        makeRow({ clientId: 'c1', project: 'Build', notes: 'Sprint', days: ['2', '1h 30m', '', '', '', '', ''] }),
        makeRow({ clientId: 'c2', clientName: 'Beta Labs', project: 'General', days: ['', '3', '', '', '', '', ''] }),
      ],
    },
    burn: {
      '2026-05-01': [
        burn({}),
        burn({ clientId: 'c2', clientName: 'Beta Labs', project: '', usedHours: 12, includedHours: 10, remainingHours: 0, overageHours: 2, overageAmount: 200, burnPercent: 120, status: 'over' }),
      ],
    },
    invoices: [
      makeInvoice({ clientId: 'c1', clientName: 'Acme', invoiceNumber: '2026-05-Acme' }),
      makeInvoice({ clientId: 'c2', clientName: 'Beta Labs', amountPaid: 2000, status: 'paid', sentAt: '2026-05-02T10:00:00Z', locked: true }),
    ],
    changelog: [{ version: '0.1.0', date: '2026-05-01', summary: 'First release.' }],
    version: '0.1.0',
  });
}

interface Found {
  rule: string;
  impact: string;
  nodes: string[];
}

/** The serious and critical violations axe finds in the page, or inside the element `within`. */
async function seriousViolations(page: Page, within?: string): Promise<Found[]> {
  // Transitions (a tab turning dark, a button's colour) are measured once they have ended.
  await page.waitForFunction(
    () => document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity),
    undefined,
    patience,
  );
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axeScript });
  return page.evaluate(async (selector) => {
    const axe = (window as unknown as { axe: { run(context: unknown, options: unknown): Promise<{ violations: AxeResult[] }> } }).axe;
    interface AxeResult {
      id: string;
      impact: string | null;
      nodes: { target: string[]; failureSummary?: string }[];
    }
    const context = selector ? { include: [selector] } : document;
    // The accessible name must hold the visible label; axe keeps that rule among its experimental ones.
    const result = await axe.run(context, {
      rules: { 'label-content-name-mismatch': { enabled: true } },
      resultTypes: ['violations'],
    });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => ({
        rule: v.id,
        impact: v.impact ?? '',
        nodes: v.nodes.map((n) => `${n.target.join(' ')}: ${(n.failureSummary ?? '').replace(/\s+/g, ' ')}`),
      }));
  }, within);
}

async function openTool(page: Page, item: string | RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

describe('axe-core on every view of the page', () => {
  it('finds no serious or critical violation', async () => {
    const core = richCore();
    await withPage(browser(), { backend: fakeBackend(core), now: '2026-05-20T09:00:00Z' }, async ({ page, errors }) => {
      await page.getByTestId('burn-card').first().waitFor(patience);
      await expect.poll(() => page.getByRole('status').textContent(), patience).toBe('Loaded 2 row(s)');
      const found: Record<string, Found[]> = {};
      found['work tab'] = await seriousViolations(page);
      await page.getByRole('button', { name: 'Tools' }).click();
      found['tools menu'] = await seriousViolations(page, '[role="menu"]');
      await page.keyboard.press('Escape');

      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByTestId('invoice-card').first().waitFor(patience);
      const show = page.getByRole('button', { name: 'Show invoice controls' });
      await show.first().click();
      await show.first().click();
      await expect.poll(() => page.getByLabel('Paid amount').count(), patience).toBe(2);
      found['billing view'] = await seriousViolations(page);
      await page.getByTestId('invoice-card').first().getByTitle('Sent date').click();
      await page.getByRole('grid').waitFor(patience);
      found['sent date calendar'] = await seriousViolations(page, '[aria-label="Sent date calendar"]');
      await page.keyboard.press('Escape');

      await openTool(page, 'Settings');
      const settings = page.getByRole('dialog', { name: 'Settings' });
      await settings.waitFor(patience);
      for (const tab of ['Profile', 'App', 'Invoicing']) {
        await settings.getByRole('tab', { name: tab }).click();
        await expect.poll(() => settings.getByRole('tab', { name: tab }).getAttribute('aria-selected'), patience).toBe('true');
        found[`settings, ${tab}`] = await seriousViolations(page, '[role="dialog"]');
      }
      // A refused restore: its words beside the backup's name.
      await settings.getByRole('tab', { name: 'App' }).click();
      core.data.dialogAnswer = '/home/ada/notes.json';
      core.fail('restore_data_backup', 'Backup is not a valid Tallyvane data file: it names no clients, weeks or invoices');
      await settings.getByRole('button', { name: 'Restore backup' }).click();
      await settings.getByRole('button', { name: 'Restore', exact: true }).click();
      await settings.getByTestId('restore-refused').waitFor(patience);
      found['settings, refused restore'] = await seriousViolations(page, '[role="dialog"]');
      await settings.getByRole('button', { name: 'Cancel', exact: true }).click();

      await openTool(page, /^Clients \(2\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByRole('button', { name: /Beta Labs/ }).click();
      await editor.getByLabel('Monthly retainer fee').waitFor(patience);
      found['client editor'] = await seriousViolations(page, '[role="dialog"]');
      await editor.getByRole('button', { name: 'Delete', exact: true }).click();
      await editor.getByRole('button', { name: 'Keep client' }).waitFor(patience);
      found['client editor, delete question'] = await seriousViolations(page, '[role="dialog"]');
      await editor.getByRole('button', { name: 'Close', exact: true }).click();

      await openTool(page, 'Help');
      const help = page.getByRole('dialog', { name: 'Help' });
      await help.waitFor(patience);
      found.help = await seriousViolations(page, '[role="dialog"]');

      await help.getByRole('button', { name: 'Open setup assistant' }).click();
      const assistant = page.getByRole('dialog', { name: 'Setup assistant' });
      await assistant.waitFor(patience);
      found['setup assistant, basics'] = await seriousViolations(page, assistantPanel);
      await assistant.getByRole('button', { name: 'Save basics' }).click();
      await assistant.getByRole('heading', { name: 'First client' }).waitFor(patience);
      found['setup assistant, first client'] = await seriousViolations(page, assistantPanel);

      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((view) => [view, []])));
      expect(errors).toEqual([]);
    });
  });
});
