// What the page does before React renders anything, and what it leaves until the first screen
// is drawn.

import type { AppState } from './state/appState';

/** The web view's own right-click menu never opens anywhere in the page, text fields included. */
export function suppressContextMenu(doc: Document): void {
  doc.addEventListener('contextmenu', (event) => event.preventDefault());
}

/**
 * Starts decoding an image the first screen shows (the header's icon) while the start-up reads
 * travel: the screen is then drawn with it at once, where the icon would come a frame later.
 */
export function startDecoding(src: string): void {
  const image = new Image();
  image.src = src;
  if (typeof image.decode === 'function') image.decode().catch(() => undefined);
}

/**
 * Runs `work` once, after the frame that first shows the initialized page has been drawn, so that
 * work the first screen has no use for never holds it up.
 */
export function afterFirstScreen(app: AppState, work: () => void): void {
  const start = () => requestAnimationFrame(() => setTimeout(work, 0));
  if (app.get().hasInitialized) {
    start();
    return;
  }
  const stop = app.subscribe(() => {
    if (!app.get().hasInitialized) return;
    stop();
    start();
  });
}
