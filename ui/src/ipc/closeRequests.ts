// The one road from the window shell to the page: when the user closes the window, the shell calls
// these on `window.__TALLYVANE_PAGE__` and waits a few seconds at most for each answer. A page
// that never set them (still loading, or the placeholder) has nothing to lose, and closes.

import type { WindowClosingActions } from '../state/actionTypes';

declare global {
  interface Window {
    __TALLYVANE_PAGE__?: WindowClosingActions;
  }
}

/** Answers the shell's close requests with the state container's actions. */
export function answerCloseRequests(actions: WindowClosingActions): void {
  Object.defineProperty(window, '__TALLYVANE_PAGE__', {
    value: Object.freeze({
      beforeClose: () => actions.beforeClose(),
      saveBeforeClose: () => actions.saveBeforeClose(),
      saveBeforeSessionEnd: () => actions.saveBeforeSessionEnd(),
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
