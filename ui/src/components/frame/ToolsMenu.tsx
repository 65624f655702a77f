// The header's "Tools" drop-down: the week commands, the dialogs, and the grid's view switches.
// Choosing a command closes the menu at once; a view switch leaves it open so its effect shows.
// The keyboard works it as a menu: opening puts the focus on an item, the arrow keys, Home and End
// move between the items that can act, Escape closes it and Tab closes it and goes on from "Tools".

import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { besideKeyTarget } from '../../lib/keys';
import { shallowEqual, useActions, useAppState } from '../../state/react';
import { useDismiss } from '../controls/dismiss';
import { headerButtonBase, headerLookClasses } from './HeaderButton';

/**
 * The item the keyboard is on shows a white ring whenever it has the focus: WebKitGTK does not
 * count a focus moved by the arrow keys' script as visible after the menu was opened by a click.
 */
const itemFocus = 'focus:outline focus:outline-2 focus:outline-offset-2 focus:outline-white';

/** "Undo", or "Undo (3)" while the stack holds entries. */
export const countedLabel = (label: string, n: number) => (n > 0 ? `${label} (${n})` : label);

function ToolsMenuItem({ onClick, disabled = false, children }: { onClick: () => void; disabled?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      role="menuitem"
      tabIndex={-1}
      disabled={disabled}
      className={`flex h-8 w-full items-center rounded-md px-2 text-left text-xs font-semibold text-white/80 ${itemFocus} hover:bg-white/10 hover:text-white disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-transparent`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function ViewToggle({ on, onClick, children }: { on: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="menuitemcheckbox"
      aria-checked={on}
      tabIndex={-1}
      className={`h-7 rounded-md px-2 text-xs font-semibold ${itemFocus} ${
        on ? 'bg-white text-slate-950' : 'text-white/70 hover:bg-white/10 hover:text-white'
      }`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

/** The items the keyboard moves between: every item that can act, in the order shown. */
const menuItems = (menu: HTMLElement | null) =>
  Array.from(menu?.querySelectorAll<HTMLButtonElement>('[role^="menuitem"]:not(:disabled)') ?? []);

export function ToolsMenu() {
  const [open, setOpen] = useState(false);
  // The item that takes the focus when the menu opens: the first, or the last after ArrowUp.
  const [entry, setEntry] = useState<'first' | 'last'>('first');
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const viewHeading = useId();
  const s = useAppState(
    (f) => ({
      isLoading: f.isLoading,
      clientCount: f.clients.length,
      undoCount: f.undoStack.length,
      redoCount: f.redoStack.length,
      autoSave: f.autoSave,
      compactView: f.compactView,
      notesWrap: f.notesWrap,
      clientTabs: f.clientTabs,
    }),
    shallowEqual,
  );
  const actions = useActions();

  useDismiss(open, root, () => setOpen(false), button);

  useEffect(() => {
    if (!open) return;
    const items = menuItems(menu.current);
    items[entry === 'first' ? 0 : items.length - 1]?.focus();
  }, [open, entry]);

  const openAt = (at: 'first' | 'last') => {
    setEntry(at);
    setOpen(true);
  };

  const onButtonKey = (event: KeyboardEvent) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    openAt(event.key === 'ArrowDown' ? 'first' : 'last');
  };

  const onMenuKey = (event: KeyboardEvent) => {
    if (event.key === 'Tab') {
      // The focus goes back to "Tools" first, so the key goes on from there as the page's order has it.
      button.current?.focus();
      setOpen(false);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const items = menuItems(menu.current);
    const next = besideKeyTarget(event.key, items.indexOf(document.activeElement as HTMLButtonElement), items.length, 'column');
    if (next === null) return;
    event.preventDefault();
    items[next].focus();
  };

  /**
   * Closes the menu and starts the action without waiting for it. The focus goes back to "Tools"
   * first, so a dialog the item opens gives it back there when it closes.
   */
  const choose = (run: () => unknown) => () => {
    button.current?.focus();
    setOpen(false);
    void run();
  };

  return (
    <div className="relative" ref={root}>
      <button
        ref={button}
        type="button"
        aria-haspopup="menu"
        aria-expanded={open}
        className={`${headerButtonBase} ${open ? 'border-white bg-white text-slate-950' : headerLookClasses('plain')}`}
        onClick={() => (open ? setOpen(false) : openAt('first'))}
        onKeyDown={onButtonKey}
      >
        Tools
      </button>
      {open && (
        <div
          ref={menu}
          role="menu"
          aria-label="Tools"
          onKeyDown={onMenuKey}
          className="absolute right-0 top-full z-30 mt-2 w-64 rounded-lg border border-slate-800 bg-slate-950 p-2 shadow-lg"
        >
          <div className="flex flex-col gap-1">
            <ToolsMenuItem onClick={choose(() => actions.setAutoSave(!s.autoSave))}>
              {s.autoSave ? 'Autosave on' : 'Autosave off'}
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(actions.undo)} disabled={s.isLoading || s.undoCount === 0}>
              {countedLabel('Undo', s.undoCount)}
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(actions.redo)} disabled={s.isLoading || s.redoCount === 0}>
              {countedLabel('Redo', s.redoCount)}
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(actions.copyLastWeek)} disabled={s.isLoading}>
              Copy week
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(actions.clearCurrentWeek)} disabled={s.isLoading}>
              Clear week
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(actions.exportCsv)} disabled={s.isLoading}>
              Export CSV
            </ToolsMenuItem>
            <ToolsMenuItem onClick={choose(() => actions.setShowClients(true))}>Clients ({s.clientCount})</ToolsMenuItem>
            <ToolsMenuItem onClick={choose(() => actions.setShowSettings(true))}>Settings</ToolsMenuItem>
            <ToolsMenuItem onClick={choose(() => actions.setShowHelp(true))}>Help</ToolsMenuItem>
          </div>
          <div className="mt-2 border-t border-white/10 pt-2" role="group" aria-labelledby={viewHeading}>
            <div id={viewHeading} className="mb-1 text-[11px] font-semibold uppercase text-white/55">
              View
            </div>
            <div className="flex flex-wrap gap-1">
              <ViewToggle on={s.compactView} onClick={actions.toggleCompactView}>
                Compact
              </ViewToggle>
              <ViewToggle on={s.notesWrap} onClick={actions.toggleNotesWrap}>
                Wrap notes
              </ViewToggle>
              <ViewToggle on={s.clientTabs} onClick={actions.toggleClientTabs}>
                Tabs
              </ViewToggle>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
