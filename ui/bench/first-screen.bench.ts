// A static copy of the first screen, for the start-up benchmark: the built page in Chromium on the
// real core with the typical ledger, once the start-up reads are done, written out as one HTML file
// with its stylesheet inline and the icon as a file address, and no script. Shown in the bare
// WebKitGTK window, it tells what drawing the first screen costs apart from everything the
// program does to get there. Written to $TALLYVANE_FIRST_SCREEN_OUT.

import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { findIpcHost, IpcHost, launchBrowser, openPage } from '../tests/e2e/harness';

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const assets = join(uiDir, 'dist', 'assets');

it('writes a static copy of the first screen', async () => {
  const out = process.env.TALLYVANE_FIRST_SCREEN_OUT;
  const path = findIpcHost();
  if (!out || !path) throw new Error('set TALLYVANE_FIRST_SCREEN_OUT and TALLYVANE_IPC_HOST');
  const host = new IpcHost(path);
  const browser = await launchBrowser();
  try {
    const filled = spawnSync('python3', [join(uiDir, '..', 'bench', 'startup', 'typical_ledger.py'), path, host.home], {
      env: { ...process.env, XDG_DATA_HOME: join(host.home, 'data'), XDG_CONFIG_HOME: join(host.home, 'config') },
      stdio: 'inherit',
    });
    expect(filled.status).toBe(0);
    // The running core read the empty home at its start; a new one reads the ledger.
    await host.restart();
    const { context, page } = await openPage(browser, { backend: host });
    await expect
      .poll(() => page.getByRole('status').textContent(), { timeout: 15_000, interval: 50 })
      .toMatch(/^Loaded \d+ row\(s\)$/);
    await page.locator('img').first().evaluate((img: HTMLImageElement) => img.decode());
    const html = await page.content();
    await context.close();
    const css = readdirSync(assets).find((f) => f.endsWith('.css'))!;
    const icon = readdirSync(assets).find((f) => f.endsWith('.png'))!;
    const copy = html
      .replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, '')
      .replace(/<link\b[^>]*rel="stylesheet"[^>]*>/, () => `<style>${readFileSync(join(assets, css), 'utf8')}</style>`)
      .replaceAll(/(src|href)="[^"]*app_icon[^"]*"/g, (_, attr) => `${attr}="file://${join(assets, icon)}"`);
    writeFileSync(out, copy);
  } finally {
    await browser.close();
    await host.close();
  }
}, 120_000);
