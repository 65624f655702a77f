// The switch between the Work and Billing tabs. A click on the shown tab still reports it, so
// that the tab's figures are read again; the arrows choose the other tab at once.

import type { MainTab } from '../../state/fields';
import { TabList } from '../controls/TabList';

/** Starts the ids of the two tabs and of the panel they show (`TabPanel` in AppShell). */
export const mainTabsId = 'main';

const tabs: { value: MainTab; label: string }[] = [
  { value: 'work', label: 'Work' },
  { value: 'billing', label: 'Billing' },
];

export function MainTabs({ activeTab, onChange }: { activeTab: MainTab; onChange: (tab: MainTab) => void }) {
  return (
    <TabList
      tabs={tabs}
      selected={activeTab}
      onSelect={(tab) => onChange(tab)}
      idPrefix={mainTabsId}
      className="inline-flex rounded-full border border-zinc-200 bg-white p-1 shadow-sm"
      tabClass={(on) =>
        `rounded-full px-4 py-1.5 text-sm font-semibold transition-colors ${on ? 'bg-slate-900 text-white' : 'text-zinc-600 hover:text-zinc-900'}`
      }
    />
  );
}
