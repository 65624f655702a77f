// What the page does before React renders anything.

/** The web view's own right-click menu never opens anywhere in the page, text fields included. */
export function suppressContextMenu(doc: Document): void {
  doc.addEventListener('contextmenu', (event) => event.preventDefault());
}
