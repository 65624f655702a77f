// The client editor and the settings dialog in Chromium through the real core: what the dialogs
// save is what the data and settings files hold, and what the grid then offers and shows.

import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Client, RowData } from '../../src/lib/types';
import { makeClient } from '../support/fakeCore';
import {
  type CoreSession,
  findIpcHost,
  type IpcHost,
  type OpenedPage,
  patience,
  settingsValues,
  sharedBrowser,
  withCore,
} from './harness';

const hostPath = findIpcHost();
// Wednesday 20 May 2026: the week shown first is Monday 18 - Sunday 24 May.
const now = '2026-05-20T09:00:00Z';

const browser = sharedBrowser({ onCore: true });

/** Readies a core past the setup assistant, with the given settings and clients stored. */
function coreWith(settings: Record<string, unknown> = {}, clients: Partial<Client>[] = []) {
  return async (host: IpcHost): Promise<Client[]> => {
    await host.must('save_config', settingsValues(settings));
    await host.must('set_onboarding_completed');
    const stored: Client[] = [];
    for (const c of clients) stored.push((await host.must('save_client', { client: makeClient({ id: '', ...c }) })) as Client);
    return stored;
  };
}

/** Opens the page on the core, the window's file dialogs answered from `fileDialogs` in turn (null: cancelled). */
async function showPage(open: CoreSession<unknown>['open'], fileDialogs?: (string | null)[]): Promise<OpenedPage> {
  const opened = await open({ now, fileDialogs });
  await opened.page.getByTestId('week-label').waitFor();
  return opened;
}

async function openTool(page: Page, item: RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

const readSettingsFile = (host: IpcHost) => host.settingsFile() ?? {};
const storedClients = async (host: IpcHost) => (await host.must('get_clients')) as Client[];
/** A local update source offering `version`, and the number of requests it answered. */
async function serveUpdate(version: string): Promise<{ url: string; requests: () => number; server: Server }> {
  let requests = 0;
  const manifest = JSON.stringify({
    version,
    platforms: {
      'linux-x86_64': { url: 'https://downloads.tallyvane.invalid/x86_64' },
      'linux-aarch64': { url: 'https://downloads.tallyvane.invalid/aarch64' },
    },
  });
  const server = createServer((_, response) => {
    requests += 1;
    response.writeHead(200, { 'content-type': 'application/json' }).end(manifest);
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}/update.json`, requests: () => requests, server };
}

/** Writes a plain slate-blue PNG of the given size (8-bit RGBA, unfiltered rows). */
function writePng(path: string, width: number, height: number): void {
  const chunk = (type: string, data: Buffer) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(new Array(width).fill([51, 65, 85, 255]).flat())]);
  const pixels = Buffer.concat(new Array(height).fill(row));
  writeFileSync(
    path,
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', header),
      chunk('IDAT', deflateSync(pixels)),
      chunk('IEND', Buffer.alloc(0)),
    ]),
  );
}

const optionTexts = (select: Locator) => select.locator('option').allTextContents();

/**
 * Notes, at every frame the page draws, the client editor's list length and its "Client name", as
 * "<entries> <name>"; `stop` gives the distinct states in order.
 */
async function recordEditorFrames(page: Page): Promise<{ stop: () => Promise<string[]> }> {
  await page.evaluate(() => {
    const w = window as unknown as { editorFrames: string[]; recording: boolean };
    w.editorFrames = [];
    w.recording = true;
    const note = () => {
      const dialog = document.querySelector('[role="dialog"]');
      const name = dialog?.querySelector<HTMLInputElement>('#client-name')?.value ?? '';
      const state = `${dialog?.querySelectorAll('nav li').length ?? 0} ${name}`;
      if (w.editorFrames[w.editorFrames.length - 1] !== state) w.editorFrames.push(state);
      if (w.recording) requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  });
  return {
    stop: () =>
      page.evaluate(() => {
        const w = window as unknown as { editorFrames: string[]; recording: boolean };
        w.recording = false;
        return w.editorFrames;
      }),
  };
}

/** The texts of the first grid row's seven day cells. */
const dayCells = (page: Page) =>
  Promise.all(Array.from({ length: 7 }, (_, day) => page.locator(`[data-grid-cell="0-${day + 3}"]`).inputValue()));

const dayHeadings = (page: Page) => page.locator('thead th').evaluateAll((ths) => ths.slice(3, 10).map((th) => th.textContent));

describe.skipIf(!hostPath)('the client editor on the real core', () => {
  it('adds, edits and deletes a client, and the grid offers it under its stored name', async () => {
    await withCore(browser(), { setup: coreWith() }, async ({ host, open }) => {
      const { page, errors } = await showPage(open);
      await openTool(page, /^Clients \(0\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });

      await editor.getByLabel('Client name').fill('  Northwind  ');
      await editor.getByRole('textbox', { name: 'Projects' }).fill('Design');
      await editor.getByRole('textbox', { name: 'Projects' }).press('Enter');
      await editor.getByLabel('Billing model').selectOption('Retainer plus overage');
      await editor.getByLabel('Monthly retainer fee').fill('4000');
      await editor.getByLabel('Hourly / overage rate').fill('120');
      await editor.getByRole('button', { name: 'Save Client' }).click();

      // The form reloads from the stored client: the core trimmed the name and gave the id.
      await expect.poll(() => editor.getByLabel('Client name').inputValue(), patience).toBe('Northwind');
      const [client] = await storedClients(host);
      expect(client).toMatchObject({
        name: 'Northwind',
        project: 'General',
        projects: ['General', 'Design'],
        billingModel: 'retainerPlusOverage',
        retainerFee: 4000,
        hourlyRate: 120,
        active: true,
      });
      expect(client.id).toMatch(/^client-\d+$/);
      await expect.poll(() => editor.locator('[aria-current="true"]').textContent(), patience).toBe('Northwind$4,000.00 / month');
      expect(await editor.getByText('Unsaved changes. Click Save Client to persist them.').count()).toBe(0);

      await editor.getByLabel('Client name').fill('Northwind Traders');
      await editor.getByLabel('Invoice To').fill('ap@northwind.example');
      await editor.getByRole('button', { name: 'Save Client' }).click();
      await expect.poll(async () => (await storedClients(host)).map((c) => [c.id, c.name, c.invoiceTo]), patience).toEqual([
        [client.id, 'Northwind Traders', 'ap@northwind.example'],
      ]);
      await editor.getByRole('button', { name: 'Close', exact: true }).click();

      await page.getByRole('button', { name: 'Add usage row' }).click();
      const choice = page.getByTestId('week-row').getByLabel('Client');
      // The core stored the name before the page had its answer: wait for the page's client list.
      await expect.poll(() => optionTexts(choice), patience).toEqual(['Choose client...', 'Northwind Traders']);
      await choice.selectOption('Northwind Traders');
      expect(await optionTexts(page.getByTestId('week-row').getByLabel('Project'))).toEqual(['General', 'Design']);

      // The row was never saved, so the client has no recorded hours and deleting it goes through.
      await page.getByTitle('Remove row').click();
      await openTool(page, /^Clients \(1\)$/);
      await editor.getByRole('button', { name: /^Northwind Traders/ }).click();
      await editor.getByRole('button', { name: 'Delete', exact: true }).click();
      const frames = await recordEditorFrames(page);
      await editor.getByRole('button', { name: 'Confirm delete' }).click();
      await expect.poll(() => storedClients(host), patience).toEqual([]);
      await expect.poll(() => editor.getByRole('navigation').getByRole('listitem').count(), patience).toBe(0);
      await expect.poll(() => editor.getByLabel('Client name').inputValue(), patience).toBe('');
      // No frame showed the emptied list beside a form still holding the deleted client.
      expect(await frames.stop()).not.toContain('0 Northwind Traders');
      expect(errors).toEqual([]);
    });
  });

  it("refuses to delete a client with recorded hours with the core's text; deactivated, the grid no longer offers it", async () => {
    await withCore(browser(), { setup: coreWith({}, [{ name: 'Acme' }, { name: 'Globex' }]) }, async ({ host, open, ready: [acme] }) => {
      const row: RowData = {
        clientId: acme.id,
        clientName: 'Acme',
        project: 'General',
        notes: '',
        days: ['2', '1h 30m', '', '', '', '', ''],
      };
      await host.must('save_week_rows', { weekStart: '2026-05-11', rows: [row] });
      const { page } = await showPage(open);
      await openTool(page, /^Clients \(2\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByRole('button', { name: /^Acme/ }).click();
      await editor.getByRole('button', { name: 'Delete', exact: true }).click();
      await editor.getByRole('button', { name: 'Confirm delete' }).click();

      const refusal = editor.getByRole('alert');
      await refusal.waitFor();
      expect(await refusal.textContent()).toBe(
        'Delete failed: Cannot delete Acme: it has 1 archived row(s) across 1 week(s) and 3.5 recorded hours. Deactivate instead.',
      );
      expect(await editor.getByRole('button', { name: 'Confirm delete' }).isVisible()).toBe(true);
      expect((await storedClients(host)).map((c) => c.name)).toEqual(['Acme', 'Globex']);

      await editor.getByLabel('Active client').uncheck();
      await editor.getByRole('button', { name: 'Save Client' }).click();
      await expect.poll(async () => (await storedClients(host)).map((c) => [c.name, c.active]), patience).toEqual([
        ['Acme', false],
        ['Globex', true],
      ]);
      await editor.getByRole('button', { name: 'Close', exact: true }).click();
      await page.getByRole('button', { name: 'Add usage row' }).click();
      await expect
        .poll(() => optionTexts(page.getByTestId('week-row').getByLabel('Client')), patience)
        .toEqual(['Choose client...', 'Globex']);
      // The hours of the kept client are still stored.
      expect(await host.must('get_week_rows', { weekStart: '2026-05-11' })).toEqual([row]);
    });
  });
});

describe.skipIf(!hostPath)('the settings dialog on the real core', () => {
  it('saves every tab into the settings file and shows the new values at once', async () => {
    await withCore(browser(), { setup: coreWith() }, async ({ host, open }) => {
      const exports = join(host.home, 'Exports');
      mkdirSync(exports);
      const { page, errors } = await showPage(open, [exports]);
      await openTool(page, /^Settings$/);
      const dialog = page.getByRole('dialog', { name: 'Settings' });

      await dialog.getByLabel('Consultant name').fill('Grace Advisory');
      await dialog.getByRole('tab', { name: 'App' }).click();
      await dialog.getByRole('button', { name: 'Browse' }).click();
      await expect.poll(() => dialog.getByLabel('CSV export folder').inputValue(), patience).toBe(exports);
      await dialog.getByLabel('Date format').selectOption('europe');
      await dialog.getByLabel('Check for updates on startup').check();
      await dialog.getByLabel('Autosave weekly grid changes').uncheck();
      // The autosave switch is stored at once, without Save.
      await expect.poll(() => readSettingsFile(host).auto_save, patience).toBe(false);
      await dialog.getByRole('tab', { name: 'Invoicing' }).click();
      await dialog.getByLabel('Currency').selectOption('GBP');
      await dialog.getByLabel('Invoice terms').fill('Net 14');
      await dialog.getByLabel('Tax label').fill('VAT');
      await dialog.getByLabel('Tax %').fill('20');
      await dialog.getByLabel('Consultant address').fill('1 High Street\nLondon');
      await dialog.getByLabel('Payment instructions').fill('Sort code 00-00-00');
      await dialog.getByLabel('Invoice number prefix').fill('GA');
      await dialog.getByLabel('Next invoice #').fill('42');
      expect(await dialog.getByTestId('invoice-example').textContent()).toMatch(/^New invoices get numbers like GA-042 /);
      await dialog.getByRole('button', { name: 'Save', exact: true }).click();
      await dialog.waitFor({ state: 'hidden' });

      expect(readSettingsFile(host)).toMatchObject({
        check_updates: true,
        consultant_name: 'Grace Advisory',
        export_folder: exports,
        date_format: 'europe',
        week_start_day: 1,
        currency_code: 'GBP',
        currency_symbol: '£',
        consultant_address: '1 High Street\nLondon',
        invoice_terms: 'Net 14',
        tax_label: 'VAT',
        tax_rate: 20,
        payment_instructions: 'Sort code 00-00-00',
        invoice_number_prefix: 'GA',
        next_invoice_number: 42,
        auto_save: false,
      });
      await expect.poll(() => page.getByTestId('consultant-name').textContent(), patience).toBe('Grace Advisory');
      expect(await page.getByTestId('week-label').textContent()).toBe('18 May - 24 May 2026');

      // Opened again, the dialog shows what the core stored.
      await openTool(page, /^Settings$/);
      await dialog.getByRole('tab', { name: 'Invoicing' }).click();
      expect(await dialog.getByLabel('Tax %').inputValue()).toBe('20');
      expect(await dialog.getByLabel('Currency').inputValue()).toBe('GBP');
      expect(errors).toEqual([]);
    });
  });

  it("shows the core's refusal in the box, keeps the dialog, and leaves the settings file alone", async () => {
    await withCore(browser(), { setup: coreWith() }, async ({ host, open }) => {
      const { page } = await showPage(open);
      const before = readSettingsFile(host);
      await openTool(page, /^Settings$/);
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByLabel('Consultant name').fill('Refused Ltd');
      await dialog.getByRole('tab', { name: 'Invoicing' }).click();
      await dialog.getByLabel('Next invoice #').fill('5000000000');
      await dialog.getByRole('button', { name: 'Save', exact: true }).click();

      const box = dialog.getByRole('alert');
      await box.waitFor();
      expect(await box.textContent()).toBe(
        'invalid args `nextInvoiceNumber` for command `save_config`: invalid value: integer `5000000000`, expected u32',
      );
      expect(await dialog.getByRole('tab', { name: 'Invoicing' }).getAttribute('aria-selected')).toBe('true');
      expect(readSettingsFile(host)).toEqual(before);
      expect(await page.getByTestId('consultant-name').textContent()).toBe('Ada Consulting');
    });
  });

  it("refuses a small logo with the core's reasons, then stores an accepted one with its icon, previewing only that", async () => {
    await withCore(browser(), { setup: coreWith() }, async ({ host, open }) => {
      const small = join(host.home, 'small.png');
      const logo = join(host.home, 'logo.png');
      writePng(small, 300, 200);
      writePng(logo, 1024, 1024);
      const { page } = await showPage(open, [small, logo]);
      await openTool(page, /^Settings$/);
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      const save = dialog.getByRole('button', { name: 'Save', exact: true });
      expect(await dialog.getByAltText('Logo preview').count()).toBe(0);

      await dialog.getByRole('button', { name: 'Browse' }).click();
      const check = dialog.getByTestId('logo-check');
      await expect.poll(() => check.textContent(), patience).toBe(
        'Logo needs attentionSource image: 300x200 · Png' +
          'Image is too small: 300x200; minimum is 1024x1024.' +
          'Image is not square: 300x200. The app icon will be padded to a square.',
      );
      expect(await check.getByText(/^Image is not square/).getAttribute('class')).toContain('text-amber-700');
      expect(await save.isDisabled()).toBe(true);

      await dialog.getByRole('button', { name: 'Browse' }).click();
      await expect.poll(() => check.textContent(), patience).toBe('Logo acceptedSource image: 1024x1024 · Png');
      expect(await dialog.getByLabel('Consultant logo path').inputValue()).toBe(logo);
      await save.click();
      await dialog.waitFor({ state: 'hidden' });

      const stored = readSettingsFile(host);
      expect(stored.consultant_logo_path).toBe(logo);
      const icon = String(stored.consultant_logo_icon_path);
      expect(icon.startsWith(join(host.home, 'data', 'tallyvane'))).toBe(true);
      await openTool(page, /^Settings$/);
      expect(await dialog.getByAltText('Logo preview').getAttribute('src')).toBe(
        `asset://localhost/${encodeURIComponent(icon)}`,
      );
    });
  });

  it('"Check for updates now" saves, stays open on its tab with the typed values, then reports the offer', async () => {
    const source = await serveUpdate('9.9.9');
    try {
      await withCore(browser(), { setup: coreWith() }, async ({ host, open }) => {
        // The settings save keeps the stored address; only the settings file sets it.
        writeFileSync(
          join(host.home, 'config', 'tallyvane', 'tallyvane_config.json'),
          JSON.stringify({ ...host.settingsFile(), update_source_url: source.url }),
        );
        const { page } = await showPage(open);
        await openTool(page, /^Settings$/);
        const dialog = page.getByRole('dialog', { name: 'Settings' });
        await dialog.getByLabel('Consultant name').fill('Checked Ltd');
        await dialog.getByRole('tab', { name: 'App' }).click();
        await dialog.getByLabel('Check for updates on startup').check();
        await dialog.getByRole('button', { name: 'Check for updates now' }).click();

        const banner = page.getByRole('region', { name: 'Update' });
        await banner.waitFor();
        expect(await banner.textContent()).toContain('Version 9.9.9 is available');
        expect(source.requests()).toBe(1);
        expect(readSettingsFile(host)).toMatchObject({ consultant_name: 'Checked Ltd', check_updates: true, update_source_url: source.url });
        expect(await dialog.getByRole('tab', { name: 'App' }).getAttribute('aria-selected')).toBe('true');
        expect(await dialog.getByLabel('Check for updates on startup').isChecked()).toBe(true);
        await dialog.getByRole('tab', { name: 'Profile' }).click();
        expect(await dialog.getByLabel('Consultant name').inputValue()).toBe('Checked Ltd');
        expect(await page.getByTestId('consultant-name').textContent()).toBe('Checked Ltd');
        await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();
        await dialog.waitFor({ state: 'hidden' });
      });
    } finally {
      source.server.close();
    }
  });

  it('exports a backup and restores it after the question, bringing back the replaced data', async () => {
    await withCore(browser(), { setup: coreWith({}, [{ name: 'Acme' }]) }, async ({ host, open, ready: [acme] }) => {
      const row: RowData = { clientId: acme.id, clientName: 'Acme', project: 'General', notes: '', days: ['3', '', '', '', '', '', ''] };
      await host.must('save_week_rows', { weekStart: '2026-05-18', rows: [row] });
      const backups = join(host.home, 'Backups');
      mkdirSync(backups);
      const answers: (string | null)[] = [backups];
      const { page } = await showPage(open, answers);
      await openTool(page, /^Settings$/);
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByRole('tab', { name: 'App' }).click();
      await dialog.getByRole('button', { name: 'Export backup' }).click();

      // The status comes once the core has answered, so the file is in place by then (while it
      // is being written the folder also holds its temporary file).
      await expect.poll(() => page.getByRole('status').textContent(), patience).toMatch(/^Backup exported to /);
      expect(readdirSync(backups)).toHaveLength(1);
      const backup = join(backups, readdirSync(backups)[0]);
      expect(await page.getByRole('status').textContent()).toBe(`Backup exported to ${backup}`);
      expect(await dialog.getByRole('alert').count()).toBe(0);

      // Changed behind the page's back, then brought back by the restore.
      await host.must('save_client', { client: makeClient({ id: '', name: 'Globex' }) });
      await host.must('save_week_rows', { weekStart: '2026-05-18', rows: [] });
      // A file that is no data file is refused with the core's text, which ends the question and
      // stays beside the file's name.
      const damaged = join(backups, 'damaged.json');
      writeFileSync(damaged, '{"clients": [');
      answers.push(damaged, backup);
      await dialog.getByRole('button', { name: 'Restore backup' }).click();
      const question = dialog.getByTestId('restore-confirmation');
      await question.getByRole('button', { name: 'Restore', exact: true }).click();
      const refused = dialog.getByTestId('restore-refused');
      await refused.waitFor();
      expect(await refused.getAttribute('role')).toBe('alert');
      expect(await refused.locator('p').allTextContents()).toEqual([
        damaged,
        expect.stringMatching(/^Backup is not a valid Tallyvane data file: /),
      ]);
      expect(await question.count()).toBe(0);
      expect(await dialog.getByRole('button', { name: 'Restore backup' }).evaluate((b) => b === document.activeElement)).toBe(true);
      expect((await storedClients(host)).map((c) => c.name)).toEqual(['Acme', 'Globex']);

      await dialog.getByRole('button', { name: 'Restore backup' }).click();
      expect(await question.textContent()).toContain(`Restore this backup?${backup}`);
      expect(await dialog.getByRole('alert').count()).toBe(0);
      await question.getByRole('button', { name: 'Restore', exact: true }).click();
      await question.waitFor({ state: 'hidden' });

      expect((await storedClients(host)).map((c) => c.name)).toEqual(['Acme']);
      expect(await host.must('get_week_rows', { weekStart: '2026-05-18' })).toEqual([row]);
      // The status line ends on where the replaced ledger is kept, the dialog says the same beside
      // the backup, and the ledger is there as it was.
      const statusLine = page.locator('footer').getByRole('status');
      await expect
        .poll(() => statusLine.textContent(), patience)
        .toMatch(/^Backup restored\. The previous ledger is kept as tallyvane_data\.json\.before-restore-\d{8}-\d{6}\.$/);
      const done = (await statusLine.textContent())!;
      expect(await dialog.getByRole('status').textContent()).toBe(done);
      const keptName = done.match(/as (\S+)\.$/)![1];
      const kept = JSON.parse(readFileSync(join(host.home, 'data', 'tallyvane', keptName), 'utf8')) as { clients: Client[] };
      expect(kept.clients.map((c) => c.name)).toEqual(['Acme', 'Globex']);
      expect(await dialog.isVisible()).toBe(true);
      expect(await dialog.getByRole('alert').count()).toBe(0);
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).click();
      await expect.poll(() => dayCells(page), patience).toEqual(['3', '', '', '', '', '', '']);
    });
  });
});

describe.skipIf(!hostPath)('the first day of the week on the real core', () => {
  it('keeps hours entered and not yet saved on their dates, and shows them under the new first day', async () => {
    await withCore(browser(), { setup: coreWith({}, [{ name: 'Acme' }]) }, async ({ host, open, ready: [acme] }) => {
      // No autosave: the hours are still unsaved when the settings are saved.
      await host.must('save_ui_prefs', {
        compactView: false,
        notesWrap: false,
        burnCompact: false,
        clientTabs: false,
        activeClientId: '',
        autoSave: false,
      });
      const { page } = await showPage(open);
      expect(await page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');

      await page.getByRole('button', { name: 'Add usage row' }).click();
      await page.getByTestId('week-row').getByLabel('Client').selectOption('Acme');
      await page.locator('[data-grid-cell="0-3"]').fill('2'); // Monday 18 May
      await page.locator('[data-grid-cell="0-9"]').fill('1.5'); // Sunday 24 May
      await page.locator('[data-grid-cell="0-2"]').click();
      expect(await host.must('get_week_rows', { weekStart: '2026-05-18' })).toEqual([]);

      await openTool(page, /^Settings$/);
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByRole('tab', { name: 'App' }).click();
      await dialog.getByLabel('Week starts on').selectOption('Sunday');
      await dialog.getByRole('button', { name: 'Save', exact: true }).click();
      await dialog.waitFor({ state: 'hidden' });

      await expect.poll(() => page.getByTestId('week-label').textContent(), patience).toBe('2026-05-17 - 2026-05-23');
      // The week label moves before the grid shows the week read again: wait for the grid too.
      await expect.poll(() => dayHeadings(page), patience).toEqual(['Sun05-17', 'Mon05-18', 'Tue05-19', 'Wed05-20', 'Thu05-21', 'Fri05-22', 'Sat05-23']);
      await expect.poll(() => dayCells(page), patience).toEqual(['', '2', '', '', '', '', '']);
      await page.getByTitle('Next week').click();
      await expect.poll(() => page.getByTestId('week-label').textContent(), patience).toBe('2026-05-24 - 2026-05-30');
      await expect.poll(() => dayCells(page), patience).toEqual(['1.5', '', '', '', '', '', '']);
      // Stored under the Sunday weeks; nothing is left under the Monday key.
      const moved = (days: string[]) => [{ clientId: acme.id, clientName: 'Acme', project: 'General', notes: '', days }];
      expect(await host.must('get_week_rows', { weekStart: '2026-05-17' })).toEqual(moved(['', '2', '', '', '', '', '']));
      expect(await host.must('get_week_rows', { weekStart: '2026-05-24' })).toEqual(moved(['1.5', '', '', '', '', '', '']));
      expect(await host.must('get_week_rows', { weekStart: '2026-05-18' })).toEqual([]);
      expect(readSettingsFile(host).week_start_day).toBe(0);
    });
  });
});
