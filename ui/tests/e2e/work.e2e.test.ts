// The Work tab in a real browser on the real core: hours typed with the keyboard are tidied,
// totalled, autosaved into the data file and read back; hours written as people write them are
// stored in the core's form, and a text that is not hours stays as typed, marked, and unsaved; a
// whole row entered without the mouse is stored; a save the core refuses keeps the hours unsaved,
// in red, until a save goes through; with autosave off, leaving the week asks first and can save
// the edit on the way; the window shell's close request saves what waits first; and the browser's
// own caret and undo keys meet the page's rules as a user's keyboard gives them.

import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Client } from '../../src/lib/types';
import { makeClient, makeRow } from '../support/fakeCore';
import { findIpcHost, type IpcHost, patience, settingsValues, sharedBrowser, waitForStatus, withCore } from './harness';

const hostPath = findIpcHost();
const week = '2026-05-18';
const nextWeek = '2026-05-25';
const now = '2026-05-20T09:00:00Z';
// Room for a busy machine: the page's own waits are a few hundred milliseconds at most.

const browser = sharedBrowser({ onCore: true });

interface StoredRow {
  clientId: string;
  clientName: string;
  project: string;
  notes: string;
  days: string[];
}

/** Readies a core with a named consultant past the setup assistant, one client and the given week rows. */
function acmeWith(rows: (clientId: string) => StoredRow[]) {
  return async (host: IpcHost): Promise<string> => {
    await host.must('save_config', settingsValues());
    await host.must('set_onboarding_completed');
    const client = (await host.must('save_client', {
      client: makeClient({ id: '', name: 'Acme', project: 'Build', projects: ['Build', 'Design', 'Support'] }),
    })) as { id: string };
    await host.must('save_week_rows', { weekStart: week, rows: rows(client.id) });
    return client.id;
  };
}

const oneBuildRow = (clientId: string) => [makeRow({ clientId, clientName: 'Acme', project: 'Build' })];

function storedWeek(host: IpcHost, key: string): StoredRow[] | undefined {
  const weeks = (host.dataFile()?.weeks ?? {}) as Record<string, StoredRow[]>;
  return weeks[key];
}

/**
 * How many of the month's invoice reads the core has answered the page: each one saves the data
 * file, so a test changes the file from outside only once none is on its way.
 */
const invoiceReadsOf = (answered: string[]) => () => answered.filter((cmd) => cmd === 'get_monthly_invoices').length;

const cell = (page: Page, address: string) => page.locator(`[data-grid-cell="${address}"]`);
const focusedCell = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('data-grid-cell') ?? null);

/** Presses Tab from the top of the page until the focus reaches the cell, as a keyboard user does. */
async function tabInto(page: Page, address: string): Promise<void> {
  for (let presses = 0; presses < 60; presses++) {
    if ((await focusedCell(page)) === address) return;
    await page.keyboard.press('Tab');
  }
  throw new Error(`Tab never reached cell ${address}`);
}

describe.skipIf(!hostPath)('the Work tab on the real core', () => {
  it('tidies typed minutes when the cell is left, totals them, autosaves and reads them back', async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await cell(page, '0-3').click();
      await page.keyboard.type('90m');
      expect(await cell(page, '0-3').inputValue()).toBe('90m');
      await page.keyboard.press('Tab');

      expect(await cell(page, '0-3').inputValue()).toBe('1h 30m');
      expect(await focusedCell(page)).toBe('0-4');
      expect(await page.getByTestId('row-total').textContent()).toBe('1h 30m');
      expect(await page.getByTestId('day-total').first().textContent()).toBe('1h 30m');
      expect(await page.getByTestId('week-total').textContent()).toBe('1h 30m');

      await waitForStatus(page, 'Autosaved.');
      // An autosave of the cell part-typed ("9") says "Autosaved." too: the week is saved once the
      // button has nothing left to save.
      await expect.poll(() => page.getByRole('button', { name: 'Save current week', exact: true }).isEnabled(), patience).toBe(false);
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['1h 30m', '', '', '', '', '', ''] },
      ]);

      await page.reload();
      await waitForStatus(page, 'Loaded 1 row(s)');
      expect(await cell(page, '0-3').inputValue()).toBe('1h 30m');
      expect(await page.getByTestId('week-total').textContent()).toBe('1h 30m');
      expect(errors).toEqual([]);
    });
  });

  it('stores a row entered with the keyboard alone', async () => {
    const rows = (id: string) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build', days: ['1', '', '', '', '', '', ''] })];
    await withCore(browser(), { setup: acmeWith(rows) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await tabInto(page, '0-0');
      // Through the first row to its last day; Enter there adds a row and enters it.
      for (let i = 0; i < 9; i++) await page.keyboard.press('Tab');
      expect(await focusedCell(page)).toBe('0-9');
      await page.keyboard.press('Enter');
      await expect.poll(() => focusedCell(page), patience).toBe('1-0');
      expect(await page.getByTestId('week-row').count()).toBe(2);

      // The client chooser takes Acme, whose first free project is Design; the next one is Support.
      await page.keyboard.press('ArrowDown');
      expect(await cell(page, '1-1').inputValue()).toBe('Design');
      await page.keyboard.press('Tab');
      expect(await focusedCell(page)).toBe('1-1');
      await page.keyboard.press('ArrowDown');
      expect(await cell(page, '1-1').inputValue()).toBe('Support');
      await page.keyboard.press('Tab');
      await page.keyboard.type('Sprint review');
      await page.keyboard.press('Enter');
      expect(await focusedCell(page)).toBe('1-3');
      await page.keyboard.type('2');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.type('1h 15');
      await page.keyboard.press('Tab');
      expect(await cell(page, '1-4').inputValue()).toBe('1h 15m');
      expect(await focusedCell(page)).toBe('1-5');

      const want = [
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['1', '', '', '', '', '', ''] },
        { clientId, clientName: 'Acme', project: 'Support', notes: 'Sprint review', days: ['2', '1h 15m', '', '', '', '', ''] },
      ];
      await expect.poll(() => storedWeek(host, week), patience).toEqual(want);
      expect(await page.getByTestId('week-total').textContent()).toBe('4h 15m');
      expect(errors).toEqual([]);
    });
  });

  it('keeps hours the core could not save unsaved and in red, and saves them with the next autosave that can', async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open, answered }) => {
      const dataFile = join(host.home, 'data', 'tallyvane', 'tallyvane_data.json');
      const invoiceReads = invoiceReadsOf(answered);
      const { page, errors } = await open({ now });
      const status = () => page.getByRole('status');
      const saveButton = () => page.getByRole('button', { name: 'Save current week', exact: true });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await expect.poll(invoiceReads, patience).toBe(1);

      // A folder in the place of the data file's save lock fails every save of the core.
      rmSync(`${dataFile}.lock`, { force: true });
      mkdirSync(join(`${dataFile}.lock`, 'x'), { recursive: true });
      await cell(page, '0-3').click();
      await page.keyboard.type('2');
      await expect.poll(() => status().textContent(), patience).toMatch(/^Autosave failed: .*\(os error \d+\)$/);
      expect(await status().getAttribute('class')).toContain('text-red-600');
      await expect.poll(() => saveButton().isEnabled(), patience).toBe(true);
      expect(storedWeek(host, week)?.[0].days).toEqual(['', '', '', '', '', '', '']);

      // Once the core can save again, the next edit's autosave writes the rows kept unsaved.
      rmSync(`${dataFile}.lock`, { recursive: true });
      await page.keyboard.press('Tab');
      await page.keyboard.type('1');
      await waitForStatus(page, 'Autosaved.');
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['2', '1', '', '', '', '', ''] },
      ]);
      await expect.poll(() => saveButton().isEnabled(), patience).toBe(false);
      await expect.poll(invoiceReads, patience).toBe(2);

      // Another program (a second session's window) saves the data file: the core refuses to
      // save over it, the page says so in red, and the hours stay unsaved.
      const others = JSON.parse(readFileSync(dataFile, 'utf8')) as { clients: Client[] };
      others.clients.push(makeClient({ id: 'client-other', name: 'Other' }));
      writeFileSync(`${dataFile}.other`, JSON.stringify(others, null, 2));
      renameSync(`${dataFile}.other`, dataFile);
      const othersBytes = readFileSync(dataFile, 'utf8');
      await page.keyboard.press('Tab');
      await page.keyboard.type('3');
      await waitForStatus(
        page,
        `Autosave failed: The data file ${dataFile} was changed by another program since Tallyvane read it. ` +
          'Nothing was saved; close Tallyvane and open it again to load the changes.',
      );
      expect(await status().getAttribute('class')).toContain('text-red-600');
      // The whole text shows, its advice at the end included, within the window.
      const shown = await status().evaluate((line) => {
        const text = line.lastElementChild as HTMLElement;
        const box = text.getBoundingClientRect();
        return text.scrollWidth <= text.clientWidth && box.right <= innerWidth && box.bottom <= innerHeight;
      });
      expect(shown).toBe(true);
      await expect.poll(() => saveButton().isEnabled(), patience).toBe(true);
      expect(await cell(page, '0-5').inputValue()).toBe('3');
      expect(readFileSync(dataFile, 'utf8')).toBe(othersBytes);
      expect(errors).toEqual([]);
    });
  });

  it('saves over a data file another program emptied, keeping it aside, and the status says where', async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open, answered }) => {
      const dataFile = join(host.home, 'data', 'tallyvane', 'tallyvane_data.json');
      const invoiceReads = invoiceReadsOf(answered);
      const { page, errors } = await open({ now });
      const status = () => page.getByRole('status');
      await waitForStatus(page, 'Loaded 1 row(s)');
      await expect.poll(invoiceReads, patience).toBe(1);
      writeFileSync(dataFile, '');
      await cell(page, '0-3').click();
      await page.keyboard.type('2');
      const notice =
        /^The data file (.+) was changed by another program and held no ledger \(EOF while parsing a value at line 1 column 0\)\. It is kept as (.+), and the ledger Tallyvane shows was saved in its place\.$/;
      await expect.poll(() => status().textContent(), patience).toMatch(notice);
      const [, named, aside] = notice.exec((await status().textContent()) ?? '')!;
      expect(named).toBe(dataFile);
      expect(aside.startsWith(`${dataFile}.unreadable-`)).toBe(true);
      expect(readFileSync(aside, 'utf8')).toBe('');
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['2', '', '', '', '', '', ''] },
      ]);
      expect(host.dataFile()?.clients).toHaveLength(1);
      // The results after the save (the month's invoices read again) leave it in view.
      await expect.poll(invoiceReads, patience).toBe(2);
      await expect.poll(() => status().textContent(), patience).toMatch(notice);
      expect(await status().getAttribute('class')).toContain('text-amber-700');
      expect(errors).toEqual([]);
    });
  });

  it('with autosave off asks before the next week and "Save and Go to next week" saves the old week', async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Autosave on' }).click();
      await waitForStatus(page, 'Autosave off.');
      await expect.poll(() => host.settingsFile()?.auto_save, patience).toBe(false);

      await cell(page, '0-5').click();
      await page.keyboard.type('2.5');
      await page.keyboard.press('Tab');
      await page.getByRole('button', { name: 'Next week' }).click();

      const dialog = page.getByRole('dialog', { name: 'Change week?' });
      await dialog.waitFor(patience);
      expect(await dialog.textContent()).toContain(
        'The current week has unsaved changes. Save them before moving to the next week?',
      );
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
      expect(storedWeek(host, week)?.[0].days).toEqual(['', '', '', '', '', '', '']);

      await dialog.getByRole('button', { name: 'Save and Go to next week' }).click();
      await expect.poll(() => page.getByTestId('week-label').textContent(), patience).toBe('2026-05-25 - 2026-05-31');
      await waitForStatus(page, 'Loaded 0 row(s)');
      expect(await dialog.count()).toBe(0);
      expect(await page.getByText('No usage rows yet. Add a row or copy last week.').count()).toBe(1);
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['', '', '2.5', '', '', '', ''] },
      ]);
      expect(storedWeek(host, nextWeek) ?? []).toEqual([]);
      expect(errors).toEqual([]);
    });
  });

  it('keeps every character where the user typed it, caret included', async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      const monday = cell(page, '0-3');
      await monday.click();
      const caret = () => monday.evaluate((el) => (el as HTMLInputElement).selectionStart);
      // Each step: the key pressed, then the text and the caret the field shows.
      const steps: [string, string, number][] = [
        ['1', '1', 1],
        ['5', '15', 2],
        ['Home', '15', 0],
        ['2', '215', 1],
        ['x', '2x15', 2],
        ['.', '2x.15', 3],
        ['End', '2x.15', 5],
        ['m', '2x.15m', 6],
      ];
      for (const [key, text, at] of steps) {
        await page.keyboard.press(key);
        expect(await monday.inputValue(), key).toBe(text);
        expect(await caret(), key).toBe(at);
      }
      expect(await monday.getAttribute('aria-invalid')).toBe('true');
      expect(errors).toEqual([]);
    });
  });

  it("walks the grid's edits with the real undo and redo keys and saves with Ctrl+S, which saves nothing over the help dialog", async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Autosave on' }).click();
      await waitForStatus(page, 'Autosave off.');

      const monday = cell(page, '0-3');
      await monday.click();
      await page.keyboard.type('90m');
      // The real keys reach the page's undo and redo while the caret is in the cell.
      const steps: [string, string][] = [
        ['Control+z', '90'],
        ['Control+z', '9'],
        ['Control+Shift+z', '90'],
        ['Control+y', '90m'],
      ];
      for (const [keys, text] of steps) {
        await page.keyboard.press(keys);
        expect(await monday.inputValue(), keys).toBe(text);
      }
      await page.keyboard.press('Tab');
      expect(await monday.inputValue()).toBe('1h 30m');

      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Help' }).click();
      const help = page.getByRole('dialog', { name: 'Help' });
      await help.waitFor(patience);
      expect(storedWeek(host, week)?.[0].days[0]).toBe('');
      // The help has no form: the key saves nothing there, not the week hidden behind it.
      await page.keyboard.press('Control+s');
      await page.keyboard.press('Escape');
      await help.waitFor({ state: 'detached', ...patience });
      expect(storedWeek(host, week)?.[0].days[0]).toBe('');
      await page.keyboard.press('Control+s');
      await waitForStatus(page, 'Saved 1 row(s).');
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: '', days: ['1h 30m', '', '', '', '', '', ''] },
      ]);
      expect(errors).toEqual([]);
    });
  });

  it('stores hours written as people write them in the core\'s form, and never a text that is not hours', async () => {
    const rows = (id: string) => [makeRow({ clientId: id, clientName: 'Acme', project: 'Build', days: ['', '', '', '', '3', '', ''] })];
    await withCore(browser(), { setup: acmeWith(rows) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      // The month's burn card of the client follows the hours shown.
      const burn = page.getByTestId('burn-card').first();
      expect(await burn.textContent()).toContain('3h');
      // Typed, then what the cell shows once it is left.
      const typed: [string, string, string][] = [
        ['0-3', '0:15', '15m'],
        ['0-4', '1:30h', '1h 30m'],
        ['0-5', '1,5', '1.5'],
      ];
      for (const [address, text, left] of typed) {
        await cell(page, address).click();
        await page.keyboard.type(text);
        expect(await cell(page, address).inputValue(), text).toBe(text);
        await page.keyboard.press('Tab');
        expect(await cell(page, address).inputValue(), text).toBe(left);
      }
      // An autosave of the first cells may answer while the last is typed: the file is read once all are in.
      const stored = ['15m', '1h 30m', '1.5', '', '3', '', ''];
      await expect
        .poll(() => storedWeek(host, week), patience)
        .toEqual([{ clientId, clientName: 'Acme', project: 'Build', notes: '', days: stored }]);
      await waitForStatus(page, 'Autosaved.');
      expect(await page.getByTestId('week-total').textContent()).toBe('6h 15m');
      await expect.poll(() => burn.textContent(), patience).toContain('6h 15m');

      // Not hours: kept as typed with the reason beside it, counted nowhere, and never stored.
      const refused: [string, string][] = [
        ['-2', '-2 is not hours'],
        ['25', 'A day holds at most 24 hours'],
      ];
      for (const [text, reason] of refused) {
        const friday = cell(page, '0-7');
        await friday.click();
        await page.keyboard.press('Control+a');
        await page.keyboard.type(text);
        await page.keyboard.press('Tab');
        expect(await friday.inputValue(), text).toBe(text);
        expect(await friday.getAttribute('aria-invalid'), text).toBe('true');
        const note = page.locator(`[id="${await friday.getAttribute('aria-describedby')}"]`);
        expect(await note.textContent(), text).toBe(reason);
        expect(await note.isVisible(), text).toBe(true);
        await waitForStatus(page, '1 day cell does not read as hours and was not saved: correct it or undo.');
        expect(storedWeek(host, week)?.[0].days, text).toEqual(stored);
        // Friday's stored 3 hours are not shown any more, and the text adds nothing instead.
        expect(await page.getByTestId('week-total').textContent(), text).toBe('3h 15m');
        expect(await burn.textContent(), text).toContain('3h 15m');
      }
      // The header's Save stands for the unsaved changes.
      const save = page.locator('header button', { hasText: /^Save$/ });
      expect(await save.isEnabled()).toBe(true);

      // Undone back to the stored "3", the mark and the unsaved changes are gone.
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+z');
      await expect.poll(() => cell(page, '0-7').inputValue(), patience).toBe('-2');
      for (let i = 0; i < 2; i++) await page.keyboard.press('Control+z');
      await expect.poll(() => cell(page, '0-7').inputValue(), patience).toBe('3');
      expect(await cell(page, '0-7').getAttribute('aria-invalid')).toBeNull();
      await expect.poll(() => save.isEnabled(), patience).toBe(false);
      expect(await burn.textContent()).toContain('6h 15m');
      expect(storedWeek(host, week)?.[0].days).toEqual(stored);
      expect(errors).toEqual([]);
    });
  });

  it("answers the window shell's close request only once the week waiting for its autosave is saved", async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ host, ready: clientId, open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await cell(page, '0-3').click();
      await page.keyboard.type('2');
      await cell(page, '0-2').click();
      await page.keyboard.type('Kickoff');
      // As the shell asks on a close request, right after the last key.
      const answer = await page.evaluate(() => window.__TALLYVANE_PAGE__!.beforeClose());
      expect(answer).toEqual({ close: true, reason: '' });
      expect(storedWeek(host, week)).toEqual([
        { clientId, clientName: 'Acme', project: 'Build', notes: 'Kickoff', days: ['2', '', '', '', '', '', ''] },
      ]);

      // With autosave off the shell is told to ask; its "Save" saves and lets the window close.
      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Autosave on' }).click();
      await waitForStatus(page, 'Autosave off.');
      await cell(page, '0-4').click();
      await page.keyboard.type('3');
      expect(await page.evaluate(() => window.__TALLYVANE_PAGE__!.beforeClose())).toEqual({
        close: false,
        reason: 'Autosave is off, and the changes to this week are only in this window.',
      });
      expect(storedWeek(host, week)?.[0].days[1]).toBe('');
      expect(await page.evaluate(() => window.__TALLYVANE_PAGE__!.saveBeforeClose())).toBe(true);
      expect(storedWeek(host, week)?.[0].days.slice(0, 2)).toEqual(['2', '3']);
      expect(await page.evaluate(() => window.__TALLYVANE_PAGE__!.beforeClose())).toEqual({ close: true, reason: '' });
      expect(errors).toEqual([]);
    });
  });

  it("takes the undo key from a dialog's text field while the grid has edits, and leaves it alone after", async () => {
    await withCore(browser(), { setup: acmeWith(oneBuildRow) }, async ({ open }) => {
      const { page, errors } = await open({ now });
      await waitForStatus(page, 'Loaded 1 row(s)');
      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Autosave on' }).click();
      await waitForStatus(page, 'Autosave off.');
      const monday = cell(page, '0-3');
      await monday.click();
      await page.keyboard.type('5');

      await page.getByRole('button', { name: 'Tools' }).click();
      await page.getByRole('menuitem', { name: 'Settings' }).click();
      const name = page.getByRole('dialog').getByLabel('Consultant name');
      await name.click();
      await page.keyboard.press('End');
      await page.keyboard.type('X');
      // One grid edit on the stack: the key undoes it, and the field keeps what was typed.
      await page.keyboard.press('Control+z');
      expect(await monday.inputValue()).toBe('');
      expect(await name.inputValue()).toBe('Ada ConsultingX');
      // The stack is empty now, so the field's own undo runs.
      await page.keyboard.press('Control+z');
      expect(await name.inputValue()).toBe('Ada Consulting');
      expect(await monday.inputValue()).toBe('');
      expect(errors).toEqual([]);
    });
  });
});
