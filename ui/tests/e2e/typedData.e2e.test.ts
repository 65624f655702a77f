// What a user types reaches the data file as meant, in Chromium through the real core: hours in a
// row without a client are never passed off as saved, a backup written under another first day
// of the week shows its hours in the grid, and numbers typed the European way read right, and
// read back with the user's decimal mark.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { numberText } from '../../src/lib/numberText';
import type { Client, RowData } from '../../src/lib/types';
import { statusHoldMs } from '../../src/state/fields';
import { makeClient, makeRow } from '../support/fakeCore';
import {
  type CoreSession,
  farPartsShown,
  findIpcHost,
  type IpcHost,
  type OpenedPage,
  type PageOptions,
  patience,
  settingsValues,
  sharedBrowser,
  waitForStatus,
  withCore,
} from './harness';

const hostPath = findIpcHost();
// Wednesday 20 May 2026.
const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';
const unassignedText = '1 row with hours has no client and was not saved: choose a client.';

const browser = sharedBrowser({ onCore: true });

/** Readies a core past the setup assistant with the settings and one client, Acme, whose week holds `rows`. */
function acmeCore(settings: Record<string, unknown>, rows: (id: string) => RowData[] = () => []) {
  return async (host: IpcHost): Promise<Client> => {
    await host.must('save_config', settingsValues(settings));
    await host.must('set_onboarding_completed');
    const acme = (await host.must('save_client', {
      client: makeClient({ id: '', name: 'Acme', project: 'Build', projects: ['Build', 'Design', 'Support'], hourlyRate: 100 }),
    })) as Client;
    await host.must('save_week_rows', { weekStart: week, rows: rows(acme.id) });
    return acme;
  };
}

async function showPage(open: CoreSession<unknown>['open'], options: Omit<PageOptions, 'backend' | 'now'> = {}): Promise<OpenedPage> {
  const opened = await open({ now, ...options });
  await opened.page.getByTestId('week-label').waitFor();
  return opened;
}

const cell = (page: Page, address: string) => page.locator(`[data-grid-cell="${address}"]`);
const storedWeeks = (host: IpcHost) => (host.dataFile()?.weeks ?? {}) as Record<string, RowData[]>;
const status = (page: Page) => page.getByRole('status');
const statusColour = (page: Page) => status(page).getAttribute('class');

/** Types each text into the next day cell of the row, leaving each cell with Tab. */
async function typeDays(page: Page, row: number, texts: string[]): Promise<void> {
  await cell(page, `${row}-3`).click();
  for (const text of texts) {
    await page.keyboard.type(text);
    await page.keyboard.press('Tab');
  }
}

describe.skipIf(!hostPath)('hours in a row without a client', () => {
  it('are never reported saved: the status says so in yellow, the week stays unsaved and leaving it asks', async () => {
    const setup = acmeCore({}, (id) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build', days: ['1', '', '', '', '', '', ''] })]);
    await withCore(browser(), { setup }, async ({ host, open, ready: acme }) => {
      const { page, errors } = await showPage(open);
      await waitForStatus(page, 'Loaded 1 row(s)');
      const saveButton = page.getByRole('button', { name: 'Save current week' });

      await page.getByRole('button', { name: '+ Add row' }).click();
      await typeDays(page, 1, ['2', '3', '60m']);
      expect(await page.getByTestId('row-total').nth(1).textContent()).toBe('6h');
      await waitForStatus(page, unassignedText);
      expect(await statusColour(page)).toContain('text-amber-700');
      await expect.poll(() => saveButton.isEnabled(), patience).toBe(true);
      expect(storedWeeks(host)[week]).toEqual([
        { clientId: acme.id, clientName: 'Acme', project: 'Build', notes: '', days: ['1', '', '', '', '', '', ''] },
      ]);

      // With autosave on the week question still stands before the next week, and saving on the
      // way keeps the user on the week with the rows that need a client.
      await page.getByRole('button', { name: 'Next week' }).click();
      const question = page.getByRole('dialog', { name: 'Change week?' });
      await question.waitFor(patience);
      // The question shows with the flush's end; the status line shows it some frames later.
      await farPartsShown(page);
      expect(await status(page).textContent()).toBe(unassignedText);
      await question.getByRole('button', { name: 'Save and Go to next week' }).click();
      await waitForStatus(page, unassignedText);
      await question.waitFor({ state: 'detached' });
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
      await page.keyboard.press('Control+s');
      await waitForStatus(page, unassignedText);
      await expect.poll(() => saveButton.isEnabled(), patience).toBe(true);

      // Given a client, the row saves with every hour typed.
      await cell(page, '1-0').selectOption({ label: 'Acme' });
      await waitForStatus(page, 'Autosaved.');
      await expect.poll(() => saveButton.isEnabled(), patience).toBe(false);
      expect(storedWeeks(host)[week]).toEqual([
        { clientId: acme.id, clientName: 'Acme', project: 'Build', notes: '', days: ['1', '', '', '', '', '', ''] },
        { clientId: acme.id, clientName: 'Acme', project: 'Design', notes: '', days: ['2', '3', '1h', '', '', '', ''] },
      ]);

      // A row with neither client nor hours stays as quiet as before.
      await page.clock.fastForward(statusHoldMs + 100);
      await page.getByRole('button', { name: '+ Add row' }).click();
      // The status line shows the edit a frame later; until then it still says "Autosaved.".
      await waitForStatus(page, 'Edited. Autosaving...');
      await waitForStatus(page, 'Autosaved.');
      expect(await statusColour(page)).toContain('text-green-700');
      await page.getByRole('button', { name: 'Next week' }).click();
      await expect.poll(() => page.getByTestId('week-label').textContent(), patience).toBe('2026-05-25 - 2026-05-31');
      expect(await question.count()).toBe(0);
      expect(errors).toEqual([]);
    });
  });

  it('with autosave off, the save answer of the week question leaves them on the week, unsaved', async () => {
    await withCore(browser(), { setup: acmeCore({}) }, async ({ host, open }) => {
      await host.must('save_ui_prefs', {
        compactView: false,
        notesWrap: false,
        clientTabs: false,
        burnCompact: false,
        autoSave: false,
        activeClientId: '',
      });
      const { page } = await showPage(open);
      await waitForStatus(page, 'Loaded 0 row(s)');
      await page.getByRole('button', { name: '+ Add row' }).click();
      await page.getByRole('button', { name: '+ Add row' }).click();
      await typeDays(page, 0, ['4']);
      await cell(page, '1-5').click();
      await page.keyboard.type('30m');
      await page.keyboard.press('Tab');

      await page.getByRole('button', { name: 'Next week' }).click();
      const question = page.getByRole('dialog', { name: 'Change week?' });
      await question.getByRole('button', { name: 'Save and Go to next week' }).click();
      await waitForStatus(page, '2 rows with hours have no client and were not saved: choose a client.');
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
      await expect.poll(() => page.getByRole('button', { name: 'Save current week' }).isEnabled(), patience).toBe(true);
      expect(storedWeeks(host)[week]).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('a restored backup', () => {
  it('written while the week began on Monday shows its hours in a grid that begins on Sunday', async () => {
    await withCore(browser(), { setup: acmeCore({ weekStartDay: 0 }) }, async ({ host, open, ready: acme }) => {
      const row = (days: string[]): RowData => ({ clientId: acme.id, clientName: 'Acme', project: 'Build', notes: '', days });
      const backups = join(host.home, 'Backups');
      mkdirSync(backups);
      const backup = join(backups, 'monday-backup.json');
      // Monday 18 May: 2 hours; Sunday 24 May: 1 hour.
      writeFileSync(
        backup,
        JSON.stringify({ clients: [acme], weeks: { [week]: [row(['2', '', '', '', '', '', '1'])] }, invoices: [] }, null, 2),
      );
      const answers: (string | null)[] = [backup];
      const { page, errors } = await showPage(open, { fileDialogs: answers });
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-17 - 2026-05-23');

      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: /^Settings$/ }).click();
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByRole('tab', { name: 'App' }).click();
      await dialog.getByRole('button', { name: 'Restore backup' }).click();
      const confirmation = dialog.getByTestId('restore-confirmation');
      await confirmation.getByRole('button', { name: 'Restore', exact: true }).click();
      await confirmation.waitFor({ state: 'hidden' });
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();

      const days = () => page.locator('[data-grid-cell^="0-"][inputmode="decimal"]').evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value));
      await expect.poll(days, patience).toEqual(['', '2', '', '', '', '', '']);
      expect(storedWeeks(host)).toEqual({
        '2026-05-17': [row(['', '2', '', '', '', '', ''])],
        '2026-05-24': [row(['1', '', '', '', '', '', ''])],
      });
      await page.getByRole('button', { name: 'Next week' }).click();
      await expect.poll(days, patience).toEqual(['1', '', '', '', '', '', '']);
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('numbers typed the European way', () => {
  it('a comma in a day cell is the decimal mark', async () => {
    const setup = acmeCore({}, (id) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build' })]);
    await withCore(browser(), { setup }, async ({ host, open, ready: acme }) => {
      const { page } = await showPage(open);
      await waitForStatus(page, 'Loaded 1 row(s)');
      await cell(page, '0-3').click();
      await page.keyboard.type('1,5');
      // Shown as typed while the cell has the focus, in the stored form once it is left.
      expect(await cell(page, '0-3').inputValue()).toBe('1,5');
      await page.keyboard.press('Tab');
      expect(await cell(page, '0-3').inputValue()).toBe('1.5');
      await page.keyboard.type('2,25');
      await page.keyboard.press('Tab');
      expect(await page.getByTestId('row-total').textContent()).toBe('3h 45m');
      await waitForStatus(page, 'Autosaved.');
      // A save of the row as it was part-typed ("2") says "Autosaved." too: the week is saved once
      // the button has nothing left to save.
      await expect.poll(() => page.getByRole('button', { name: 'Save current week' }).isEnabled(), patience).toBe(false);
      expect(storedWeeks(host)[week]).toEqual([
        { clientId: acme.id, clientName: 'Acme', project: 'Build', notes: '', days: ['1.5', '2.25', '', '', '', '', ''] },
      ]);
    });
  });

  it('the payment field reads grouping and decimal marks as meant and refuses what is no amount', async () => {
    // 20 hours at 100 an hour: 2,000.00 due for May.
    const setup = acmeCore({}, (id) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build', days: ['8', '8', '4', '', '', '', ''] })]);
    await withCore(browser(), { setup }, async ({ host, open }) => {
      const { page, errors } = await showPage(open);
      await page.getByRole('tab', { name: 'Billing' }).click();
      const card = page.getByTestId('invoice-card');
      await card.getByRole('button', { name: 'Show invoice controls' }).click();
      const field = card.getByLabel('Paid amount');
      const storedPaid = async () =>
        ((await host.must('get_monthly_invoices', { reference: '2026-05-01' })) as { amountPaid: number }[])[0].amountPaid;
      // Typing mode shows the stored amount plainly; the typed text replaces that text, so it is
      // typed once the field shows it.
      const typeAmount = async (typed: string, stored: number) => {
        await field.click();
        await expect.poll(() => field.evaluate((e) => e === document.activeElement), patience).toBe(true);
        await expect.poll(() => field.inputValue(), patience).toBe(numberText(stored, 'money', 'en-US'));
        await field.fill(typed);
        await page.keyboard.press('Tab');
      };

      const cases: [string, number, string][] = [
        ['1.234,50', 1234.5, '$1,234.50'],
        ['1 500,05', 1500.05, '$1,500.05'],
        ["1'250.75", 1250.75, '$1,250.75'],
        ['1,100', 1100, '$1,100.00'],
      ];
      let stored = 0;
      for (const [typed, want, shown] of cases) {
        await typeAmount(typed, stored);
        stored = want;
        await waitForStatus(page, 'Recorded payment for Acme');
        await expect.poll(storedPaid, { ...patience, message: `stored after ${typed}` }).toBe(want);
        // The refreshed record has reached the card before the next amount is typed.
        await expect.poll(() => field.inputValue(), patience).toBe(shown);
        await expect.poll(() => page.getByTestId('tile-Paid').textContent(), patience).toContain(shown);
        // The editor sends one save at a time: the next amount waits until this one has ended.
        await expect.poll(() => card.getByRole('button', { name: /^Sav/ }).textContent(), patience).toBe('Save');
        await page.clock.fastForward(statusHoldMs + 100);
      }

      for (const typed of ['12abc', '1-2', '']) {
        await typeAmount(typed, stored);
        const text = typed === '' ? 'no amount was typed' : `"${typed}" is not a number`;
        await waitForStatus(page, `Payment not recorded for Acme: ${text}.`);
        expect(await statusColour(page)).toContain('text-red-600');
        await expect.poll(() => field.inputValue(), patience).toBe('$1,100.00');
        expect(await storedPaid()).toBe(1100);
      }
      expect(errors).toEqual([]);
    });
  });
});

describe.skipIf(!hostPath)('hours read back with the decimal mark of German and Polish', () => {
  for (const locale of ['de-DE', 'pl-PL']) {
    it(`${locale}: a tidied cell keeps the comma, the row holds the point, Billing's hours take the comma`, async () => {
      const setup = acmeCore({}, (id) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build' })]);
      await withCore(browser(), { setup }, async ({ host, withPage, ready: acme }) => {
        const shown = (page: Page) => Promise.all(['0-3', '0-4', '0-5'].map((a) => cell(page, a).inputValue()));
        await withPage({ now, locale }, async ({ page }) => {
          await page.getByTestId('week-label').waitFor();
          await waitForStatus(page, 'Loaded 1 row(s)');
          await typeDays(page, 0, ['1,5', '3,25', '1.25']);
          expect(await shown(page)).toEqual(['1,5', '3,25', '1,25']);
          expect(await page.getByTestId('row-total').textContent()).toBe('6h');
          await waitForStatus(page, 'Autosaved.');
          // An autosave after the first cell says "Autosaved." too: the week is saved once the
          // button has nothing left to save.
          await expect.poll(() => page.getByRole('button', { name: 'Save current week' }).isEnabled(), patience).toBe(false);
          expect(storedWeeks(host)[week]).toEqual([
            { clientId: acme.id, clientName: 'Acme', project: 'Build', notes: '', days: ['1.5', '3.25', '1.25', '', '', '', ''] },
          ]);
        });

        // Read back after a new start as they were typed, and 6 hours on the invoice card likewise.
        await withPage({ now, locale }, async ({ page, errors }) => {
          await page.getByTestId('week-label').waitFor();
          await waitForStatus(page, 'Loaded 1 row(s)');
          expect(await shown(page)).toEqual(['1,5', '3,25', '1,25']);
          await page.getByRole('tab', { name: 'Billing' }).click();
          const card = page.getByTestId('invoice-card');
          await card.getByRole('button', { name: 'Show invoice controls' }).click();
          expect(await card.getByTestId('invoice-line').textContent()).toMatch(/\|6,00h at /);
          expect(errors).toEqual([]);
        });
      });
    });
  }
});
