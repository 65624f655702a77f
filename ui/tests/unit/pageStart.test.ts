import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { afterFirstScreen } from '../../src/pageStart';
import { createAppState } from '../../src/state/appState';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'requestAnimationFrame'] });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('afterFirstScreen', () => {
  it('waits for the initialized page, then for its frame to be drawn, and runs once', () => {
    const app = createAppState();
    const work = vi.fn();
    afterFirstScreen(app, work);
    app.set({ status: 'Loading week...' });
    vi.advanceTimersByTime(1000);
    expect(work).not.toHaveBeenCalled();

    app.set({ hasInitialized: true });
    expect(work).not.toHaveBeenCalled();
    // The frame that shows the page first, then the task after it.
    vi.advanceTimersToNextFrame();
    expect(work).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(work).toHaveBeenCalledTimes(1);

    app.set({ status: 'Autosaved.' });
    vi.advanceTimersByTime(1000);
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs after the next frame when the page is up already', () => {
    const app = createAppState();
    app.set({ hasInitialized: true });
    const work = vi.fn();
    afterFirstScreen(app, work);
    expect(work).not.toHaveBeenCalled();
    vi.advanceTimersByTime(50);
    expect(work).toHaveBeenCalledTimes(1);
  });
});
