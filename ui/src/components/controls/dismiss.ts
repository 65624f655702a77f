// Dismissal of a small pop-up (a menu, a calendar): while it is open, a mouse press outside its
// root element or the Escape key closes it. Escape with the focus inside the pop-up gives the focus
// back to the button that opens it.

import { useEffect, useRef, type RefObject } from 'react';

export function useDismiss(
  open: boolean,
  root: RefObject<HTMLElement>,
  close: () => void,
  opener?: RefObject<HTMLElement>,
): void {
  // The listeners live as long as the pop-up is open; they call the close of the latest render.
  const latestClose = useRef(close);
  latestClose.current = close;
  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) latestClose.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      if (root.current?.contains(document.activeElement)) opener?.current?.focus();
      latestClose.current();
    };
    document.addEventListener('mousedown', onMouseDown);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('mousedown', onMouseDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [open, root, opener]);
}
