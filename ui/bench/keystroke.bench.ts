// What one keystroke in a day cell costs as the week grows: the built page in Chromium on the real
// core, the same ledger of fifteen clients, one page on a week of 4 rows and one on a week of 60.
// A sample is the time from the keydown to the end of the first frame drawn after the row's total
// changed. Warm-up keys first, then the two pages take turns in blocks, so that a busy moment of
// the machine falls on both. The medians go to $TALLYVANE_BENCH_OUT as JSON for scripts/bench.

import { writeFileSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { makeClient, makeRow } from '../tests/support/fakeCore';
import { findIpcHost, IpcHost, launchBrowser, openPage, settingsValues, type OpenedPage } from '../tests/e2e/harness';

const samples = Number(process.env.TALLYVANE_KEYSTROKES ?? 20);
const warmUp = 8;
const blocks = 4;
const clientCount = 15;
const projectsPerClient = 4;

// The page runs on the real clock (a pinned clock would fake the animation frames), in UTC. The
// 60-row week is the current one, the 4-row week its neighbour within this month, and the edited
// cell is today's weekday, so that every keystroke moves a burn card.
const dayMs = 86_400_000;
const today = new Date();
const keyOf = (d: Date) => d.toISOString().slice(0, 10);
const weekday = (today.getUTCDay() + 6) % 7;
const thisWeek = new Date(today.getTime() - weekday * dayMs);
const lastWeekDay = new Date(today.getTime() - 7 * dayMs);
const neighbour = lastWeekDay.getUTCMonth() === today.getUTCMonth() ? -7 : 7;
const large = { week: keyOf(thisWeek), rows: clientCount * projectsPerClient, step: null };
const small = { week: keyOf(new Date(thisWeek.getTime() + neighbour * dayMs)), rows: 4, step: neighbour };
const dayColumn = 3 + weekday;

let browser: Browser;
let host: IpcHost;

beforeAll(async () => {
  const path = findIpcHost();
  if (!path) throw new Error('tallyvane-ipc-host is not built (set TALLYVANE_IPC_HOST)');
  browser = await launchBrowser();
  host = new IpcHost(path);
});

afterAll(async () => {
  await browser?.close();
  await host?.close();
});

/** Fifteen retainer clients of four projects each, and the two weeks with hours on every row. */
async function fillLedger(): Promise<void> {
  await host.must('save_config', settingsValues());
  await host.must('set_onboarding_completed');
  const rows = [];
  for (let c = 0; c < clientCount; c++) {
    const projects = Array.from({ length: projectsPerClient }, (_, p) => `Project ${p + 1}`);
    const client = (await host.must('save_client', {
      client: makeClient({
        id: '',
        name: `Client ${c + 1}`,
        project: projects[0],
        projects,
        billingModel: 'retainerPlusOverage',
        retainerFee: 4000,
        retainerHours: 40,
        hourlyRate: 120,
      }),
    })) as { id: string; name: string };
    for (const project of projects) {
      rows.push(
        makeRow({
          clientId: client.id,
          clientName: client.name,
          project,
          notes: 'Planning and reviews',
          days: ['1.5', '2h', '45m', '1h 30m', '2', '30m', '1h'].map((d, i) => (i === weekday ? '' : d)),
        }),
      );
    }
  }
  await host.must('save_week_rows', { weekStart: large.week, rows });
  await host.must('save_week_rows', { weekStart: small.week, rows: rows.slice(0, small.rows) });
}

interface Measured {
  opened: OpenedPage;
  row: number;
}

async function open(week: { rows: number; step: number | null }): Promise<Measured> {
  const opened = await openPage(browser, { backend: host });
  const page = opened.page;
  if (week.step !== null) {
    await expect
      .poll(() => page.getByRole('status').textContent(), { timeout: 15_000, interval: 50 })
      .toBe(`Loaded ${large.rows} row(s)`);
    await page.getByTitle(week.step < 0 ? 'Previous week' : 'Next week').click();
  }
  await expect
    .poll(() => page.getByRole('status').textContent(), { timeout: 15_000, interval: 50 })
    .toBe(`Loaded ${week.rows} row(s)`);
  await expect.poll(() => page.locator('[data-testid="burn-card"]').count(), { timeout: 15_000 }).toBe(clientCount);
  const row = Math.floor(week.rows / 2);
  await page.locator(`[data-grid-cell="${row}-${dayColumn}"]`).focus();
  return { opened, row };
}

/** One keystroke into the focused cell, timed from its keydown to the end of the next frame. */
async function timedKey(page: Page, row: number, key: string): Promise<number> {
  await page.evaluate((visibleRow) => {
    const total = document.querySelectorAll('[data-testid="row-total"]')[visibleRow];
    const before = total.textContent;
    const w = window as unknown as { __keystroke: Promise<number> };
    w.__keystroke = new Promise((resolve) => {
      let down = 0;
      window.addEventListener(
        'keydown',
        (event) => {
          down = event.timeStamp > 0 ? event.timeStamp : performance.now();
        },
        { capture: true, once: true },
      );
      const observer = new MutationObserver(() => {
        if (total.textContent === before) return;
        observer.disconnect();
        // The frame's callbacks run before it is laid out and painted; a message posted from them
        // is delivered once that work is done.
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now() - down);
          channel.port2.postMessage(null);
        });
      });
      observer.observe(total, { childList: true, characterData: true, subtree: true });
    });
  }, row);
  await page.keyboard.press(key);
  return page.evaluate(() => (window as unknown as { __keystroke: Promise<number> }).__keystroke);
}

/** Types a digit into the empty cell (timed) and takes it back (untimed), `count` times. */
async function run(m: Measured, count: number): Promise<number[]> {
  const page = m.opened.page;
  await page.bringToFront();
  const times: number[] = [];
  for (let i = 0; i < count; i++) {
    times.push(await timedKey(page, m.row, String((i % 9) + 1)));
    await timedKey(page, m.row, 'Backspace');
  }
  // The autosave of the last edit runs 300 ms later; let it pass before the other page types.
  await page.waitForTimeout(700);
  return times;
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

it('times a keystroke in a 4-row and a 60-row week', async () => {
  await fillLedger();
  const four = await open(small);
  const sixty = await open(large);
  await run(four, warmUp);
  await run(sixty, warmUp);
  const times = { four: [] as number[], sixty: [] as number[] };
  const perBlock = Math.ceil(samples / blocks);
  for (let b = 0; b < blocks; b++) {
    const n = Math.min(perBlock, samples - b * perBlock);
    times.four.push(...(await run(four, n)));
    times.sixty.push(...(await run(sixty, n)));
  }
  for (const m of [four, sixty]) {
    expect(m.opened.errors).toEqual([]);
    await m.opened.context.close();
  }
  const result = {
    keystrokes: samples,
    fourRowsMs: median(times.four),
    sixtyRowsMs: median(times.sixty),
    samples: times,
  };
  const round = (n: number) => n.toFixed(1);
  console.log(
    `keystroke: 4 rows ${round(result.fourRowsMs)} ms, 60 rows ${round(result.sixtyRowsMs)} ms ` +
      `(medians of ${samples}; 60 rows: ${times.sixty.map(round).join(' ')})`,
  );
  if (process.env.TALLYVANE_BENCH_OUT) writeFileSync(process.env.TALLYVANE_BENCH_OUT, JSON.stringify(result));
}, 300_000);
