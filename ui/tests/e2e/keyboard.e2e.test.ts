// The page from the keyboard, in Chromium: a day cell entered by a key has its text selected so
// typing replaces it (a click keeps the caret where it lands, F2 goes to the end); Tab reaches
// every control in reading order and leaves the grid without adding a row; every control shows a
// focus indicator of at least 3:1 against what was there before; Escape closes the topmost dialog,
// asking first where typed changes would be lost; Enter submits the one-field forms; the client
// editor keeps a focused field clear of its footer and the focus on the chips; the restore's
// question and outcome show where the user is looking.

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultConfig, FakeCore, makeClient, makeInvoice, makeRow } from '../support/fakeCore';
import { fakeBackend, focusedName, type OpenedPage, patience, sharedBrowser, withPage } from './harness';

const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';

const browser = sharedBrowser({ onCore: false });

const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['Build', 'Run', 'Design'] });

/** Acme with two rows this week (the first holding 3.75 h on Monday), an empty row, one invoice. */
function core(overrides: ConstructorParameters<typeof FakeCore>[0] = {}): FakeCore {
  return new FakeCore({
    config: defaultConfig(),
    clients: [acme],
    weeks: {
      [week]: [
        makeRow({ clientId: 'c1', project: 'Build', days: ['3.75', '2', '', '', '', '', ''] }),
        makeRow({ clientId: 'c1', project: 'Run', days: ['1', '', '', '', '', '', ''] }),
        makeRow({ clientId: '', clientName: '', project: '' }),
      ],
    },
    invoices: [makeInvoice({ clientId: 'c1', clientName: 'Acme', amountDue: 1200 })],
    ...overrides,
  });
}

/** Opens the page and runs `body` on it once the week is shown; the page is closed after. */
function withWeek(fake: FakeCore, body: (page: Page, opened: OpenedPage) => Promise<void>): Promise<void> {
  return withPage(browser(), { backend: fakeBackend(fake), now }, async (opened) => {
    await expect.poll(() => opened.page.getByRole('status').textContent(), patience).toMatch(/^Loaded \d+ row\(s\)$/);
    await body(opened.page, opened);
    expect(opened.errors).toEqual([]);
  });
}

const cell = (page: Page, address: string) => page.locator(`[data-grid-cell="${address}"]`);

const hasFocus = (target: Locator) => target.evaluate((el) => el === document.activeElement);

async function waitForFocus(target: Locator): Promise<void> {
  await expect.poll(() => hasFocus(target), patience).toBe(true);
}

async function openTool(page: Page, item: string | RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Tools' }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

/** Ends transitions, animations and the caret's blinking: the page is drawn as it settles. */
async function stillPage(page: Page): Promise<void> {
  await page.addStyleTag({
    content: '*, *::before, *::after { transition: none !important; animation: none !important; caret-color: transparent !important; }',
  });
  await page.mouse.move(0, 0);
}

interface Indicator {
  name: string;
  /** A text field, a day cell or a chooser. */
  field: boolean;
  /** Pixels that changed with a contrast of at least 3:1 when the control took the focus. */
  changed: number;
  /** The control's perimeter in pixels: what a one-pixel ring around it covers. */
  perimeter: number;
}

/**
 * Measures the focus indicator of the focused control as WCAG does: its area is the pixels whose
 * colour differs by at least 3:1 between the focused and the unfocused control, seen in the same
 * place with the same scroll. The focus is put back after, so Tab goes on from it.
 */
async function measureIndicator(page: Page): Promise<Indicator> {
  const name = await focusedName(page);
  const field = await focusedIsField(page);
  const box = await page.evaluate(() => {
    const r = (document.activeElement as HTMLElement).getBoundingClientRect();
    const margin = 6;
    const x = Math.max(0, Math.floor(r.left - margin));
    const y = Math.max(0, Math.floor(r.top - margin));
    return {
      clip: {
        x,
        y,
        width: Math.min(window.innerWidth, Math.ceil(r.right + margin)) - x,
        height: Math.min(window.innerHeight, Math.ceil(r.bottom + margin)) - y,
      },
      perimeter: 2 * (Math.round(r.width) + Math.round(r.height)),
    };
  });
  const focused = await page.screenshot({ clip: box.clip });
  await page.evaluate(() => {
    const el = document.activeElement as HTMLElement;
    (window as unknown as { measured: HTMLElement }).measured = el;
    el.blur();
  });
  const unfocused = await page.screenshot({ clip: box.clip });
  await page.evaluate(() => (window as unknown as { measured: HTMLElement }).measured.focus());
  const changed = await page.evaluate(
    async ([a, b]) => {
      const pixels = async (base64: string) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const channel = (c: number) => {
        const s = c / 255;
        return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      };
      const luminance = (d: Uint8ClampedArray, i: number) =>
        0.2126 * channel(d[i]) + 0.7152 * channel(d[i + 1]) + 0.0722 * channel(d[i + 2]);
      const [pa, pb] = [await pixels(a), await pixels(b)];
      let count = 0;
      for (let i = 0; i < pa.length; i += 4) {
        const [la, lb] = [luminance(pa, i), luminance(pb, i)];
        if ((Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05) >= 3) count++;
      }
      return count;
    },
    [focused.toString('base64'), unfocused.toString('base64')],
  );
  return { name, field, changed, perimeter: box.perimeter };
}

const focusedIsField = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLInputElement | null;
    return !!el && ['INPUT', 'SELECT', 'TEXTAREA'].includes(el.tagName) && el.type !== 'checkbox';
  });

/** Presses Tab until `last` has the focus, measuring each control on the way. */
async function measureUntil(page: Page, last: string): Promise<Indicator[]> {
  const found: Indicator[] = [];
  for (let presses = 0; presses < 120; presses++) {
    await page.keyboard.press('Tab');
    const indicator = await measureIndicator(page);
    found.push(indicator);
    if (indicator.name === last) return found;
  }
  throw new Error(`Tab never reached ${last}`);
}

describe('the page from the keyboard', () => {
  it('replaces the text of a day cell entered by a key, keeps a click\'s caret, and goes to the end on F2', async () => {
    const fake = core();
    await withWeek(fake, async (page) => {
      interface Case {
        how: string;
        /** Puts the focus on cell 0-3, which holds 3.75. */
        enter(): Promise<void>;
        typed: string;
        want: string;
      }
      const box = async () => (await cell(page, '0-3').boundingBox())!;
      const cases: Case[] = [
        { how: 'Tab', enter: async () => { await cell(page, '0-2').focus(); await page.keyboard.press('Tab'); }, typed: '5', want: '5' },
        { how: 'Shift+Tab', enter: async () => { await cell(page, '0-4').focus(); await page.keyboard.press('Shift+Tab'); }, typed: '6', want: '6' },
        { how: 'Enter', enter: async () => { await cell(page, '0-2').focus(); await page.keyboard.press('Enter'); }, typed: '7', want: '7' },
        { how: 'ArrowLeft', enter: async () => { await cell(page, '0-4').focus(); await page.keyboard.press('ArrowLeft'); }, typed: '8', want: '8' },
        { how: 'ArrowUp', enter: async () => { await cell(page, '1-3').focus(); await page.keyboard.press('ArrowUp'); }, typed: '1.5', want: '1.5' },
        { how: 'F2 after Tab', enter: async () => { await cell(page, '0-2').focus(); await page.keyboard.press('Tab'); await page.keyboard.press('F2'); }, typed: 'h', want: '3.75h' },
        { how: 'a click left of the text', enter: async () => { const b = await box(); await page.mouse.click(b.x + 3, b.y + b.height / 2); }, typed: '1', want: '13.75' },
        { how: 'a click right of the text', enter: async () => { const b = await box(); await page.mouse.click(b.x + b.width - 3, b.y + b.height / 2); }, typed: '1', want: '3.751' },
      ];
      for (const c of cases) {
        await c.enter();
        await waitForFocus(cell(page, '0-3'));
        await page.keyboard.type(c.typed);
        expect(await cell(page, '0-3').inputValue(), c.how).toBe(c.want);
        // Undone with the page's own undo, a step per key, so the next case starts from 3.75 again.
        for (let key = 0; key < c.typed.length; key++) await page.keyboard.press('Control+z');
        await expect.poll(() => cell(page, '0-3').inputValue(), patience).toBe('3.75');
        await cell(page, '0-3').evaluate((el) => (el as HTMLElement).blur());
      }
      // What is shown is what is stored: the last typed value reaches the core as typed.
      await cell(page, '0-2').focus();
      await page.keyboard.press('Tab');
      await page.keyboard.type('5');
      await page.keyboard.press('Tab');
      const lastSaved = () => (fake.callsOf('save_week_rows').at(-1)?.rows as { days: string[] }[] | undefined)?.[0].days;
      await expect.poll(() => lastSaved()?.slice(0, 2), patience).toEqual(['5', '2']);
    });
  });

  it('walks every control of the Work tab in reading order with Tab, out of the grid and back with Shift+Tab', async () => {
    const fake = core();
    await withWeek(fake, async (page) => {
      const rowStops = (r: number, project: boolean) => [
        `cell ${r}-0`,
        ...(project ? [`cell ${r}-1`] : []),
        `cell ${r}-2`,
        ...[3, 4, 5, 6, 7, 8, 9].map((c) => `cell ${r}-${c}`),
        'Remove row',
      ];
      const want = [
        'Previous week',
        'Next week',
        'Today',
        'Add usage row',
        'Tools',
        // The tabs are one stop, the selected tab; the arrows choose between them.
        'Work',
        'Show compact burn cards',
        ...rowStops(0, true),
        ...rowStops(1, true),
        // The empty row's project choice is disabled: Tab passes it by.
        ...rowStops(2, false),
        '+ Add row',
        // The footer's version button, named by its label.
        'v0.1.0',
      ];
      // Tab goes on from where the pointer was pressed: the consultant's name, before every control.
      await page.getByTestId('consultant-name').click();
      const stops: string[] = [];
      while (stops.length < want.length + 5) {
        await page.keyboard.press('Tab');
        stops.push(await focusedName(page));
        if (stops[stops.length - 1] === 'v0.1.0') break;
      }
      expect(stops).toEqual(want);
      const back: string[] = [];
      for (let i = 1; i < want.length; i++) {
        await page.keyboard.press('Shift+Tab');
        back.push(await focusedName(page));
      }
      expect(back).toEqual(want.slice(0, -1).reverse());
      // Tab added no row; Enter on a row's last day adds one and enters its client choice.
      expect(await page.getByTestId('week-row').count()).toBe(3);
      await cell(page, '1-9').focus();
      await page.keyboard.press('Enter');
      await waitForFocus(cell(page, '2-0'));
      expect(await page.getByTestId('week-row').count()).toBe(4);
    });
  });

  it('shows every control of the Work and Billing tabs with a focus indicator of at least 3:1', async () => {
    await withWeek(core({ burn: {} }), async (page) => {
      await stillPage(page);
      await page.getByTestId('consultant-name').click();
      const found = await measureUntil(page, 'v0.1.0');
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByRole('button', { name: 'Show invoice controls' }).click();
      await page.getByLabel('Paid amount').waitFor(patience);
      await page.getByRole('tab', { name: 'Billing' }).focus();
      found.push(...(await measureUntil(page, 'v0.1.0')));
      const faint = found.filter((f) => f.changed < 0.8 * f.perimeter).map((f) => `${f.name}: ${f.changed} of ${f.perimeter}`);
      expect(faint).toEqual([]);
      // The walk met the controls the indicator was missing from.
      for (const name of ['Today', 'Tools', 'cell 0-0', 'cell 0-1', 'cell 0-2', 'Remove row', 'PDF', 'Paid amount']) {
        expect(found.map((f) => f.name)).toContain(name);
      }
    });
  });

  it('rings focused text fields, day cells and choosers 2 px wide at 3:1, in the page and in the dialogs', async () => {
    await withWeek(core({ burn: {} }), async (page) => {
      await stillPage(page);
      const found: Indicator[] = [];
      const measure = async (target: Locator) => {
        await target.focus();
        found.push(await measureIndicator(page));
      };
      // A row's choosers, its notes and a day cell with hours, and the empty row's client chooser.
      for (const address of ['0-0', '0-1', '0-2', '0-3', '2-0']) await measure(cell(page, address));
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByRole('button', { name: 'Show invoice controls' }).click();
      await measure(page.getByLabel('Paid amount'));

      await openTool(page, /^Clients \(1\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByRole('button', { name: /^Acme/ }).click();
      for (const label of ['Client name', 'Billing address', 'Billing model', 'Hourly rate']) await measure(editor.getByLabel(label));
      await editor.getByRole('button', { name: 'Close', exact: true }).click();

      await openTool(page, 'Settings');
      const settings = page.getByRole('dialog', { name: 'Settings' });
      await settings.getByRole('tab', { name: 'App' }).click();
      for (const label of ['CSV export folder', 'Date format']) await measure(settings.getByLabel(label));
      await settings.getByRole('button', { name: 'Cancel', exact: true }).click();
      await openTool(page, 'Export CSV');
      await measure(page.getByRole('dialog', { name: 'CSV export' }).getByLabel('Destination folder'));

      expect(found.filter((f) => !f.field).map((f) => f.name)).toEqual([]);
      // A 2 px ring covers about twice the perimeter (less at rounded corners, more outside the edge).
      const thin = found.filter((f) => f.changed < 1.8 * f.perimeter).map((f) => `${f.name}: ${f.changed} of ${f.perimeter}`);
      expect(thin).toEqual([]);
    });
  }, 120_000);

  it('closes the topmost dialog on Escape, asking first where typed changes would be lost', async () => {
    interface Case {
      dialog: string;
      open(page: Page): Promise<void>;
      /** Types a change into the dialog's form and gives the field. */
      change(dialog: Locator): Promise<Locator>;
      opener(page: Page): Locator;
    }
    const tools = (page: Page) => page.getByRole('button', { name: 'Tools' });
    const cases: Case[] = [
      {
        dialog: 'Clients & Retainers',
        open: (page) => openTool(page, /^Clients \(1\)$/),
        change: async (d) => {
          const field = d.getByLabel('Billing contact / legal name');
          await field.fill('Acme Accounts');
          return field;
        },
        opener: tools,
      },
      {
        dialog: 'Settings',
        open: (page) => openTool(page, 'Settings'),
        change: async (d) => {
          const field = d.getByLabel('Consultant name');
          await field.fill('Ada Two');
          return field;
        },
        opener: tools,
      },
      {
        dialog: 'Setup assistant',
        // Opened over the help dialog, which stays open under it.
        open: async (page) => {
          const help = page.getByRole('dialog', { name: 'Help' });
          if ((await help.count()) === 0) await openTool(page, 'Help');
          await help.getByRole('button', { name: 'Open setup assistant' }).click();
        },
        change: async (d) => {
          const field = d.getByLabel('Consultant address');
          await field.fill('1 Main St');
          return field;
        },
        opener: (page) => page.getByRole('dialog', { name: 'Help' }).getByRole('button', { name: 'Open setup assistant' }),
      },
    ];
    const fake = core();
    await withWeek(fake, async (page) => {
      for (const c of cases) {
        const dialog = page.getByRole('dialog', { name: c.dialog });
        const question = page.getByRole('dialog', { name: 'Discard unsaved changes?' });
        // Nothing typed: Escape closes at once.
        await c.open(page);
        await dialog.waitFor(patience);
        await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'detached', ...patience });
        await waitForFocus(c.opener(page));

        await c.open(page);
        const field = await c.change(dialog);
        await page.keyboard.press('Escape');
        await waitForFocus(question.getByRole('button', { name: 'Keep editing' }));
        // The question lies above the dialog: it takes the pointer, and only it answers Escape.
        const top = await question.evaluate((q) => {
          const r = q.getBoundingClientRect();
          return q.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
        });
        expect(top, c.dialog).toBe(true);
        await page.keyboard.press('Escape');
        await question.waitFor({ state: 'detached', ...patience });
        await waitForFocus(field);
        expect(await dialog.count(), c.dialog).toBe(1);

        await page.keyboard.press('Escape');
        await question.getByRole('button', { name: 'Discard changes' }).click();
        await dialog.waitFor({ state: 'detached', ...patience });
        await waitForFocus(c.opener(page));
      }
      // The help dialog, left under the setup assistant, is the topmost one now.
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Help' }).waitFor({ state: 'detached', ...patience });
      await waitForFocus(page.getByRole('button', { name: 'Tools' }));
      // The typed changes were dropped: nothing was sent.
      expect(fake.callsOf('save_client')).toEqual([]);
      expect(fake.callsOf('save_config')).toEqual([]);
    });
  });

  it('saves the payment and confirms the export folder with Enter', async () => {
    const fake = core();
    await withWeek(fake, async (page) => {
      await page.getByRole('tab', { name: 'Billing' }).click();
      await page.getByRole('button', { name: 'Show invoice controls' }).click();
      const paid = page.getByLabel('Paid amount');
      await paid.focus();
      await expect
        .poll(() => paid.evaluate((el: HTMLInputElement) => el.selectionStart === 0 && el.selectionEnd === el.value.length), patience)
        .toBe(true);
      await page.keyboard.type('250');
      await page.keyboard.press('Enter');
      await expect.poll(() => fake.callsOf('update_invoice_status').map((a) => a.amountPaid), patience).toEqual([250]);
      // The field keeps the focus, showing the amount saved.
      expect(await hasFocus(paid)).toBe(true);
      expect(await paid.inputValue()).toBe('250.00');

      await openTool(page, 'Export CSV');
      const question = page.getByRole('dialog', { name: 'CSV export' });
      await question.getByLabel('Destination folder').fill('/home/ada/Exports');
      await page.keyboard.press('Enter');
      await question.waitFor({ state: 'detached', ...patience });
      await expect.poll(() => fake.callsOf('export_period_csv').map((a) => a.exportFolder), patience).toEqual(['/home/ada/Exports']);
    });
  });

  it('keeps each field of the client editor clear of its opaque footer, and the focus on the project chips', async () => {
    await withWeek(core(), async (page) => {
      await page.setViewportSize({ width: 1024, height: 480 });
      await openTool(page, /^Clients \(1\)$/);
      const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
      await editor.getByRole('button', { name: /^Acme/ }).click();
      await editor.getByLabel('Client name').focus();
      const footer = editor.getByTestId('client-footer');
      // Opaque, and reaching the dialog's bottom edge: the form scrolls under it, never past it.
      const look = await footer.evaluate((f) => ({
        background: getComputedStyle(f).backgroundColor,
        gap: Math.round(f.closest('[role="dialog"]')!.getBoundingClientRect().bottom - f.getBoundingClientRect().bottom),
      }));
      expect(look).toEqual({ background: 'rgb(255, 255, 255)', gap: 0 });
      const covered: string[] = [];
      const passed: string[] = [];
      for (let presses = 0; presses < 40; presses++) {
        const at = await footer.evaluate((f) => {
          const el = document.activeElement as HTMLElement;
          const panel = f.closest('[role="dialog"]')!.getBoundingClientRect();
          const r = el.getBoundingClientRect();
          return { inFooter: f.contains(el), shown: r.top >= panel.top && r.bottom <= f.getBoundingClientRect().top };
        });
        if (at.inFooter) break;
        const name = await focusedName(page);
        passed.push(name);
        if (!at.shown) covered.push(name);
        await page.keyboard.press('Tab');
      }
      expect(covered).toEqual([]);
      expect(passed).toContain('Rollover hours');

      await editor.getByRole('button', { name: 'Remove project Build' }).focus();
      await page.keyboard.press('Enter');
      await waitForFocus(editor.getByRole('button', { name: 'Remove project Run' }));
      await editor.getByRole('button', { name: 'Remove project Design' }).focus();
      await page.keyboard.press('Space');
      await waitForFocus(editor.getByRole('textbox', { name: 'Projects' }));
      expect(await editor.getByTestId('project-chip').allTextContents()).toEqual(['×Run']);
    });
  });

  it("scrolls the restore's question into view and shows its outcome there, the focus staying with the backup", async () => {
    const fake = core({ dialogAnswer: '/home/ada/backups/tallyvane-backup-20260519-101500.json' });
    await withWeek(fake, async (page) => {
      await page.setViewportSize({ width: 1024, height: 480 });
      await openTool(page, 'Settings');
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.getByRole('tab', { name: 'App' }).click();
      const inView = async (target: Locator) => {
        const [p, r] = [(await dialog.boundingBox())!, (await target.boundingBox())!];
        return r.y >= p.y && r.y + r.height <= p.y + p.height;
      };
      const restoreBackup = dialog.getByRole('button', { name: 'Restore backup' });
      await restoreBackup.focus();
      await page.keyboard.press('Enter');
      const question = dialog.getByTestId('restore-confirmation');
      await question.waitFor(patience);
      await expect.poll(() => inView(question), patience).toBe(true);

      await question.getByRole('button', { name: 'Restore', exact: true }).focus();
      await page.keyboard.press('Enter');
      const outcome = dialog.getByRole('status');
      await expect
        .poll(() => outcome.textContent(), patience)
        .toBe('Backup restored. The previous ledger is kept as tallyvane_data.json.before-restore-20260520-100000.');
      await expect.poll(() => inView(outcome), patience).toBe(true);
      await waitForFocus(restoreBackup);
      expect(fake.callsOf('restore_data_backup')).toEqual([{ backupPath: '/home/ada/backups/tallyvane-backup-20260519-101500.json' }]);
    });
  });
});
