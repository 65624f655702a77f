// The page scrolls as a whole document, under a top frame (banner, header and tabs) and a footer
// that stick to the window's edges, so that no field of the page sits inside a clipping scroll
// area: WebKitGTK draws the whole visible part of such an area again for every keystroke in a
// field inside it. What sticks needs two lengths CSS cannot give it: the width of the window's
// viewport (less its scroll bar), since the document grows wider than the window when the week
// does, and the height of the top frame, under which the week's headings stick. Both are kept
// on the document's root as custom properties, measured before the first paint and whenever
// either changes.

import { useLayoutEffect, type RefObject } from 'react';

export const viewWidthProperty = '--view-width';
export const frameTopProperty = '--frame-top';

/**
 * Keeps `--view-width` and `--frame-top` on the document's root up to date while mounted; `shown`
 * tells when the top frame is in the document (it is not while the page is loading).
 */
export function useFrameEdges(frameTop: RefObject<HTMLElement | null>, shown: boolean): void {
  useLayoutEffect(() => {
    const root = document.documentElement;
    const top = frameTop.current;
    // Set only when changed: the root also resizes as the page grows longer, and a property set
    // again would have the browser work out again every style that reads it.
    const put = (name: string, value: string) => {
      if (root.style.getPropertyValue(name) !== value) root.style.setProperty(name, value);
    };
    const measure = () => {
      put(viewWidthProperty, `${root.clientWidth}px`);
      put(frameTopProperty, `${top ? top.getBoundingClientRect().height : 0}px`);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    // The root's box follows the viewport (it narrows when a scroll bar appears); the top frame's
    // height changes with the update banner and with wrapping in a narrow window.
    const observer = new ResizeObserver(measure);
    observer.observe(root);
    if (top) observer.observe(top);
    return () => observer.disconnect();
  }, [frameTop, shown]);
}
