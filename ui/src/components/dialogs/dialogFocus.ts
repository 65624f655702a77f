// The keyboard focus of a dialog: it goes to the dialog's first field (or its main button where it
// has none) when the dialog opens and when its step or tab changes; Tab and Shift+Tab go round
// inside the topmost dialog only, and Escape and the save key answer the topmost dialog only; closing gives the
// focus back to what had it before the opening, or, where nothing had it, to where the dialog says.

import { useEffect, useRef, type RefObject } from 'react';
import { isTabKey } from '../../lib/keys';

/** Marks the button a dialog without fields puts the focus on (`data-dialog-main`). */
const mainButtonSelector = '[data-dialog-main]';

const fieldSelector = 'input:not([type="hidden"]), select, textarea';
const tabbableSelector = [
  'a[href]',
  'button',
  'input:not([type="hidden"])',
  'select',
  'textarea',
  '[tabindex]:not([tabindex="-1"])',
].join(', ');

/** The open dialogs' panels, in the order they opened: the last one is on top. */
const openPanels: HTMLElement[] = [];

/** What the save key does in a dialog with a form, by its panel; a dialog without one is absent. */
const formSaves = new WeakMap<HTMLElement, { current: () => void }>();

/**
 * The save key pressed while a dialog is open: the topmost dialog saves its form, if it has one,
 * and nothing behind it is saved. False while no dialog is open.
 */
export function saveInTopmostDialog(): boolean {
  const top = openPanels[openPanels.length - 1];
  if (!top) return false;
  formSaves.get(top)?.current();
  return true;
}

/** Registers what the save key does while this dialog is the topmost one. */
export function useSaveKey(panel: RefObject<HTMLElement>, onSave: (() => void) | undefined): void {
  const latest = useRef(onSave);
  latest.current = onSave;
  const enabled = onSave !== undefined;
  useEffect(() => {
    const el = panel.current;
    if (!el || !enabled) return;
    formSaves.set(el, { current: () => latest.current?.() });
    return () => void formSaves.delete(el);
  }, [panel, enabled]);
}

/**
 * The element that took the focus last. A button that went disabled while its work runs (an
 * export) leaves the focus nowhere; a dialog the work then opens still gives the focus back to it.
 */
let lastFocused: Element | null = null;
if (typeof document !== 'undefined') {
  document.addEventListener('focusin', (event) => {
    if (event.target instanceof Element) lastFocused = event.target;
  });
}

function canTakeFocus(el: HTMLElement): boolean {
  if ((el as HTMLButtonElement).disabled || el.tabIndex < 0) return false;
  // Where the engine can tell, a hidden element (display none, a collapsed parent) is skipped.
  return typeof el.checkVisibility === 'function' ? el.checkVisibility({ visibilityProperty: true }) : true;
}

function all(panel: HTMLElement, selector: string): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(selector)).filter(canTakeFocus);
}

/** The element a dialog starts on: its first field, its main button, anything, or the panel. */
export function initialFocusTarget(panel: HTMLElement): HTMLElement {
  return (
    all(panel, fieldSelector)[0] ??
    all(panel, mainButtonSelector)[0] ??
    all(panel, tabbableSelector)[0] ??
    panel
  );
}

function keepTabInside(panel: HTMLElement, event: KeyboardEvent): void {
  if (!isTabKey(event) || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  if (openPanels[openPanels.length - 1] !== panel) return;
  const stops = all(panel, tabbableSelector);
  const active = document.activeElement;
  const inside = active instanceof HTMLElement && active !== panel && panel.contains(active);
  const first = stops[0];
  const last = stops[stops.length - 1];
  let next: HTMLElement | undefined;
  if (stops.length === 0) next = panel;
  // Focus that fell out of the panel (its button went disabled or away) comes back at an end.
  else if (!inside) next = event.shiftKey ? last : first;
  else if (event.shiftKey && active === first) next = last;
  else if (!event.shiftKey && active === last) next = first;
  if (!next) return;
  event.preventDefault();
  next.focus();
}

/**
 * Escape pressed anywhere answers `onEscape` of the topmost dialog, and of no dialog below it. A key
 * something inside has already taken (an open pop-up) is left alone.
 */
export function useEscapeKey(panel: RefObject<HTMLElement>, onEscape: () => void): void {
  const latest = useRef(onEscape);
  latest.current = onEscape;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || event.isComposing) return;
      if (!panel.current || openPanels[openPanels.length - 1] !== panel.current) return;
      event.preventDefault();
      latest.current();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [panel]);
}

/**
 * Keeps the focus of the dialog drawn in `panel` (a panel that can take the focus itself:
 * tabIndex -1). A change of `focusKey` (the shown step or tab) moves the focus to the new
 * content's first field. `returnFocus` puts the focus somewhere on closing when nothing had it
 * at the opening (a dialog the page opens by itself, at start-up).
 */
export function useDialogFocus(panel: RefObject<HTMLElement>, focusKey: unknown = null, returnFocus?: () => void): void {
  const opener = useRef<Element | null>(null);
  const latestReturn = useRef(returnFocus);
  latestReturn.current = returnFocus;

  useEffect(() => {
    const el = panel.current;
    if (!el) return;
    const active = document.activeElement;
    const nowhere = !active || active === document.body;
    opener.current = nowhere && lastFocused?.isConnected ? lastFocused : active;
    openPanels.push(el);
    const onKeyDown = (event: KeyboardEvent) => keepTabInside(el, event);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      openPanels.splice(openPanels.indexOf(el), 1);
      const back = opener.current;
      const active = document.activeElement;
      // Only while the focus is with this dialog or nowhere: focus moved on elsewhere stays there.
      const lost = !active || active === document.body || !active.isConnected || el.contains(active);
      if (!lost) return;
      if (back instanceof HTMLElement && back !== document.body && back.isConnected) back.focus();
      else latestReturn.current?.();
    };
  }, [panel]);

  useEffect(() => {
    if (panel.current) initialFocusTarget(panel.current).focus();
  }, [panel, focusKey]);
}
