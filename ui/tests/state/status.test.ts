import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppState } from '../../src/state/appState';
import type { AppContext } from '../../src/state/context';
import { setHeldStatus, showStatus } from '../../src/state/status';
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
