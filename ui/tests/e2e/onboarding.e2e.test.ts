// The setup assistant in a real browser on the real core: a first launch on a fresh home opens it;
// finishing or skipping it stores the completed mark in the settings file, so the next launch on
// the same home starts without it, while putting it off brings it back.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { findIpcHost, patience, sharedBrowser, waitForStatus, withCore } from './harness';

const hostPath = findIpcHost();
const now = '2026-05-20T09:00:00Z';
// Room for a busy machine: the page's own waits are a few hundred milliseconds at most.

const browser = sharedBrowser({ onCore: true });

const assistant = (page: Page) => page.getByRole('dialog', { name: 'Setup assistant' });

async function saveBasics(page: Page): Promise<void> {
  const dialog = assistant(page);
  await dialog.getByLabel('Consultant name').fill('Ada Consulting');
  await dialog.getByLabel('Date format').selectOption('iso');
  await dialog.getByRole('button', { name: 'Save basics' }).click();
  await dialog.getByRole('heading', { name: 'First client' }).waitFor(patience);
}

interface Case {
  name: string;
  /** What the user does in the assistant of the first launch. */
  act: (page: Page) => Promise<void>;
  status: string;
  completed: boolean;
  consultantName: string;
  clients: { name: string; project: string; projects: string[]; retainerHours: number }[];
  shownAgain: boolean;
}

const cases: Case[] = [
  {
    name: 'finished',
    async act(page) {
      await saveBasics(page);
      const dialog = assistant(page);
      await dialog.getByLabel('Client name').fill('Acme');
      await dialog.getByLabel('Primary project').fill(' Website ');
      await dialog.getByRole('button', { name: 'Save first client' }).click();
    },
    status: 'Setup complete. Add your first week of hours.',
    completed: true,
    consultantName: 'Ada Consulting',
    // An hourly client, with no included hours that the client editor would not show.
    clients: [{ name: 'Acme', project: 'Website', projects: ['Website', 'General'], retainerHours: 0 }],
    shownAgain: false,
  },
  {
    name: 'skipped',
    async act(page) {
      await assistant(page).getByRole('button', { name: 'Skip setup' }).click();
    },
    status: 'Setup assistant skipped.',
    completed: true,
    consultantName: '',
    clients: [],
    shownAgain: false,
  },
  {
    name: 'put off after the basics',
    async act(page) {
      await saveBasics(page);
      await assistant(page).getByRole('button', { name: 'Remind me later' }).click();
    },
    // Saving the basics read the week again, and putting the assistant off says nothing.
    status: 'Loaded 0 row(s)',
    completed: false,
    consultantName: 'Ada Consulting',
    clients: [],
    shownAgain: true,
  },
];

describe.skipIf(!hostPath)('the setup assistant on the real core', () => {
  for (const c of cases) {
    it(`opens on a fresh home and, ${c.name}, decides the next launch`, async () => {
      await withCore(browser(), {}, async ({ host, open }) => {
        expect(host.settingsFile()).toBeNull();
        const first = await open({ now });
        await assistant(first.page).waitFor(patience);
        expect(await assistant(first.page).getByRole('heading', { name: 'Consultant basics' }).count()).toBe(1);
        await c.act(first.page);
        await expect.poll(() => assistant(first.page).count(), patience).toBe(0);
        await waitForStatus(first.page, c.status);
        expect(first.errors).toEqual([]);
        await first.context.close();

        const settings = host.settingsFile();
        expect(settings?.onboarding_completed).toBe(c.completed);
        expect(settings?.consultant_name).toBe(c.consultantName);
        const clients = ((host.dataFile()?.clients ?? []) as Record<string, unknown>[]).map((client) => ({
          name: client.name,
          project: client.project,
          projects: client.projects,
          retainerHours: client.retainerHours,
        }));
        expect(clients).toEqual(c.clients);

        // A second launch: a new core reads the same home, and the page starts afresh.
        await host.restart();
        const second = await open({ now });
        await waitForStatus(second.page, 'Loaded 0 row(s)');
        if (c.consultantName !== '') {
          expect(await second.page.getByTestId('week-label').textContent()).toBe('2026-05-18 - 2026-05-24');
        }
        expect(await assistant(second.page).count()).toBe(c.shownAgain ? 1 : 0);
        expect(second.errors).toEqual([]);
      });
    });
  }
});
