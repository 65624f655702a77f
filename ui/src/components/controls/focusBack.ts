// Where the keyboard goes on after a control it was on went away or turned disabled: a busy
// button, a removed row, a question answered. Left alone the focus falls to the page, and the
// next Tab starts again from the header.

import { useEffect, useRef, type RefObject } from 'react';

/** The focus is on nothing the keyboard can go on from: the page itself, or a control gone or disabled. */
export function focusIsLost(): boolean {
  const active = document.activeElement as HTMLButtonElement | null;
  return !active || active === document.body || !active.isConnected || active.disabled === true;
}

/**
 * Once `busy` ends, puts the focus back on `target` when it was lost meanwhile (the busy button
 * was disabled, a system dialog had the keyboard): focus the user moved on elsewhere stays there.
 */
export function useFocusBack(target: RefObject<HTMLElement>, busy: boolean): void {
  const wasBusy = useRef(busy);
  useEffect(() => {
    const ended = wasBusy.current && !busy;
    wasBusy.current = busy;
    if (ended && focusIsLost()) target.current?.focus();
  }, [target, busy]);
}
