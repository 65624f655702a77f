// A row of tabs as assistive technology and the keyboard know them: one Tab stop (the selected
// tab), the arrow keys, Home and End choosing the tab beside, first or last, and a tab panel
// named by its tab. The Work/Billing switch and the settings dialog's tabs both use it.

import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { besideKeyTarget } from '../../lib/keys';

/** How a tab was chosen: by a click (or Enter or Space on it) or by the arrows, Home or End. */
export type TabChoice = 'click' | 'arrow';

export const tabId = (prefix: string, value: string) => `${prefix}-tab-${value}`;
export const tabPanelId = (prefix: string) => `${prefix}-panel`;

export interface TabListProps<T extends string> {
  tabs: readonly { value: T; label: string }[];
  selected: T;
  onSelect: (value: T, by: TabChoice) => void;
  /** Starts the ids of the tabs and of their panel, which `TabPanel` draws. */
  idPrefix: string;
  className: string;
  tabClass: (selected: boolean) => string;
}

export function TabList<T extends string>({ tabs, selected, onSelect, idPrefix, className, tabClass }: TabListProps<T>) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent, index: number) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const next = besideKeyTarget(event.key, index, tabs.length, 'row');
    if (next === null) return;
    event.preventDefault();
    onSelect(tabs[next].value, 'arrow');
    buttons.current[next]?.focus();
  };
  return (
    <div role="tablist" className={className}>
      {tabs.map((tab, index) => {
        const on = tab.value === selected;
        return (
          <button
            key={tab.value}
            ref={(el) => void (buttons.current[index] = el)}
            type="button"
            role="tab"
            id={tabId(idPrefix, tab.value)}
            aria-selected={on}
            aria-controls={tabPanelId(idPrefix)}
            tabIndex={on ? 0 : -1}
            className={tabClass(on)}
            onClick={() => onSelect(tab.value, 'click')}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}

/** The panel the selected tab shows, named by that tab. */
export function TabPanel({ idPrefix, selected, className, children }: { idPrefix: string; selected: string; className?: string; children: ReactNode }) {
  return (
    <div role="tabpanel" id={tabPanelId(idPrefix)} aria-labelledby={tabId(idPrefix, selected)} className={className}>
      {children}
    </div>
  );
}
