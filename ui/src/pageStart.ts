// What the page does before React renders anything.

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
