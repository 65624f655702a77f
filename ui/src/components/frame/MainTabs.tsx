// The switch between the Work and Billing tabs. A click on the shown tab still reports it, so
// that the tab's figures are read again.

import type { MainTab } from '../../state/fields';

const tabs: { value: MainTab; label: string }[] = [
  { value: 'work', label: 'Work' },
  { value: 'billing', label: 'Billing' },
];

export function MainTabs({ activeTab, onChange }: { activeTab: MainTab; onChange: (tab: MainTab) => void }) {
  return (
    <div className="inline-flex rounded-full border border-zinc-200 bg-white p-1 shadow-sm" role="tablist">
      {tabs.map((tab) => {
        const on = tab.value === activeTab;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            aria-selected={on}
            className={`rounded-full px-4 py-1.5 text-sm font-semibold transition-colors ${
              on ? 'bg-slate-900 text-white' : 'text-zinc-600 hover:text-zinc-900'
            }`}
            onClick={() => onChange(tab.value)}
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}
