// Where the keyboard lands in Chromium once a control it was on goes away, turns disabled or opens
// something: a new client's form takes the name typed next, a delete asks with the focus on its
// safe choice and keeps it there when refused, Billing's "‹" keeps the focus at the first month,
// the backup's folder chooser gives it back; the Work/Billing and the settings tabs follow the
// tabs pattern (arrows, one Tab stop), each invoice card's toggle names its invoice, and Enter in
// a field of the setup assistant goes on as its main button does.

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultConfig, FakeCore, makeClient, makeInvoice, makeRow } from '../support/fakeCore';
import { fakeBackend, focusedName, type OpenedPage, patience, sharedBrowser, waitForStatus, withPage } from './harness';

const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';

const browser = sharedBrowser({ onCore: false });

const acme = makeClient({ id: 'c1', name: 'Acme', project: 'Build', projects: ['Build'] });
const beta = makeClient({ id: 'c2', name: 'Beta', project: 'General', projects: ['General'] });

/** Acme with a row this week, Beta without any; an invoice of each for May, one for Acme in April. */
function core(overrides: ConstructorParameters<typeof FakeCore>[0] = {}): FakeCore {
  return new FakeCore({
    config: defaultConfig({ dateFormat: 'iso' }),
    clients: [acme, beta],
    weeks: { [week]: [makeRow({ clientId: 'c1', project: 'Build', days: ['2h 30m', '', '', '', '', '', ''] })] },
    invoices: [
      makeInvoice({ clientId: 'c1', clientName: 'Acme', month: '2026-04-01' }),
      makeInvoice({ clientId: 'c1', clientName: 'Acme' }),
      makeInvoice({ clientId: 'c2', clientName: 'Beta' }),
    ],
    ...overrides,
  });
}

function withWeek(fake: FakeCore, body: (page: Page, opened: OpenedPage) => Promise<void>): Promise<void> {
  return withPage(browser(), { backend: fakeBackend(fake), now }, async (opened) => {
    await waitForStatus(opened.page, 'Loaded 1 row(s)');
    await body(opened.page, opened);
    expect(opened.errors).toEqual([]);
  });
}

/** Whether the control has the focus; false while it does not exist. */
const hasFocus = async (target: Locator) =>
  (await target.count()) === 1 && (await target.evaluate((el) => el === document.activeElement));

async function waitForFocus(target: Locator): Promise<void> {
  await expect.poll(() => hasFocus(target), patience).toBe(true);
}

async function openTool(page: Page, item: string | RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

describe('where the keyboard lands', () => {
  it('puts the focus on the name of a new client, also when one is being typed already', async () => {
    await withWeek(core(), async (page) => {
      await openTool(page, /^Clients \(2\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByRole('button', { name: /^Acme/ }).click();
      const name = editor.getByLabel('Client name');
      await expect.poll(() => name.inputValue(), patience).toBe('Acme');
      for (const [typed, want] of [
        ['Gamma', 'Gamma'],
        // A second press keeps the client being typed and goes on typing it.
        [' Labs', 'Gamma Labs'],
      ]) {
        await editor.getByRole('button', { name: '+ New client' }).focus();
        await page.keyboard.press('Enter');
        await waitForFocus(name);
        await page.keyboard.type(typed);
        expect(await name.inputValue()).toBe(want);
      }
    });
  });

  it("asks before a delete with the focus on its safe choice, and keeps it there when the delete is refused", async () => {
    const fake = core();
    await withWeek(fake, async (page) => {
      await openTool(page, /^Clients \(2\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      const keep = editor.getByRole('button', { name: 'Keep client' });
      for (const client of ['Acme', 'Beta']) {
        await editor.getByRole('button', { name: new RegExp(`^${client}`) }).click();
        await expect.poll(() => editor.getByLabel('Client name').inputValue(), patience).toBe(client);
        // Two Enters on "Delete" ask and then take back the question: nothing is deleted.
        const remove = editor.getByRole('button', { name: 'Delete', exact: true });
        await remove.focus();
        await page.keyboard.press('Enter');
        await waitForFocus(keep);
        await page.keyboard.press('Enter');
        await waitForFocus(remove);
        expect(await editor.getByRole('button', { name: 'Confirm delete' }).count()).toBe(0);
        expect(fake.callsOf('delete_client')).toEqual([]);
      }

      // Acme has hours this week: its delete is refused, and the focus stays on the safe choice.
      await editor.getByRole('button', { name: /^Acme/ }).click();
      await expect.poll(() => editor.getByLabel('Client name').inputValue(), patience).toBe('Acme');
      await editor.getByRole('button', { name: 'Delete', exact: true }).click();
      await editor.getByRole('button', { name: 'Confirm delete' }).click();
      await editor.getByRole('alert').filter({ hasText: 'Delete failed: ' }).waitFor(patience);
      await waitForFocus(keep);
      expect(fake.callsOf('delete_client')).toEqual([{ clientId: 'c1' }]);
    });
  });

  it('keeps the focus on "‹" when it reaches the first billable month, where Enter goes no further', async () => {
    await withWeek(core(), async (page) => {
      await page.getByRole('tab', { name: 'Billing' }).click();
      const previous = page.getByRole('button', { name: 'Previous billing month' });
      const month = page.getByTitle('Current billing month');
      await expect.poll(() => month.textContent(), patience).toBe('2026-05');
      await previous.focus();
      await page.keyboard.press('Enter');
      await expect.poll(() => month.textContent(), patience).toBe('2026-04');
      expect(await previous.getAttribute('title')).toBe('No earlier billing months');
      await page.getByTestId('invoice-card').first().waitFor(patience);
      await waitForFocus(previous);
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      await waitForFocus(month);
      expect(await month.textContent()).toBe('2026-04');
    });
  });

  it('gives the focus back to "Export backup" after its folder chooser, chosen or cancelled', async () => {
    const fake = core().hold('plugin:dialog|open');
    await withWeek(fake, async (page) => {
      await openTool(page, 'Settings');
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByRole('tab', { name: 'App' }).click();
      const exportBackup = dialog.getByRole('button', { name: /^Export(ing)? backup$|^Exporting$/ });
      const readyAndFocused = () => exportBackup.evaluate((el: HTMLButtonElement) => !el.disabled && el === document.activeElement);
      for (const [answer, exports] of [['/home/ada/backups', 1], [null, 1]] as const) {
        fake.data.dialogAnswer = answer;
        await exportBackup.focus();
        await page.keyboard.press('Enter');
        // The chooser is open: the button is busy, and the focus has left it.
        await expect.poll(() => fake.pending('plugin:dialog|open').length, patience).toBe(1);
        await expect.poll(() => exportBackup.isDisabled(), patience).toBe(true);
        await expect.poll(() => focusedName(page), patience).toBe('nothing');
        await fake.pending('plugin:dialog|open')[0].release();
        await expect.poll(readyAndFocused, patience).toBe(true);
        expect(fake.callsOf('export_data_backup')).toHaveLength(exports);
      }
    });
  });

  it('follows the tabs pattern in the main tabs and the settings: arrows choose, one Tab stop', async () => {
    await withWeek(core(), async (page) => {
      const mainTab = (name: string) => page.getByRole('tablist').first().getByRole('tab', { name });
      await page.getByRole('button', { name: 'Tools' }).focus();
      await page.keyboard.press('Tab');
      await waitForFocus(mainTab('Work'));
      interface Step {
        key: string;
        selected: string;
        shows: Locator;
      }
      const work = page.getByTestId('week-row').first();
      const billing = page.getByTestId('billing-view');
      const steps: Step[] = [
        { key: 'ArrowRight', selected: 'Billing', shows: billing },
        { key: 'ArrowRight', selected: 'Work', shows: work },
        { key: 'ArrowLeft', selected: 'Billing', shows: billing },
        { key: 'Home', selected: 'Work', shows: work },
        { key: 'End', selected: 'Billing', shows: billing },
      ];
      for (const step of steps) {
        await page.keyboard.press(step.key);
        await waitForFocus(mainTab(step.selected));
        expect(await mainTab(step.selected).getAttribute('aria-selected'), step.key).toBe('true');
        await step.shows.waitFor(patience);
      }
      // One Tab stop: the next Tab leaves the tabs for the panel they show.
      await page.keyboard.press('Tab');
      expect(await focusedName(page)).not.toBe('Work');
      await page.keyboard.press('Shift+Tab');
      await waitForFocus(mainTab('Billing'));
      const panel = page.getByRole('tabpanel', { name: 'Billing' });
      expect(await panel.count()).toBe(1);

      await openTool(page, 'Settings');
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      const tab = (name: string) => dialog.getByRole('tab', { name });
      await waitForFocus(dialog.getByLabel('Consultant name'));
      await page.keyboard.press('Shift+Tab');
      await waitForFocus(tab('Profile'));
      for (const [key, selected, field] of [
        ['ArrowRight', 'App', 'CSV export folder'],
        ['ArrowRight', 'Invoicing', 'Currency'],
        ['ArrowRight', 'Profile', 'Consultant name'],
        ['ArrowLeft', 'Invoicing', 'Currency'],
      ]) {
        await page.keyboard.press(key);
        await waitForFocus(tab(selected));
        expect(await tab(selected).getAttribute('aria-selected'), key).toBe('true');
        await dialog.getByLabel(field).waitFor(patience);
      }
      await page.keyboard.press('Tab');
      await waitForFocus(dialog.getByLabel('Currency'));
      expect(await dialog.getByRole('tabpanel', { name: 'Invoicing' }).count()).toBe(1);
    });
  });

  it("names the invoice each card's toggle opens", async () => {
    await withWeek(core(), async (page) => {
      await page.getByRole('tab', { name: 'Billing' }).click();
      const toggles = page.getByTestId('invoice-card').getByRole('button', { name: /invoice controls/ });
      await expect.poll(() => toggles.count(), patience).toBe(2);
      const names = await toggles.evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')));
      expect(names).toEqual(['Show invoice controls for Acme, 2026-05', 'Show invoice controls for Beta, 2026-05']);
      await toggles.first().click();
      await expect.poll(() => toggles.first().getAttribute('aria-label'), patience).toBe('Hide invoice controls for Acme, 2026-05');
      expect(await toggles.first().getAttribute('title')).toBe('Hide invoice controls');
    });
  });

  it("goes on from a field of the setup assistant on Enter as the step's main button does", async () => {
    const fake = core({ config: defaultConfig({ consultantName: '', onboardingCompleted: false }), clients: [], weeks: {} });
    await withPage(browser(), { backend: fakeBackend(fake), now }, async ({ page, errors }) => {
      const assistant = page.getByRole('dialog', { name: 'Setup assistant' });
      const name = assistant.getByLabel('Consultant name');
      await waitForFocus(name);
      // Nothing typed: Enter says what the button says.
      await page.keyboard.press('Enter');
      await assistant.getByRole('alert').filter({ hasText: 'Consultant name is required.' }).waitFor(patience);
      expect(fake.callsOf('save_config')).toEqual([]);
      await page.keyboard.type('Ada Consulting');
      await page.keyboard.press('Enter');
      await assistant.getByRole('heading', { name: 'First client' }).waitFor(patience);
      expect(fake.callsOf('save_config').map((a) => a.consultantName)).toEqual(['Ada Consulting']);

      await waitForFocus(assistant.getByLabel('Client name'));
      await page.keyboard.type('Acme');
      await page.keyboard.press('Enter');
      await assistant.waitFor({ state: 'detached', ...patience });
      expect(fake.callsOf('save_client').map((a) => (a.client as { name: string }).name)).toEqual(['Acme']);
      expect(errors).toEqual([]);
    });
  });
});
