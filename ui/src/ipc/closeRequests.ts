// The one road from the window shell to the page: when the user closes the window, the shell calls
// these on `window.__TALLYVANE_PAGE__` and waits a few seconds at most for each answer. A page
// that never set them (still loading, or the placeholder) has nothing to lose, and closes.

/** The page's answer to the window shell's close request: close now, or ask the user, saying why. */
export interface CloseAnswer {
  close: boolean;
  reason: string;
}

/** What the window shell asks of the page before the window closes. */
export interface WindowClosingActions {
  beforeClose: () => Promise<CloseAnswer>;
  /** The question's "Save": answers whether nothing unsaved is left, so the window may close. */
  saveBeforeClose: () => Promise<boolean>;
  /**
   * The end of the session (logout, shutdown, a closed terminal): saves what waits and what is
   * unsaved, as the question's "Save" would, since no one may be there to answer it; answers
   * whether nothing unsaved is left. The window closes either way.
   */
  saveBeforeSessionEnd: () => Promise<boolean>;
}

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
