// What the window shows at its default size (1440 x 640), at 1280 x 720 and at its minimum
// (1024 x 480), in Chromium through the real core: the weekly grid keeps its height under any
// number of burn cards, everything in it can be scrolled to between the frame's top part and the
// footer, which stay in the window as the page scrolls, from 1280 px the
// whole week fits and below it the week scrolls sideways under its fixed client and project
// columns and headings, a row's remove button stands clear of the grid's edge, and no value a user
// needs is cut, the setup assistant's notes included.

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Client, RowData } from '../../src/lib/types';
import { makeClient } from '../support/fakeCore';
import { type CoreSession, findIpcHost, type IpcHost, patience, settingsValues, sharedBrowser, withCore } from './harness';

const hostPath = findIpcHost();
// Wednesday 20 May 2026: the week shown is Monday 18 - Sunday 24 May.
const now = '2026-05-20T09:00:00Z';
const week = '2026-05-18';
const sizes = [
  { width: 1440, height: 640 },
  { width: 1024, height: 480 },
];
const wide = [
  { width: 1440, height: 640 },
  { width: 1280, height: 720 },
];
const narrow = { width: 1024, height: 480 };

// Names that share their first word, as real client lists do.
const names = Array.from({ length: 26 }, (_, i) =>
  i < 3 ? ['Brightline Analytics', 'Brightline Media Group', 'Brightline Logistics'][i] : `Client ${String.fromCharCode(65 + i)} Holdings`,
);

const browser = sharedBrowser({ onCore: true });

interface Prefs {
  compactView?: boolean;
  burnCompact?: boolean;
  /** Leaves the setup assistant to open at start. */
  firstRun?: boolean;
}

/** Readies a core with `count` active clients, each with one row of this week holding `days`. */
function coreWith(count: number, days: string[], settings: Record<string, unknown> = {}, prefs: Prefs = {}) {
  return async (host: IpcHost): Promise<Client[]> => {
    await host.must('save_config', settingsValues(settings));
    if (!prefs.firstRun) await host.must('set_onboarding_completed');
    await host.must('save_ui_prefs', {
      compactView: prefs.compactView ?? false,
      notesWrap: false,
      clientTabs: false,
      burnCompact: prefs.burnCompact ?? false,
      autoSave: true,
      activeClientId: '',
    });
    const rows: RowData[] = [];
    const clients: Client[] = [];
    for (const name of names.slice(0, count)) {
      const client = (await host.must('save_client', {
        client: makeClient({ id: '', name, project: 'Build', projects: ['Build', 'Support'], hourlyRate: 100, retainerHours: 40 }),
      })) as Client;
      clients.push(client);
      rows.push({ clientId: client.id, clientName: name, project: 'Build', notes: 'Sprint work', days });
    }
    await host.must('save_week_rows', { weekStart: week, rows });
    return clients;
  };
}

/**
 * Readies a core with the three clients whose names share their first word, 20 projects each, and
 * a week of `count` rows holding `days`, a client's projects in turn.
 */
function coreWithWeek(count: number, days: string[], prefs: Prefs = {}) {
  return async (host: IpcHost): Promise<Client[]> => {
    await coreWith(0, days, {}, prefs)(host);
    const projects = Array.from({ length: 20 }, (_, i) => `Project ${String(i + 1).padStart(2, '0')}`);
    const clients: Client[] = [];
    for (const name of names.slice(0, 3)) {
      clients.push((await host.must('save_client', { client: makeClient({ id: '', name, project: projects[0], projects, hourlyRate: 100 }) })) as Client);
    }
    const rows: RowData[] = Array.from({ length: count }, (_, i) => {
      const client = clients[Math.floor(i / projects.length) % clients.length];
      return { clientId: client.id, clientName: client.name, project: projects[i % projects.length], notes: 'Sprint work', days };
    });
    await host.must('save_week_rows', { weekStart: week, rows });
    return clients;
  };
}

/**
 * Opens the page on the core in a window of the size for `body`, once it shows the week, and
 * closes it after, so each size is measured on a page of its own, the core serving one at a time.
 */
function atSize(
  session: CoreSession<unknown>,
  size: { width: number; height: number },
  body: (page: Page) => Promise<void>,
): Promise<void> {
  return session.withPage({ now }, async ({ page }) => {
    await page.setViewportSize(size);
    await page.getByTestId('week-label').waitFor();
    await withContentArea(page);
    await body(page);
  });
}

/** The content area's box, as the page's `contentArea()` (`withContentArea`) answers it. */
type Area = { left: number; right: number; top: number; bottom: number; clientRight: number };

/**
 * Gives the page `contentArea()`: where it shows its content, the window between the frame's top
 * part (banner, header and tabs) and the footer, which stay in the window as the page scrolls.
 */
function withContentArea(page: Page) {
  return page.evaluate(() => {
    (window as unknown as { contentArea: () => Area }).contentArea = () => {
      const view = document.documentElement;
      const top = document.querySelector('[data-testid="frame-top"]')!.getBoundingClientRect().bottom;
      const bottom = document.querySelector('footer')!.getBoundingClientRect().top;
      return { left: 0, right: view.clientWidth, top, bottom, clientRight: view.clientWidth };
    };
  });
}

/**
 * Scrolls the page to each target in turn and answers the targets that were then not wholly in
 * the content area; also whether the header and the footer stayed at the window's edges.
 */
function reachByScrolling(page: Page, selectors: string[]) {
  return page.evaluate(
    (wanted) => {
      const content = (window as unknown as { contentArea: () => Area }).contentArea;
      const unreached: string[] = [];
      for (const selector of wanted) {
        const targets = [...document.querySelectorAll<HTMLElement>(selector)];
        if (targets.length === 0) unreached.push(`${selector} (none)`);
        targets.forEach((target, i) => {
          window.scrollBy(0, target.getBoundingClientRect().top - content().top - 4);
          const shown = content();
          const box = target.getBoundingClientRect();
          if (box.top < shown.top - 0.5 || box.bottom > shown.bottom + 0.5 || box.height < 1) unreached.push(`${selector} #${i}`);
        });
      }
      const header = document.querySelector('header')!.getBoundingClientRect();
      const footer = document.querySelector('footer')!.getBoundingClientRect();
      return {
        unreached,
        frameStays: Math.abs(header.top) < 0.5 && Math.abs(footer.bottom - window.innerHeight) < 0.5,
      };
    },
    selectors,
  );
}

/** The grid's box: its height, and whether its content is taller than the box shows. */
function gridBox(page: Page) {
  return page.locator('main > section').last().evaluate((el) => ({
    height: el.getBoundingClientRect().height,
    scrollsInside: el.scrollHeight > el.clientHeight + 1,
  }));
}

/** Whether the text of each element is shown whole (not cut by its box by more than a rounding pixel). */
function textsWhole(locator: Locator) {
  return locator.evaluateAll((els) =>
    els.map((el) => (el.scrollWidth <= el.clientWidth + 1 ? true : `${el.scrollWidth} > ${el.clientWidth}`)),
  );
}

/** The gaps in px between the texts of neighbouring elements that hold one, measured on the texts. */
function textGaps(locator: Locator) {
  return locator.evaluateAll((els) => {
    const boxes = els
      .filter((el) => (el.textContent ?? '') !== '')
      .map((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return range.getBoundingClientRect();
      });
    return boxes.slice(1).map((box, i) => box.left - boxes[i].right);
  });
}

/** The width a choice needs to show its longest label in its own font, against the width it has. */
function choiceRoom(locator: Locator) {
  return locator.evaluate((el) => {
    const copy = el.cloneNode(true) as HTMLSelectElement;
    copy.style.width = 'max-content';
    copy.style.position = 'absolute';
    copy.style.font = getComputedStyle(el).font;
    document.body.appendChild(copy);
    const needs = copy.getBoundingClientRect().width;
    copy.remove();
    return { has: el.getBoundingClientRect().width, needs };
  });
}

describe.skipIf(!hostPath)('the weekly grid under the burn cards', () => {
  for (const count of [3, 8, 26]) {
    it(`keeps its natural height with ${count} active clients, every row, "+ Add row" and the totals reachable`, async () => {
      await withCore(browser(), { setup: coreWith(count, ['6h 20m', '1', '', '', '', '', '']) }, async (session) => {
        for (const size of sizes) {
          await atSize(session, size, async (page) => {
            await expect.poll(() => page.getByTestId('week-row').count(), patience).toBe(count);
            await expect.poll(() => page.getByTestId('burn-card').count(), patience).toBe(count);
            const grid = await gridBox(page);
            expect(grid.scrollsInside, `${size.width}`).toBe(false);
            // At least 30 px for each row, the heading, the totals and "+ Add row".
            expect(grid.height, `${size.width}`).toBeGreaterThan((count + 3) * 30);
            const reached = await reachByScrolling(page, [
              '[data-testid="week-row"]',
              '[data-testid="foot-row"]',
              'main section button[title="Add usage row"]',
            ]);
            expect(reached, `${size.width}`).toEqual({ unreached: [], frameStays: true });
          });
        }
      });
    });
  }
});

describe.skipIf(!hostPath)('nothing a user needs is cut off', () => {
  it('compact burn cards give the name the room and the full name as title', async () => {
    const setup = coreWith(8, ['2', '', '', '', '', '', ''], {}, { burnCompact: true });
    await withCore(browser(), { setup }, async (session) => {
      const clients = session.ready;
      for (const size of sizes) {
        await atSize(session, size, async (page) => {
          await expect.poll(() => page.getByTestId('burn-card').count(), patience).toBe(8);
          const cards = await page.getByTestId('burn-card').evaluateAll((els) =>
            els.map((card) => {
              const name = card.querySelector<HTMLElement>('[data-testid="burn-name"]')!;
              const pace = card.querySelector<HTMLElement>('[data-testid="card-side"]')!;
              const n = name.getBoundingClientRect();
              const p = pace.getBoundingClientRect();
              const besideName = p.top < n.bottom && p.bottom > n.top;
              return { title: name.title, width: n.width, whole: name.scrollWidth <= name.clientWidth, besideName };
            }),
          );
          expect(cards.map((c) => c.title).sort()).toEqual(clients.map((c) => c.name).sort());
          for (const card of cards) {
            // The pace (or amount) column never takes room the name needs, and a cut name keeps its
            // first words.
            if (!card.whole) expect(card.besideName, `${size.width} ${card.title}`).toBe(false);
            expect(card.width, `${size.width} ${card.title}`).toBeGreaterThan(110);
          }
        });
      }
    });
  });

  it("the grid's daily totals and hours stand apart, also in the compact view", async () => {
    // Eight rows of 6h 20m: 50h 40m a day.
    for (const compactView of [false, true]) {
      const setup = coreWith(8, ['6h 20m', '6h 20m', '10h 30m', '', '', '', ''], {}, { compactView });
      await withCore(browser(), { setup }, async (session) => {
        for (const size of sizes) {
          await atSize(session, size, async (page) => {
            await expect.poll(() => page.getByTestId('day-total').first().textContent(), patience).toBe('50h 40m');
            const totals = page.getByTestId('day-total');
            expect(await textsWhole(totals), `${size.width} ${compactView}`).toEqual(Array(7).fill(true));
            for (const gap of await textGaps(totals)) expect(gap, `${size.width} ${compactView}`).toBeGreaterThanOrEqual(6);
            const cells = page.locator('[data-grid-cell^="0-"][inputmode="decimal"]');
            expect(await textsWhole(cells), `${size.width} ${compactView}`).toEqual(Array(7).fill(true));
          });
        }
      });
    }
  });

  it('the payment field shows large amounts whole, in dollars and in CFA francs', async () => {
    const cases = [
      { settings: {}, rate: 100, paid: 12000, shown: /^\$12,000\.00$/ },
      { settings: { currencyCode: 'XOF', currencySymbol: 'F CFA' }, rate: 45500, paid: 5460000, shown: /^F\sCFA\s5,460,000\.00$/ },
    ];
    for (const c of cases) {
      const setup = coreWith(1, ['24h', '24h', '24h', '24h', '24h', '', ''], c.settings);
      await withCore(browser(), { setup }, async (session) => {
        const { host, ready: [client] } = session;
        await host.must('save_client', { client: { ...client, hourlyRate: c.rate } });
        for (const size of sizes) {
          await atSize(session, size, async (page) => {
            await page.getByRole('tab', { name: 'Billing' }).click();
            const card = page.getByTestId('invoice-card');
            await card.getByRole('button', { name: 'Show invoice controls' }).click();
            const field = card.getByLabel('Paid amount');
            if (size === sizes[0]) {
              await field.click();
              await field.fill(String(c.paid));
              await page.keyboard.press('Tab');
            }
            await expect.poll(() => field.inputValue(), patience).toMatch(c.shown);
            expect(await textsWhole(field), `${size.width} ${c.shown}`).toEqual([true]);
          });
        }
      });
    }
  });

  it("choice labels, the calendar's weekday headings and the client list's names are shown or titled", async () => {
    // The setup assistant opens by itself on a first run without clients.
    await withCore(browser(), { setup: coreWith(0, [], {}, { firstRun: true }) }, async (session) => {
      for (const size of sizes) {
        await atSize(session, size, async (page) => {
          const basics = await choiceRoom(page.getByRole('dialog', { name: 'Setup assistant' }).getByLabel('Date format'));
          expect(basics.has, `${size.width}`).toBeGreaterThanOrEqual(basics.needs);
        });
      }
    });

    await withCore(browser(), { setup: coreWith(3, ['1', '', '', '', '', '', ''], { dateFormat: 'europe' }) }, async (session) => {
      for (const size of sizes) {
        await atSize(session, size, async (page) => {
          await page.getByRole('button', { name: 'Tools' }).click();
          await page.getByRole('menuitem', { name: /^Settings$/ }).click();
          const settings = page.getByRole('dialog', { name: 'Settings' });
          await settings.getByRole('tab', { name: 'App' }).click();
          const dateFormat = await choiceRoom(settings.getByLabel('Date format'));
          expect(dateFormat.has, `${size.width}`).toBeGreaterThanOrEqual(dateFormat.needs);
          expect(await settings.getByLabel('Date format').inputValue()).toBe('europe');
          await settings.getByRole('button', { name: 'Cancel', exact: true }).click();

          await page.getByRole('button', { name: 'Tools' }).click();
          await page.getByRole('menuitem', { name: /Clients/ }).click();
          const editor = page.getByRole('dialog', { name: 'Clients & Retainers' });
          const titles = await editor.locator('nav li button span[title]').evaluateAll((els) => els.map((e) => e.getAttribute('title')));
          expect(titles.sort(), `${size.width}`).toEqual(names.slice(0, 3).sort());
          await editor.getByRole('button', { name: 'Close dialog' }).click();
          await editor.waitFor({ state: 'detached' });

          await page.getByRole('tab', { name: 'Billing' }).click();
          const card = page.getByTestId('invoice-card').first();
          await card.getByRole('button', { name: 'Show invoice controls' }).click();
          await card.getByTitle('Sent date').click();
          const weekdays = page.getByTestId('calendar-weekdays').locator('span');
          expect(await weekdays.allTextContents()).toHaveLength(7);
          for (const gap of await textGaps(weekdays)) expect(gap, `${size.width}`).toBeGreaterThanOrEqual(3);
        });
      }
    });
  });
});

/** Where the content area, and the parts of the week that must stay in view, are on the screen. */
function weekBoxes(page: Page, row: number) {
  return page.evaluate(
    (r) => {
      const box = (el: Element | null) => {
        const b = el!.getBoundingClientRect();
        return { left: b.left, right: b.right, top: b.top, bottom: b.bottom };
      };
      const content = (window as unknown as { contentArea: () => Area }).contentArea();
      const view = document.documentElement;
      const rowEl = document.querySelectorAll('[data-testid="week-row"]')[r];
      // The day headings: the fourth to tenth of the week's headings.
      const headings = [...document.querySelectorAll('main thead th')].slice(3, 10);
      return {
        main: { ...content, scrollsSideways: view.scrollWidth > view.clientWidth + 1 },
        client: box(rowEl.querySelector('[data-grid-cell$="-0"]')!.closest('td')),
        project: box(rowEl.querySelector('[data-grid-cell$="-1"]')!.closest('td')),
        firstHeading: box(headings[0]),
        lastHeading: box(headings[6]),
        total: box(rowEl.querySelector('[data-testid="row-total"]')),
        remove: box(rowEl.querySelector('button[title="Remove row"]')),
        grid: box(rowEl.closest('section')),
      };
    },
    row,
  );
}

describe.skipIf(!hostPath)('the week at common window sizes', () => {
  it('fits whole from 1280 px, in either view, with every total and remove button in view', async () => {
    for (const compactView of [false, true]) {
      const setup = coreWith(8, ['6h 20m', '6h 20m', '10h 30m', '8h', '9h 45m', '', '2h 15m'], {}, { compactView });
      await withCore(browser(), { setup }, async (session) => {
        for (const size of wide) {
          await atSize(session, size, async (page) => {
            await expect.poll(() => page.getByTestId('week-row').count(), patience).toBe(8);
            const at = `${size.width} ${compactView}`;
            const boxes = await weekBoxes(page, 7);
            expect(boxes.main.scrollsSideways, at).toBe(false);
            expect(boxes.total.right, at).toBeLessThanOrEqual(boxes.main.clientRight);
            expect(boxes.remove.right, at).toBeLessThanOrEqual(boxes.main.clientRight);
            // The remove button stands as clear of the grid's right edge as the client's dot of its left.
            expect(boxes.grid.right - boxes.remove.right, at).toBeGreaterThanOrEqual(12);
            expect(await textsWhole(page.getByTestId('row-total')), at).toEqual(Array(8).fill(true));
            expect(await page.getByTestId('row-total').first().textContent(), at).toBe('43h 10m');
            expect(await page.getByTestId('week-total').textContent(), at).toBe('345h 20m');
            expect(await textsWhole(page.getByTestId('week-total')), at).toEqual([true]);
          });
        }
      });
    }
  });

  it('shows the whole week from a window 960 px wide, and a 60-row week at 1280 px beside a scroll bar that takes room', async () => {
    // A scroll bar that takes room, as where scroll bars do not overlay the page, is modelled by a
    // root 16 px narrower than the window (the browser under test hides its scroll bars).
    const cases = [
      { width: 960, height: 600, bar: false },
      { width: 1024, height: 600, bar: false },
      { width: 1024, height: 600, bar: true },
      { width: 1280, height: 720, bar: true },
    ];
    for (const compactView of [false, true]) {
      const setup = coreWithWeek(60, ['10h 30m', '6h 20m', '', '8h', '', '', '2h 15m'], { compactView });
      await withCore(browser(), { setup }, async (session) => {
        const clients = session.ready;
        for (const c of cases) {
          await atSize(session, c, async (page) => {
            const at = `${c.width}x${c.height}${c.bar ? ' with a scroll bar' : ''} ${compactView ? 'compact' : 'normal'}`;
            await expect.poll(() => page.getByTestId('week-row').count(), patience).toBe(60);
            if (c.bar) await page.evaluate(() => (document.documentElement.style.marginRight = '16px'));
            const seen = await page.evaluate(() => {
              const right = document.body.getBoundingClientRect().right;
              const outside = (el: Element) => {
                const box = el.getBoundingClientRect();
                return box.left < -0.5 || box.right > right + 0.5;
              };
              const rows = document.querySelectorAll('[data-testid="week-row"]');
              const needed = [
                ...document.querySelectorAll('main thead th'),
                ...[rows[0], rows[rows.length - 1]].flatMap((row) => [
                  row.querySelector('[data-testid="row-total"]')!,
                  row.querySelector('button[title="Remove row"]')!,
                ]),
                document.querySelector('[data-testid="week-total"]')!,
              ];
              return {
                outside: needed.filter(outside).map((el) => el.textContent || el.getAttribute('title') || el.getAttribute('aria-label')),
                scrollsSideways: document.documentElement.scrollWidth > document.documentElement.clientWidth + 1,
              };
            });
            expect(seen, at).toEqual({ outside: [], scrollsSideways: false });
            const cells = page.locator('[data-grid-cell^="0-"][inputmode="decimal"]');
            expect(await textsWhole(cells), at).toEqual(Array(7).fill(true));
            for (const totals of ['day-total', 'week-total']) {
              const shown = page.getByTestId(totals);
              expect(await textsWhole(shown), `${at} ${totals}`).toEqual(Array(await shown.count()).fill(true));
            }
            expect(await textsWhole(page.getByTestId('row-total').first()), at).toEqual([true]);
            // A chooser too narrow for its client's name tells it as its title.
            const choosers = await page.locator('[data-grid-cell$="-0"]').evaluateAll((els) =>
              els.map((el) => {
                const select = el as HTMLSelectElement;
                const label = select.selectedOptions[0]?.textContent ?? '';
                return { label, title: select.title };
              }),
            );
            expect(new Set(choosers.map((chooser) => chooser.label)), at).toEqual(new Set(clients.map((client) => client.name)));
            for (const chooser of choosers) expect(chooser.title, at).toBe(chooser.label);
          });
        }
      });
    }
  });

  it('narrower than the week scrolls sideways under the client and project columns, the headings staying in view', async () => {
    await withCore(browser(), { setup: coreWith(12, ['6h 20m', '1', '', '', '', '', '2h']) }, async (session) => {
      // A window narrower than the table's least width (900 px), as a small screen's work area leaves.
      await atSize(session, { width: 880, height: 480 }, async (page) => {
        await expect.poll(() => page.getByTestId('week-row').count(), patience).toBe(12);
        const before = await weekBoxes(page, 0);
        expect(before.main.scrollsSideways).toBe(true);

        // All the way right and down: Sunday, the total and the remove button come into view, the
        // client and project columns stay at the left and the day headings at the top.
        await page.evaluate(() => window.scrollTo(document.documentElement.scrollWidth, document.documentElement.scrollHeight));
        const row = 11;
        const after = await weekBoxes(page, row);
        expect(after.client.left).toBeCloseTo(after.main.left, 0);
        expect(after.project.left).toBeCloseTo(after.client.right, 0);
        for (const part of [after.lastHeading, after.total, after.remove]) {
          expect(part.left).toBeGreaterThanOrEqual(after.project.right);
          expect(part.right).toBeLessThanOrEqual(after.main.clientRight + 0.5);
        }
        expect(after.lastHeading.top).toBeCloseTo(after.main.top, 0);
        expect(after.client.top).toBeGreaterThanOrEqual(after.lastHeading.bottom - 0.5);
        expect(await page.getByTestId('row-total').nth(row).textContent()).toBe('9h 20m');

        // A cell reached by the keyboard is never left under the fixed columns or headings.
        await page.locator('[data-grid-cell="11-2"]').focus();
        const notes = await page.locator('[data-grid-cell="11-2"]').boundingBox();
        expect(notes!.x).toBeGreaterThanOrEqual(after.project.right - 0.5);
        await page.locator('[data-grid-cell="1-3"]').focus();
        const monday = await page.locator('[data-grid-cell="1-3"]').boundingBox();
        const heading = await weekBoxes(page, 1);
        expect(monday!.y).toBeGreaterThanOrEqual(heading.firstHeading.bottom - 0.5);
        expect(monday!.x).toBeGreaterThanOrEqual(heading.project.right - 0.5);

        // The burn cards stay where they are while the week scrolls sideways.
        const card = await page.getByTestId('burn-panel').boundingBox();
        expect(card!.x).toBeCloseTo(after.main.left + 16, 0);
      });
    });
  });

  it("shows the setup assistant's notes whole, each step scrolled to its end", async () => {
    await withCore(browser(), { setup: coreWith(0, [], {}, { firstRun: true }) }, async (session) => {
      const small = [
        { width: 1024, height: 600 },
        { width: 960, height: 600 },
      ];
      for (const size of [...wide, narrow, ...small]) {
        await atSize(session, size, async (page) => {
          const assistant = page.getByRole('dialog', { name: 'Setup assistant' });
          for (const step of ['Basics', 'First client']) {
            if (step === 'First client') {
              await assistant.getByLabel('Consultant name').fill('Ada Consulting');
              await assistant.getByRole('button', { name: 'Save basics' }).click();
              await assistant.getByRole('heading', { name: 'First client' }).waitFor();
            }
            const notes = assistant.getByTestId('assistant-note');
            expect(await notes.count(), step).toBe(1);
            await notes.scrollIntoViewIfNeeded();
            const shown = await notes.evaluate((el) => {
              const box = el.getBoundingClientRect();
              let area = el.parentElement!;
              while (getComputedStyle(area).overflowY === 'visible') area = area.parentElement!;
              const room = area.getBoundingClientRect();
              return { whole: el.scrollHeight <= el.clientHeight + 1, inView: box.top >= room.top - 0.5 && box.bottom <= room.bottom + 0.5 };
            });
            expect(shown, `${size.width}x${size.height} ${step}`).toEqual({ whole: true, inView: true });
            // The dialog itself, with its way on, stays inside the window.
            const primary = assistant.getByRole('button', { name: step === 'Basics' ? 'Save basics' : 'Save first client' });
            for (const box of [await assistant.boundingBox(), await primary.boundingBox()]) {
              const inside = box!.x >= 0 && box!.y >= 0 && box!.x + box!.width <= size.width && box!.y + box!.height <= size.height;
              expect(inside, `${size.width}x${size.height} ${step}: ${JSON.stringify(box)}`).toBe(true);
            }
          }
        });
      }
    });
  });

  it('shows the first-run card whole in a small window: its steps, their texts and both buttons', async () => {
    await withCore(browser(), { setup: coreWith(0, []) }, async (session) => {
      for (const size of [narrow, { width: 1024, height: 600 }, { width: 960, height: 600 }]) {
        await atSize(session, size, async (page) => {
          const card = page.getByTestId('setup-card');
          await card.getByRole('button', { name: 'Add Client' }).waitFor();
          const cut = await card.evaluate((el) => {
            const view = document.documentElement.clientWidth;
            const parts = [el, ...el.querySelectorAll('h2, p, li, li div, button')];
            return parts
              .filter((part) => {
                const box = part.getBoundingClientRect();
                const clipped = part.scrollWidth > part.clientWidth + 1 || part.scrollHeight > part.clientHeight + 1;
                return box.left < 0 || box.right > view + 0.5 || clipped;
              })
              .map((part) => part.textContent);
          });
          expect(cut, `${size.width}x${size.height}`).toEqual([]);
        });
      }
    });
  });

  it("hangs a day cell's reason below it, over the next row, and keeps the row's height", async () => {
    for (const compactView of [false, true]) {
      await withCore(browser(), { setup: coreWith(4, ['1', '', '', '', '', '', ''], {}, { compactView }) }, async (session) => {
        const { host } = session;
        // The ledger's second row holds a text that is not hours (an older file may).
        const rows = (await host.must('get_week_rows', { weekStart: week })) as RowData[];
        rows[1] = { ...rows[1], days: ['-2', '', '', '', '', '', ''] };
        await host.must('save_week_rows', { weekStart: week, rows });
        for (const size of [...wide, narrow]) {
          await atSize(session, size, async (page) => {
            const at = `${size.width} ${compactView}`;
            const reason = page.getByText('-2 is not hours');
            await reason.waitFor(patience);
            const seen = await reason.evaluate((note) => {
              note.scrollIntoView({ block: 'center', inline: 'center' });
              const rowsShown = [...document.querySelectorAll('[data-testid="week-row"]')];
              // The row holding the reason against the one after it, both between others.
              const heights = rowsShown.slice(1, 3).map((r) => r.getBoundingClientRect().height);
              const box = note.getBoundingClientRect();
              const cell = note.closest('td')!.getBoundingClientRect();
              const next = rowsShown[2].getBoundingClientRect();
              return {
                heights,
                below: Math.abs(box.top - cell.bottom) < 1 && box.bottom > next.top,
                onTop: document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === note,
              };
            });
            expect(new Set(seen.heights).size, at).toBe(1);
            expect(seen, at).toMatchObject({ below: true, onTop: true });
          });
        }
      });
    }
  });

  it('shows "Choose a client first" whole in a row without a client, in either view', async () => {
    for (const compactView of [false, true]) {
      await withCore(browser(), { setup: coreWith(2, ['1', '', '', '', '', '', ''], {}, { compactView }) }, async (session) => {
        for (const size of [...wide, narrow]) {
          await atSize(session, size, async (page) => {
            await page.getByRole('button', { name: '+ Add row' }).click();
            const chooser = page.locator('[data-grid-cell="2-1"]');
            expect(await chooser.inputValue()).toBe('');
            expect(await chooser.locator('option:checked').textContent()).toBe('Choose a client first');
            const room = await choiceRoom(chooser);
            expect(room.has, `${size.width} ${compactView}`).toBeGreaterThanOrEqual(room.needs);
          });
        }
      });
    }
  });
});
