import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppState } from '../../src/state/appState';
import type { AppContext } from '../../src/state/context';
import { setHeldStatus, showStatus } from '../../src/state/status';
import { showCoreNotices } from '../../src/state/coreNotices';
import { noticeHoldMs } from '../../src/state/fields';
import type { StatusColor } from '../../src/lib/types';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 9, 0, 0));
});

afterEach(() => vi.useRealTimers());

function context(): AppContext {
  const app = createAppState();
  return { get: app.get, set: app.set, runtime: app.runtime, actions: app.actions };
}

describe('status hold', () => {
  it('keeps a held green result against later gray and green texts given through the hold', () => {
    // Each case: after "Autosaved." held 2500 ms, another status given `ms` later.
    const cases: { ms: number; text: string; color: StatusColor; held: boolean; shows: boolean }[] = [
      { ms: 100, text: 'Edited. Autosaving...', color: 'gray', held: true, shows: false },
      { ms: 2499, text: 'Saved 2 row(s).', color: 'green', held: true, shows: false },
      { ms: 2500, text: 'Edited. Autosaving...', color: 'gray', held: true, shows: true },
      { ms: 100, text: 'Edited. Unsaved changes.', color: 'yellow', held: true, shows: true },
      { ms: 100, text: 'Autosave failed: disk full', color: 'red', held: true, shows: true },
      { ms: 100, text: 'Loading week...', color: 'gray', held: false, shows: true },
    ];
    for (const c of cases) {
      const ctx = context();
      setHeldStatus(ctx, { status: 'Autosaved.', statusColor: 'green', hasUnsavedChanges: false }, 2500);
      vi.setSystemTime(Date.now() + c.ms);
      if (c.held) setHeldStatus(ctx, { status: c.text, statusColor: c.color, hasUnsavedChanges: true });
      else showStatus(ctx, c.text, c.color, { hasUnsavedChanges: true });
      const s = ctx.get();
      expect(s.status, JSON.stringify(c)).toBe(c.shows ? c.text : 'Autosaved.');
      // The other fields of the change apply whether or not the text shows.
      expect(s.hasUnsavedChanges, JSON.stringify(c)).toBe(true);
      vi.setSystemTime(new Date(2026, 4, 20, 9, 0, 0));
    }
  });

  it('ends the hold with a shown red, yellow or direct status, and a dropped text does not extend it', () => {
    const ctx = context();
    setHeldStatus(ctx, { status: 'Autosaved.', statusColor: 'green' }, 2500);
    vi.setSystemTime(Date.now() + 2000);
    setHeldStatus(ctx, { status: 'Current week saved.', statusColor: 'green' }, 2500); // dropped
    vi.setSystemTime(Date.now() + 600);
    setHeldStatus(ctx, { status: 'Edited. Autosaving...', statusColor: 'gray' });
    expect(ctx.get().status).toBe('Edited. Autosaving...');

    for (const end of [
      () => setHeldStatus(ctx, { status: 'Copy failed: x', statusColor: 'red' }),
      () => setHeldStatus(ctx, { status: 'Autosave off.', statusColor: 'yellow' }),
      () => showStatus(ctx, 'Exporting CSV to /tmp...', 'gray'),
    ]) {
      setHeldStatus(ctx, { status: 'Autosaved.', statusColor: 'green' }, 2500);
      end();
      setHeldStatus(ctx, { status: 'Edited. Autosaving...', statusColor: 'gray' });
      expect(ctx.get().status).toBe('Edited. Autosaving...');
    }
  });

  it('starts no hold for a green text given without one', () => {
    const ctx = context();
    setHeldStatus(ctx, { status: 'Marked Acme paid', statusColor: 'green' });
    setHeldStatus(ctx, { status: 'Edited. Autosaving...', statusColor: 'gray' });
    expect(ctx.get().status).toBe('Edited. Autosaving...');
  });
});

describe('notices of the core', () => {
  const notice =
    'The data file /d/tallyvane_data.json was changed by another program and held no ledger (EOF while parsing a value at line 1 column 0). It is kept as /d/tallyvane_data.json.unreadable-20260520-090000, and the ledger Tallyvane shows was saved in its place.';

  it('shows a notice the bridge tells in yellow, held against the results after it', () => {
    const ctx = context();
    const stop = showCoreNotices(ctx);
    setHeldStatus(ctx, { status: 'Autosaved.', statusColor: 'green' }, 2500);
    window.dispatchEvent(new CustomEvent('tallyvane:notice', { detail: notice }));
    expect([ctx.get().status, ctx.get().statusColor]).toEqual([notice, 'yellow']);
    // The refresh after the save, and the next autosave's progress, yield to it for a while.
    vi.setSystemTime(Date.now() + noticeHoldMs - 1);
    setHeldStatus(ctx, { status: 'Current week saved.', statusColor: 'green' }, 2500);
    setHeldStatus(ctx, { status: 'Edited. Autosaving...', statusColor: 'gray' });
    expect(ctx.get().status).toBe(notice);
    vi.setSystemTime(Date.now() + 1);
    setHeldStatus(ctx, { status: 'Edited. Autosaving...', statusColor: 'gray' });
    expect(ctx.get().status).toBe('Edited. Autosaving...');

    // A failure always shows; and once stopped, no notice reaches the status line.
    window.dispatchEvent(new CustomEvent('tallyvane:notice', { detail: notice }));
    setHeldStatus(ctx, { status: 'Autosave failed: disk full', statusColor: 'red' });
    expect(ctx.get().status).toBe('Autosave failed: disk full');
    stop();
    window.dispatchEvent(new CustomEvent('tallyvane:notice', { detail: notice }));
    expect(ctx.get().status).toBe('Autosave failed: disk full');
  });
});
