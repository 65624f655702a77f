// The keyboard focus of the dialogs in Chromium on the real core: each dialog starts on its first
// field (or its main button), starts again there when its step or tab changes, keeps Tab and
// Shift+Tab inside itself (the topmost one only), closes on Escape, and gives the focus back when it
// closes; "Add" puts the focus on the new row's client choice.

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { makeClient, makeRow } from '../support/fakeCore';
import { type CoreSession, findIpcHost, type IpcHost, type OpenedPage, patience, settingsValues, sharedBrowser, withCore } from './harness';

const hostPath = findIpcHost();
const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';
// Room for a busy machine: the page's own waits are a few hundred milliseconds at most.

const browser = sharedBrowser({ onCore: true });
/** Readies a core past the setup assistant with one client, Acme, and one row of it this week. */
async function acmeCore(host: IpcHost): Promise<void> {
  await host.must('save_config', settingsValues());
  await host.must('set_onboarding_completed');
  const acme = (await host.must('save_client', {
    client: makeClient({ id: '', name: 'Acme', project: 'Build', projects: ['Build', 'Design'], hourlyRate: 100 }),
  })) as { id: string };
  await host.must('save_week_rows', {
    weekStart: week,
    rows: [makeRow({ clientId: acme.id, clientName: 'Acme', project: 'Build', days: ['3', '', '', '', '', '', ''] })],
  });
}

/** Opens the page on the core once it has read the week. */
async function showPage(open: CoreSession<void>['open']): Promise<OpenedPage> {
  const opened = await open({ now });
  await expect.poll(() => opened.page.getByRole('status').textContent(), patience).toMatch(/^Loaded \d+ row\(s\)$/);
  return opened;
}

const hasFocus = (target: Locator) => target.evaluate((el) => el === document.activeElement);

async function waitForFocus(target: Locator): Promise<void> {
  await expect.poll(() => hasFocus(target), patience).toBe(true);
}

/** The focused element, named as a user would read it, and whether it lies inside `dialog`. */
const focusedIn = (dialog: Locator) =>
  dialog.evaluate((panel) => {
    const el = document.activeElement as HTMLElement | null;
    const label = el?.id ? document.querySelector(`label[for="${el.id}"]`)?.textContent : null;
    const name = el?.getAttribute('aria-label') ?? label ?? el?.textContent?.trim() ?? '';
    return { name: `${el?.tagName.toLowerCase()} ${name}`, inside: el !== null && el !== panel && panel.contains(el) };
  });

/**
 * Presses the key round the dialog: every stop lies inside it, and the round comes back to where
 * it started. Gives the stops in order.
 */
async function goRound(page: Page, dialog: Locator, key: 'Tab' | 'Shift+Tab'): Promise<string[]> {
  const start = await focusedIn(dialog);
  expect(start.inside, `${key} starts inside`).toBe(true);
  const stops: string[] = [];
  for (let presses = 0; presses < 60; presses++) {
    await page.keyboard.press(key);
    const at = await focusedIn(dialog);
    expect(at.inside, `${key} after ${stops.join(' > ')}`).toBe(true);
    if (at.name === start.name) return stops;
    stops.push(at.name);
  }
  throw new Error(`${key} never came back to ${start.name}`);
}

/** Tab and Shift+Tab stay inside the dialog and walk the same stops in opposite orders. */
async function expectTrapped(page: Page, dialog: Locator): Promise<void> {
  const forward = await goRound(page, dialog, 'Tab');
  const back = await goRound(page, dialog, 'Shift+Tab');
  expect(back).toEqual([...forward].reverse());
}

async function openTool(page: Page, item: string | RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

describe.skipIf(!hostPath)('the focus of the dialogs on the real core', () => {
  it('walks the setup assistant with the keyboard alone, its fields taking the focus at each step', async () => {
    await withCore(browser(), {}, async ({ host, open }) => {
      const opened = await open({ now });
      const page = opened.page;
      const dialog = page.getByRole('dialog', { name: 'Setup assistant' });
      await waitForFocus(dialog.getByLabel('Consultant name'));
      await page.keyboard.type('Ada Consulting');
      await expectTrapped(page, dialog);

      // Shift+Tab from the first field passes "×" and comes round to the step's main button.
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      await waitForFocus(dialog.getByRole('button', { name: 'Save basics' }));
      await page.keyboard.press('Enter');
      await dialog.getByRole('heading', { name: 'First client' }).waitFor(patience);
      await waitForFocus(dialog.getByLabel('Client name'));
      expect(host.settingsFile()?.consultant_name).toBe('Ada Consulting');
      await expectTrapped(page, dialog);

      await dialog.getByRole('button', { name: 'Back' }).click();
      await waitForFocus(dialog.getByLabel('Consultant name'));
      expect(await dialog.getByLabel('Consultant name').inputValue()).toBe('Ada Consulting');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Enter');
      await waitForFocus(dialog.getByLabel('Client name'));
      await page.keyboard.type('Acme');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Shift+Tab');
      await waitForFocus(dialog.getByRole('button', { name: 'Save first client' }));
      await page.keyboard.press('Enter');
      await expect.poll(() => page.getByRole('status').textContent(), patience).toBe(
        'Setup complete. Add your first week of hours.',
      );
      expect(await dialog.count()).toBe(0);
      expect(((await host.must('get_clients')) as { name: string }[]).map((c) => c.name)).toEqual(['Acme']);
      // The keyboard goes on in the week's grid, which has no row yet: Enter adds one and enters it.
      await waitForFocus(page.getByRole('button', { name: '+ Add row' }));
      await page.keyboard.press('Enter');
      await waitForFocus(page.locator('[data-grid-cell="0-0"]'));
      expect(opened.errors).toEqual([]);
    });
  });

  it('puts the focus on the grid\'s first cell when the setup assistant shown at start-up closes', async () => {
    await withCore(browser(), {}, async ({ host, open }) => {
      const acme = (await host.must('save_client', { client: makeClient({ id: '', name: 'Acme', project: 'Build' }) })) as { id: string };
      await host.must('save_week_rows', {
        weekStart: week,
        rows: [makeRow({ clientId: acme.id, clientName: 'Acme', project: 'Build', days: ['3', '', '', '', '', '', ''] })],
      });
      const opened = await open({ now });
      const page = opened.page;
      const dialog = page.getByRole('dialog', { name: 'Setup assistant' });
      await waitForFocus(dialog.getByLabel('Consultant name'));
      await dialog.getByRole('button', { name: 'Remind me later' }).click();
      await dialog.waitFor({ state: 'detached', ...patience });
      await waitForFocus(page.locator('[data-grid-cell="0-0"]'));
      await page.keyboard.press('Tab');
      await waitForFocus(page.locator('[data-grid-cell="0-1"]'));
    });
  });

  interface Case {
    name: string;
    /** The dialog, by its accessible name. */
    dialog: string;
    open: (page: Page) => Promise<void>;
    /** What has the focus when the dialog opens. */
    first: (dialog: Locator) => Locator;
    close: (dialog: Locator) => Promise<void>;
    /** What has the focus again once the dialog is gone. */
    opener: (page: Page) => Locator;
  }

  const tools = (page: Page) => page.getByRole('button', { name: 'Tools' });
  const cases: Case[] = [
    {
      name: 'the client editor',
      dialog: 'Clients & Retainers',
      open: (page) => openTool(page, /^Clients \(1\)$/),
      first: (d) => d.getByLabel('Client name'),
      close: (d) => d.getByRole('button', { name: 'Close', exact: true }).click(),
      opener: tools,
    },
    {
      name: 'the help dialog, which has no field',
      dialog: 'Help',
      open: (page) => openTool(page, 'Help'),
      first: (d) => d.getByRole('navigation').getByRole('button', { name: 'Start' }),
      close: (d) => d.getByRole('button', { name: 'Close help' }).click(),
      opener: tools,
    },
    {
      name: 'the version history, which has only its "×"',
      dialog: 'Version History',
      open: (page) => page.getByTitle('View version history').click(),
      first: (d) => d.getByRole('button', { name: 'Close dialog' }),
      close: (d) => d.getByRole('button', { name: 'Close dialog' }).click(),
      opener: (page) => page.getByTitle('View version history'),
    },
    {
      name: 'the question before clearing the week, on "Cancel"',
      dialog: 'Clear this week?',
      open: (page) => openTool(page, 'Clear week'),
      first: (d) => d.getByRole('button', { name: 'Cancel' }),
      close: (d) => d.getByRole('button', { name: 'Cancel' }).click(),
      opener: tools,
    },
    {
      name: 'the question of where the CSV goes',
      dialog: 'CSV export',
      open: (page) => openTool(page, 'Export CSV'),
      first: (d) => d.getByLabel('Destination folder'),
      close: (d) => d.getByRole('button', { name: 'Cancel' }).click(),
      opener: tools,
    },
  ];

  for (const c of cases) {
    it(`starts ${c.name} on its first stop, keeps Tab inside and gives the focus back, also on Escape`, async () => {
      await withCore(browser(), { setup: acmeCore }, async ({ open }) => {
        const { page, errors } = await showPage(open);
        await c.open(page);
        const dialog = page.getByRole('dialog', { name: c.dialog });
        await waitForFocus(c.first(dialog));
        await expectTrapped(page, dialog);
        await c.close(dialog);
        await dialog.waitFor({ state: 'detached', ...patience });
        await waitForFocus(c.opener(page));
        // Escape closes it as its own close does, with nothing typed in it.
        await c.open(page);
        await waitForFocus(c.first(dialog));
        await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'detached', ...patience });
        await waitForFocus(c.opener(page));
        expect(errors).toEqual([]);
      });
    });
  }

  it('starts each tab of the settings dialog on its first field', async () => {
    await withCore(browser(), { setup: acmeCore }, async ({ open }) => {
      const { page } = await showPage(open);
      await openTool(page, 'Settings');
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await waitForFocus(dialog.getByLabel('Consultant name'));
      await expectTrapped(page, dialog);
      const tabs: [string, string][] = [
        ['App', 'CSV export folder'],
        ['Invoicing', 'Currency'],
        ['Profile', 'Consultant name'],
      ];
      for (const [tab, field] of tabs) {
        await dialog.getByRole('tab', { name: tab }).click();
        await waitForFocus(dialog.getByLabel(field));
      }
      await dialog.getByRole('tab', { name: 'Invoicing' }).click();
      await expectTrapped(page, dialog);
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();
      await waitForFocus(page.getByRole('button', { name: 'Tools' }));
    });
  });

  it('asks before the next week on the save button, and gives the focus back to "›" on Cancel', async () => {
    await withCore(browser(), { setup: acmeCore }, async ({ host, open }) => {
      await host.must('save_ui_prefs', {
        compactView: false,
        notesWrap: false,
        burnCompact: false,
        clientTabs: false,
        activeClientId: '',
        autoSave: false,
      });
      const { page } = await showPage(open);
      await page.locator('[data-grid-cell="0-4"]').fill('2');
      await page.getByRole('button', { name: 'Next week' }).click();
      const dialog = page.getByRole('dialog', { name: 'Change week?' });
      await waitForFocus(dialog.getByRole('button', { name: 'Save and Go to next week' }));
      await expectTrapped(page, dialog);
      await dialog.getByRole('button', { name: 'Cancel' }).click();
      await waitForFocus(page.getByRole('button', { name: 'Next week' }));
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
    });
  });

  it('keeps Tab in the setup assistant opened over the help dialog, and gives the focus back to the help', async () => {
    await withCore(browser(), { setup: acmeCore }, async ({ open }) => {
      const { page } = await showPage(open);
      await openTool(page, 'Help');
      const help = page.getByRole('dialog', { name: 'Help' });
      const reopen = help.getByRole('button', { name: 'Open setup assistant' });
      await reopen.click();
      const assistant = page.getByRole('dialog', { name: 'Setup assistant' });
      await waitForFocus(assistant.getByLabel('Consultant name'));
      await expectTrapped(page, assistant);
      await assistant.getByRole('button', { name: 'Remind me later' }).click();
      await assistant.waitFor({ state: 'detached', ...patience });
      await waitForFocus(reopen);
      await expectTrapped(page, help);
    });
  });

  it('reports a written invoice on "Open file", and each closed dialog hands the focus back to "PDF"', async () => {
    await withCore(browser(), { setup: acmeCore }, async ({ host, open }) => {
      const { page, errors } = await showPage(open);
      await page.getByRole('tab', { name: 'Billing' }).click();
      const pdf = page.getByTestId('invoice-card').getByRole('button', { name: 'PDF', exact: true });
      await pdf.click();
      const question = page.getByRole('dialog', { name: 'Create invoice PDF' });
      await waitForFocus(question.getByLabel('Destination folder'));
      await question.getByLabel('Destination folder').fill(`${host.home}/Exports`);
      await question.getByRole('button', { name: 'Create PDF' }).click();
      const done = page.getByRole('dialog', { name: 'PDF invoice generated' });
      await waitForFocus(done.getByRole('button', { name: 'Open file' }));
      await expectTrapped(page, done);
      await done.getByRole('button', { name: 'Dismiss' }).click();
      await done.waitFor({ state: 'detached', ...patience });
      await waitForFocus(pdf);
      expect(errors).toEqual([]);
    });
  });

  it('puts the focus on the client choice of the row "Add" adds, ready for the keyboard', async () => {
    await withCore(browser(), { setup: acmeCore }, async ({ open }) => {
      const { page } = await showPage(open);
      await page.getByRole('button', { name: 'Add usage row' }).click();
      const choice = page.locator('[data-grid-cell="1-0"]');
      await waitForFocus(choice);
      // The client choice takes Acme from the keyboard, with its first free project.
      await page.keyboard.press('ArrowDown');
      expect(await choice.inputValue()).not.toBe('');
      await expect.poll(() => page.locator('[data-grid-cell="1-1"]').inputValue(), patience).toBe('Design');
    });
  });
});
