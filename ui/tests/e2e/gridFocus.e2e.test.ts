// The weekly grid from the keyboard, in Chromium: Enter on a row's last day adds only a row that
// can hold hours and says why when none can; once a row is removed the focus lands where the next
// Enter removes nothing, and undoing the removal puts it back in the row; however the focus moves,
// the focused cell stays clear of the sticky headings and footer.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { allActiveProjectsTakenText, allProjectsTakenText } from '../../src/state/weekEditing';
import type { Client, RowData } from '../../src/lib/types';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../support/fakeCore';
import { fakeBackend, focusedName, patience, sharedBrowser, waitForStatus, withPage } from './harness';

const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';

const browser = sharedBrowser({ onCore: false });

const acme = (projects: string[]) => makeClient({ id: 'c1', name: 'Acme', project: projects[0], projects });
const hoursRow = (project: string, monday: string) =>
  makeRow({ clientId: 'c1', clientName: 'Acme', project, days: [monday, '', '', '', '', '', ''] });

interface Week {
  clients: Client[];
  rows: RowData[];
  clientTabs?: boolean;
  size?: { width: number; height: number };
}

/** Opens the page on a fake core holding the week and runs `body` once the week is shown. */
async function withWeek(w: Week, body: (page: Page, fake: FakeCore) => Promise<void>): Promise<void> {
  const fake = new FakeCore({
    config: defaultConfig({ clientTabs: w.clientTabs ?? false, activeClientId: w.clients[0]?.id ?? '' }),
    clients: w.clients,
    weeks: { [week]: w.rows },
  });
  await withPage(browser(), { backend: fakeBackend(fake), now }, async (opened) => {
    if (w.size) await opened.page.setViewportSize(w.size);
    await waitForStatus(opened.page, `Loaded ${w.rows.length} row(s)`);
    await body(opened.page, fake);
    expect(opened.errors).toEqual([]);
  });
}

const cell = (page: Page, address: string) => page.locator(`[data-grid-cell="${address}"]`);
const rowCount = (page: Page) => page.getByTestId('week-row').count();

async function waitForFocusOn(page: Page, name: string | RegExp): Promise<void> {
  await expect.poll(() => focusedName(page), patience).toMatch(name);
}

/** Each row's project and Monday, as the grid shows them. */
const shownRows = (page: Page) =>
  page.getByTestId('week-row').evaluateAll((rows) =>
    rows.map((r) => {
      const project = r.querySelector<HTMLSelectElement>('[data-grid-cell$="-1"]')!.value;
      const monday = r.querySelector<HTMLInputElement>('[data-grid-cell$="-3"]')!.value;
      return `${project} ${monday}`;
    }),
  );

const lastSavedRows = (fake: FakeCore) =>
  ((fake.callsOf('save_week_rows').at(-1)?.rows ?? []) as RowData[]).map((r) => `${r.project} ${r.days[0]}`);

describe('the weekly grid from the keyboard', () => {
  it("adds on Enter at a row's last day only a row that can hold hours, and says why when none can", async () => {
    interface Case {
      name: string;
      week: Week;
      from: string;
      rows: number;
      /** The status the refusal shows; none when a row is added. */
      status?: string;
      focus: string;
    }
    const buildRun = [hoursRow('Build', '2h 30m'), hoursRow('Run', '1')];
    const cases: Case[] = [
      {
        name: 'every project of every client on the week',
        week: { clients: [acme(['Build', 'Run'])], rows: buildRun },
        from: '1-9',
        rows: 2,
        status: allActiveProjectsTakenText,
        focus: 'cell 1-9',
      },
      {
        name: 'one client with one project, on its one row',
        week: { clients: [acme(['General'])], rows: [hoursRow('General', '2h 30m')] },
        from: '0-9',
        rows: 1,
        status: allActiveProjectsTakenText,
        focus: 'cell 0-9',
      },
      {
        name: 'the selected client of the tabs with every project on the week',
        week: {
          clients: [acme(['Build', 'Run']), makeClient({ id: 'c2', name: 'Beta', project: 'General', projects: ['General'] })],
          rows: buildRun,
          clientTabs: true,
        },
        from: '1-9',
        rows: 2,
        status: allProjectsTakenText('Acme'),
        focus: 'cell 1-9',
      },
      {
        name: 'a project still free',
        week: { clients: [acme(['Build', 'Run', 'Design'])], rows: buildRun },
        from: '1-9',
        rows: 3,
        focus: 'cell 2-0',
      },
    ];
    for (const c of cases) {
      await withWeek(c.week, async (page, fake) => {
        await cell(page, c.from).focus();
        await page.keyboard.press('Enter');
        if (c.status) await waitForStatus(page, c.status);
        await waitForFocusOn(page, c.focus);
        expect(await rowCount(page), c.name).toBe(c.rows);
        if (c.status) expect(fake.callsOf('save_week_rows'), c.name).toEqual([]);
      });
    }
  });

  it('never puts the focus on another remove button after a removal, and undoing it puts the focus back in the row', async () => {
    const rows = [hoursRow('Build', '2h 30m'), hoursRow('Run', '1'), hoursRow('Design', '3')];
    const all = ['Build 2h 30m', 'Run 1', 'Design 3'];
    interface Case {
      name: string;
      week: Week;
      removed: number;
      /** Where the focus lands: the first cell of the row in the removed one's place, else of the last row, else "+ Add row". */
      lands: string;
    }
    const three = [acme(['Build', 'Run', 'Design'])];
    const cases: Case[] = [
      { name: 'the first row', week: { clients: three, rows }, removed: 0, lands: 'cell 0-0' },
      { name: 'a middle row', week: { clients: three, rows }, removed: 1, lands: 'cell 1-0' },
      { name: 'the last row', week: { clients: three, rows }, removed: 2, lands: 'cell 1-0' },
      { name: 'the last row, under client tabs', week: { clients: three, rows, clientTabs: true }, removed: 2, lands: 'cell 1-0' },
      { name: 'the only row', week: { clients: [acme(['Build'])], rows: [hoursRow('Build', '2h 30m')] }, removed: 0, lands: '+ Add row' },
    ];
    for (const c of cases) {
      await withWeek(c.week, async (page, fake) => {
        const before = c.week.rows.length === 1 ? ['Build 2h 30m'] : all;
        const left = before.filter((_, i) => i !== c.removed);
        await page.locator(`[data-row-remove="${c.removed}"]`).focus();
        await page.keyboard.press('Enter');
        await expect.poll(() => shownRows(page), patience).toEqual(left);
        await waitForFocusOn(page, c.lands);
        // The next two Enters remove nothing more.
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        for (const row of left) expect(await shownRows(page), c.name).toContain(row);

        // Undone step by step back to before the removal: the row is back, and so is the focus.
        for (let undos = 0; (await shownRows(page)).join('|') !== before.join('|'); undos++) {
          if (undos === 3) throw new Error(`${c.name}: three undos did not bring the row back`);
          const shown = await shownRows(page);
          await page.keyboard.press('Control+z');
          await expect.poll(() => shownRows(page), patience).not.toEqual(shown);
        }
        await waitForFocusOn(page, new RegExp(`^cell ${c.removed}-`));
        await expect.poll(() => lastSavedRows(fake), patience).toEqual(before);
      });
    }
  });

  it('keeps the focused cell clear of the sticky headings and footer, up, down and back through a long week', async () => {
    const projects = Array.from({ length: 60 }, (_, i) => `P${String(i + 1).padStart(2, '0')}`);
    const rows = projects.map((p, i) => hoursRow(p, i % 3 === 0 ? '1h 30m' : ''));
    interface Walk {
      name: string;
      from: string;
      key: string;
      /** The addresses the focus goes through, in order. */
      through: string[];
    }
    const column = (c: number, from: number, to: number) =>
      Array.from({ length: Math.abs(to - from) + 1 }, (_, i) => `${from < to ? from + i : from - i}-${c}`);
    const walks: Walk[] = [
      { name: 'ArrowUp from the last row', from: '59-3', key: 'ArrowUp', through: column(3, 58, 0) },
      { name: 'ArrowDown from the first row', from: '0-5', key: 'ArrowDown', through: column(5, 1, 59) },
      { name: 'Enter along the last row', from: '59-2', key: 'Enter', through: [3, 4, 5, 6, 7, 8, 9].map((c) => `59-${c}`) },
      {
        name: 'Shift+Tab back over three rows',
        from: '40-3',
        key: 'Shift+Tab',
        through: ['40-2', '40-1', '40-0', 'remove 39', '39-9', '39-8', '39-7', '39-6', '39-5', '39-4', '39-3', '39-2', '39-1', '39-0', 'remove 38'],
      },
    ];
    await withWeek({ clients: [acme(projects)], rows, size: { width: 1280, height: 720 } }, async (page) => {
      for (const walk of walks) {
        await cell(page, walk.from).focus();
        for (const address of walk.through) {
          await page.keyboard.press(walk.key);
          const seen = await page.evaluate(() => {
            const el = document.activeElement as HTMLElement;
            const at = el.getAttribute('data-grid-cell') ?? `remove ${el.getAttribute('data-row-remove')}`;
            const box = el.closest('td')!.getBoundingClientRect();
            const heading = document.querySelector('thead th')!.getBoundingClientRect();
            const footer = document.querySelector('footer')!.getBoundingClientRect();
            return { at, clear: box.top >= heading.bottom - 0.5 && box.bottom <= footer.top + 0.5 };
          });
          expect(seen, `${walk.name}, at ${address}`).toEqual({ at: address, clear: true });
        }
      }
    });
  });
});
