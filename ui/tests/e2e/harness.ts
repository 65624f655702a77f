// Drives the built page in Debian's Chromium. The page is served from dist/ on a made-up origin
// through request interception (nothing leaves the machine), and its bridge forwards every command
// to a backend in this process: the in-memory fake core, or the real core's IPC test host.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';
import { frameLanes } from '../../src/components/frame/laterFrame';
import type { FakeCore } from '../support/fakeCore';

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const distDir = join(uiDir, 'dist');
export const pageOrigin = 'http://tallyvane.localhost';

const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** The Chromium of the Debian package; never a browser the tooling downloads for itself. */
export function chromiumPath(): string {
  return process.env.TALLYVANE_CHROMIUM ?? '/usr/bin/chromium';
}

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: chromiumPath(), args: chromiumFlags, headless: true });
}

/** A command's reply; `notice` is what the user must learn of besides it, when the core tells one. */
export type Envelope = ({ ok: true; value: unknown } | { ok: false; error: string }) & { notice?: string };

export interface Backend {
  call(cmd: string, args: Record<string, unknown>): Promise<Envelope>;
}

export function fakeBackend(core: FakeCore): Backend {
  return {
    async call(cmd, args) {
      try {
        return { ok: true, value: (await core.invoke(cmd, args)) ?? null };
      } catch (error) {
        return { ok: false, error: String(error) };
      }
    },
  };
}

/** Where the command-surface build puts the IPC test host, if it has been built. */
export function findIpcHost(): string | null {
  const given = process.env.TALLYVANE_IPC_HOST;
  if (given) return existsSync(given) ? given : null;
  const root = resolve(uiDir, '..');
  for (const build of ['build', 'build-asan']) {
    const found = findFile(join(root, build), 'tallyvane-ipc-host', 4);
    if (found) return found;
  }
  return null;
}

function findFile(dir: string, name: string, depth: number): string | null {
  if (depth < 0 || !existsSync(dir)) return null;
  for (const entry of readdirSync(dir)) {
    const path = join(dir, entry);
    const info = statSync(path);
    if (info.isFile() && entry === name && (info.mode & 0o111) !== 0) return path;
    if (info.isDirectory() && entry !== 'CMakeFiles') {
      const found = findFile(path, name, depth - 1);
      if (found) return found;
    }
  }
  return null;
}

export interface IpcHostOptions {
  /** The moment the core's clock starts at (an instant); without it the core runs on the real clock. */
  now?: Date | string;
}

/** One IPC test host on its own temporary data and settings folders, ended by `close`. */
export class IpcHost implements Backend {
  readonly home: string;
  private child: ChildProcessWithoutNullStreams;
  private nextId = 1;
  private waiting = new Map<number, (answer: Envelope) => void>();
  private exited = false;
  private readonly clockStart: Record<string, string>;

  constructor(
    private readonly executable: string,
    options: IpcHostOptions = {},
  ) {
    this.home = mkdtempSync(join(tmpdir(), 'tallyvane-page-'));
    this.clockStart =
      options.now === undefined ? {} : { TALLYVANE_IPC_HOST_NOW: String(Math.floor(new Date(options.now).getTime() / 1000)) };
    this.child = this.start();
  }

  private start(): ChildProcessWithoutNullStreams {
    this.exited = false;
    const child = spawn(this.executable, [], {
      env: {
        ...process.env,
        HOME: this.home,
        XDG_DATA_HOME: join(this.home, 'data'),
        XDG_CONFIG_HOME: join(this.home, 'config'),
        XDG_DOWNLOAD_DIR: join(this.home, 'Downloads'),
        XDG_DOCUMENTS_DIR: join(this.home, 'Documents'),
        LANG: 'en_US.UTF-8',
        ...this.clockStart,
      },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    createInterface({ input: child.stdout }).on('line', (line) => this.answer(line));
    child.on('exit', () => {
      this.exited = true;
      for (const resolveCall of this.waiting.values()) resolveCall({ ok: false, error: 'the IPC host exited' });
      this.waiting.clear();
    });
    return child;
  }

  call(cmd: string, args: Record<string, unknown>): Promise<Envelope> {
    if (this.exited) return Promise.resolve({ ok: false, error: 'the IPC host exited' });
    const id = this.nextId++;
    return new Promise((resolveCall) => {
      this.waiting.set(id, resolveCall);
      this.child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  }

  /** Sends a command and gives its value, failing the test on an error answer. */
  async must(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    const answer = await this.call(cmd, args);
    if (!answer.ok) throw new Error(`${cmd} failed: ${answer.error}`);
    return answer.value;
  }

  private answer(line: string) {
    let message: { id: number; ok: boolean; value?: unknown; error?: string; notice?: string };
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    const resolveCall = this.waiting.get(message.id);
    if (!resolveCall) return;
    this.waiting.delete(message.id);
    const notice = typeof message.notice === 'string' ? { notice: message.notice } : {};
    resolveCall(
      message.ok
        ? { ok: true, value: message.value ?? null, ...notice }
        : { ok: false, error: String(message.error), ...notice },
    );
  }

  private async stop(): Promise<void> {
    if (this.exited) return;
    const ended = new Promise((r) => this.child.once('exit', r));
    this.child.stdin.end();
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await ended;
    clearTimeout(timer);
  }

  /** Ends the core and starts a new one on the same home, as a second launch of the program does. */
  async restart(): Promise<void> {
    await this.stop();
    this.child = this.start();
  }

  /** The data file and the settings file in this host's home, parsed; null while one is absent. */
  dataFile(): Record<string, unknown> | null {
    return readJsonFile(join(this.home, 'data', 'tallyvane', 'tallyvane_data.json'));
  }

  settingsFile(): Record<string, unknown> | null {
    return readJsonFile(join(this.home, 'config', 'tallyvane', 'tallyvane_config.json'));
  }

  async close(): Promise<void> {
    await this.stop();
    rmSync(this.home, { recursive: true, force: true });
  }
}

function readJsonFile(path: string): Record<string, unknown> | null {
  return existsSync(path) ? (JSON.parse(readFileSync(path, 'utf8')) as Record<string, unknown>) : null;
}

const mediaTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

export interface PageOptions {
  backend: Backend;
  /**
   * The moment the page starts at (an instant: give a zone offset or Z). Without it the page runs
   * on the real clock, with real animation frames, as a benchmark needs.
   */
  now?: Date | string;
  timezoneId?: string;
  locale?: string;
  /**
   * The locale the page's number formatting takes when it names none, in place of `locale`'s: as
   * a web view under a system locale without number formats (C or POSIX) gives "en-US-u-va-posix"
   * (its dates are those of `locale` there already).
   */
  systemLocale?: string;
  /**
   * What the window's file dialogs answer, taken in turn as they open (null: cancelled, as is any
   * dialog past the last); read as the dialogs open, so a test may add answers while the page is
   * open. Without it the dialogs are the backend's to answer.
   */
  fileDialogs?: (string | null)[];
}

export interface OpenedPage {
  context: BrowserContext;
  page: Page;
  /** Paths of the page's origin that it requested. */
  requested: string[];
  /** Console errors and uncaught exceptions of the page. */
  errors: string[];
}

/** How long a test waits for the page or the core to settle: long enough for a busy two-core machine. */
export const patience = { timeout: 15_000, interval: 50 };

/**
 * Resolves once the page's far parts (the status line, the burn cards, the header) show what
 * changed before the call: they show a change some frames after the rows do, so until then the
 * status line may still tell of the step before, "Autosaved." of an earlier save among them.
 */
export async function farPartsShown(page: Page): Promise<void> {
  const frames = Math.max(...Object.values(frameLanes)) + 1;
  await page.evaluate(
    (left) =>
      new Promise<void>((done) => {
        const step = () => (left-- > 0 ? requestAnimationFrame(step) : done());
        requestAnimationFrame(step);
      }),
    frames,
  );
}

/** The focused control as a user tells it: a grid cell by its address, else by its name; "nothing" for the page. */
export const focusedName = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return 'nothing';
    const address = el.getAttribute('data-grid-cell');
    if (address) return `cell ${address}`;
    const label = el.id ? document.querySelector(`label[for="${el.id}"]`)?.textContent : null;
    return el.getAttribute('aria-label') ?? label ?? el.textContent?.trim() ?? el.tagName;
  });

/** Waits until the status line tells `text` of what the test did last. */
export async function waitForStatus(page: Page, text: string): Promise<void> {
  await farPartsShown(page);
  await expect.poll(() => page.getByRole('status').textContent(), patience).toBe(text);
}

/** Opens the built page with its bridge wired to the backend, the clock, zone and locale pinned. */
export async function openPage(browser: Browser, options: PageOptions): Promise<OpenedPage> {
  const context = await browser.newContext({
    locale: options.locale ?? 'en-US',
    timezoneId: options.timezoneId ?? 'UTC',
  });
  const requested: string[] = [];
  const errors: string[] = [];
  await context.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== pageOrigin) return route.abort();
    requested.push(url.pathname);
    const file = join(distDir, decodeURIComponent(url.pathname));
    if (!file.startsWith(distDir) || !existsSync(file) || !statSync(file).isFile()) {
      return route.fulfill({ status: 404, body: 'not found' });
    }
    return route.fulfill({
      status: 200,
      contentType: mediaTypes[extname(file)] ?? 'application/octet-stream',
      body: readFileSync(file),
    });
  });
  const dialogs = options.fileDialogs;
  await context.exposeFunction('__tallyvaneCall', (cmd: string, args: Record<string, unknown>) =>
    dialogs && cmd === 'plugin:dialog|open'
      ? Promise.resolve({ ok: true, value: dialogs.shift() ?? null })
      : options.backend.call(cmd, args ?? {}),
  );
  await context.addInitScript(() => {
    const w = window as unknown as {
      __tallyvaneCall(
        cmd: string,
        args: unknown,
      ): Promise<{ ok: boolean; value?: unknown; error?: string; notice?: string }>;
      __TALLYVANE__: unknown;
    };
    // As the window's bridge does: a notice goes out as an event just after the call settles.
    const tellNotice = (text: string | undefined) => {
      if (typeof text !== 'string' || text === '') return;
      setTimeout(() => window.dispatchEvent(new CustomEvent('tallyvane:notice', { detail: text })), 0);
    };
    w.__TALLYVANE__ = {
      invoke: (cmd: string, args: unknown) =>
        w.__tallyvaneCall(cmd, args ?? {}).then((r) => {
          tellNotice(r.notice);
          return r.ok ? r.value : Promise.reject(r.error);
        }),
      convertFileSrc: (path: string) => `asset://localhost/${encodeURIComponent(path)}`,
    };
  });
  if (options.systemLocale !== undefined) {
    await context.addInitScript((tag: string) => {
      class DefaultNumberFormat extends Intl.NumberFormat {
        constructor(locales?: string | string[], options?: Intl.NumberFormatOptions) {
          super(locales ?? tag, options);
        }
      }
      Object.assign(Intl, { NumberFormat: DefaultNumberFormat });
      Object.defineProperty(navigator, 'language', { get: () => tag });
    }, options.systemLocale);
  }
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  if (options.now !== undefined) {
    // Time starts at "today" and then flows, so timers and the status hold behave as for a user.
    await page.clock.install({ time: options.now });
    await page.clock.resume();
  }
  await page.goto(`${pageOrigin}/index.html`);
  return { context, page, requested, errors };
}

/**
 * Opens the built page on a backend for `body` and closes it after, whatever the body does: the
 * way a test on the fake core opens its page.
 */
export async function withPage(browser: Browser, options: PageOptions, body: (opened: OpenedPage) => Promise<void>): Promise<void> {
  const opened = await openPage(browser, options);
  try {
    await body(opened);
  } finally {
    await opened.context.close();
  }
}

/** A core of its own for a test, and the pages it opens on it. */
export interface CoreSession<Ready> {
  host: IpcHost;
  /** What the set-up answered (a client's id, say). */
  ready: Ready;
  /** The commands the pages sent, each once the core answered it, in that order. */
  answered: string[];
  /** Opens the built page on the core; the session closes it when it ends. */
  open(options?: Omit<PageOptions, 'backend'>): Promise<OpenedPage>;
  /**
   * Opens the built page on the core for `body` and closes it after, whatever the body does: for
   * a test that opens one page after another on the same core, each gone before the next starts.
   */
  withPage(options: Omit<PageOptions, 'backend'>, body: (opened: OpenedPage) => Promise<void>): Promise<void>;
}

export interface CoreSessionOptions<Ready> {
  /** The core's clock (by default the real one, whatever clock the page is given). */
  core?: IpcHostOptions;
  /** Readies the core's home before any page opens: settings, clients, rows. */
  setup?: (host: IpcHost) => Promise<Ready>;
}

/**
 * Starts the real core's IPC test host on a home of its own, readies it, and runs `body`, which
 * opens the pages it needs on it; then closes those pages and the core, whatever the body does.
 * The way every browser test on the real core opens a core and a page.
 */
export async function withCore<Ready = void>(
  browser: Browser,
  options: CoreSessionOptions<Ready>,
  body: (session: CoreSession<Ready>) => Promise<void>,
): Promise<void> {
  const executable = findIpcHost();
  if (!executable) throw new Error('the IPC test host is not built');
  const host = new IpcHost(executable, options.core);
  const pages: OpenedPage[] = [];
  const answered: string[] = [];
  const backend: Backend = {
    async call(cmd, args) {
      const answer = await host.call(cmd, args);
      answered.push(cmd);
      return answer;
    },
  };
  try {
    const ready = (await options.setup?.(host)) as Ready;
    await body({
      host,
      ready,
      answered,
      open: async (pageOptions = {}) => {
        const opened = await openPage(browser, { ...pageOptions, backend });
        pages.push(opened);
        return opened;
      },
      withPage: (pageOptions, pageBody) => withPage(browser, { ...pageOptions, backend }, pageBody),
    });
  } finally {
    for (const opened of pages) await opened.context.close();
    await host.close();
  }
}

export function distIsBuilt(): boolean {
  return existsSync(join(distDir, 'index.html'));
}

/**
 * The browser a test file shares: launched before its tests and closed after them. The page must
 * be built; a file on the real core (`onCore`) launches nothing when the core is not built, since
 * its tests are skipped then. Call it at the top of the file and `browser()` in the tests.
 */
export function sharedBrowser({ onCore }: { onCore: boolean }): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    if (onCore && !findIpcHost()) return;
    if (!distIsBuilt()) throw new Error('dist/ is missing: run "npm run build" first');
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error('the browser is not launched');
    return browser;
  };
}

/** The sixteen settings values as the dialog sends them, with the ones a test gives. */
export function settingsValues(values: Record<string, unknown> = {}) {
  return {
    checkUpdates: false,
    consultantName: 'Ada Consulting',
    consultantLogoPath: '',
    exportFolder: '',
    updateSourceUrl: '',
    dateFormat: 'iso',
    weekStartDay: 1,
    currencyCode: 'USD',
    currencySymbol: '$',
    consultantAddress: '',
    invoiceTerms: 'Net 30',
    taxLabel: 'Tax',
    taxRate: 0,
    paymentInstructions: '',
    invoiceNumberPrefix: 'INV',
    nextInvoiceNumber: 1,
    ...values,
  };
}
