// "Settings": profile, app and invoicing values in the dialog's own copy, saved together; the
// logo check, the autosave switch, the update check and the data backup act from here at once.
// Each tab draws from its own file; what outlasts a change of tab is kept here.

import { useEffect, useRef, useState } from 'react';
import type { BrandingValidation } from '../../lib/types';
import { useActions, useAppContainer } from '../../state/react';
import { useNumberRefusals } from '../controls/numberRefusals';
import { TabList, TabPanel, type TabChoice } from '../controls/TabList';
import { useEscapeGuard } from '../dialogs/EscapeGuard';
import { ModalFrame } from '../dialogs/ModalFrame';
import { AppTab } from './AppTab';
import { Busy } from './controls';
import { useDataBackup } from './dataBackup';
import { InvoicingTab, settingsNumberKeys, type SettingsNumberKey } from './InvoicingTab';
import { ProfileTab } from './ProfileTab';
import { settingsForm, settingsValues, type ChangeSetting, type SettingsForm } from './settingsForm';

export const settingsTitle = 'Settings';
export const unsavedSettingsText = 'The changed settings have not been saved.';

type Tab = 'profile' | 'app' | 'invoicing';
const tabs: { value: Tab; label: string }[] = [
  { value: 'profile', label: 'Profile' },
  { value: 'app', label: 'App' },
  { value: 'invoicing', label: 'Invoicing' },
];
const tabsId = 'settings';

export function SettingsDialog() {
  const actions = useActions();
  const container = useAppContainer();

  // Filled once: settings read again while the dialog is open (after a restore) leave it alone.
  const [form, setForm] = useState<SettingsForm>(() => settingsForm(container.get().config));
  // The values as last stored: Escape asks before it drops a form that differs from them.
  const [storedForm, setStoredForm] = useState(form);
  const [tab, setTab] = useState<Tab>('profile');
  // A tab chosen by a click puts the focus on its first field; one chosen by the arrows keeps the
  // focus on the tabs, so the next arrow goes on among them.
  const [fieldTurn, setFieldTurn] = useState(0);
  const chooseTab = (next: Tab, by: TabChoice) => {
    setTab(next);
    if (by === 'click') setFieldTurn((n) => n + 1);
  };
  const [logoCheck, setLogoCheck] = useState<BrandingValidation | null>(null);
  const [saving, setSaving] = useState(false);
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState('');
  const refusals = useNumberRefusals<SettingsNumberKey>();
  const backup = useDataBackup(setError);
  const errorBox = useRef<HTMLDivElement>(null);

  // A failure shows where the user is looking, also below a long tab.
  useEffect(() => {
    if (error !== '') errorBox.current?.scrollIntoView({ block: 'nearest' });
  }, [error]);

  const change: ChangeSetting = (key, value) => setForm((f) => ({ ...f, [key]: value }));

  const close = () => actions.setShowSettings(false);
  // A number typed that the form did not take is typed text Escape would lose too.
  const changed = JSON.stringify(form) !== JSON.stringify(storedForm) || refusals.pending(settingsNumberKeys);
  const escape = useEscapeGuard(changed, close, unsavedSettingsText);

  const values = () => settingsValues(form, container.get().config);
  const saveDisabled = saving || logoCheck?.ok === false;

  /** A number typed that the form did not take is never saved as the value it replaced. */
  const refused = () => {
    const message = refusals.refuse(settingsNumberKeys);
    if (message !== null) setError(message);
    return message !== null;
  };

  async function save() {
    if (refused()) return;
    setError('');
    setSaving(true);
    try {
      await actions.saveConfig(values());
    } catch (e) {
      setError(String(e));
    } finally {
      setSaving(false);
    }
  }

  async function checkNow() {
    if (refused()) return;
    setChecking(true);
    setError('');
    try {
      // Saved first so the check reads the address and switch just chosen; the dialog stays open
      // with its tab, values and marks.
      const sent = form;
      await actions.saveConfig(values(), { keepOpen: true });
      setStoredForm(sent);
      await actions.checkForUpdates();
    } catch (e) {
      setError(String(e));
    } finally {
      setChecking(false);
    }
  }

  return (
    <ModalFrame
      title={settingsTitle}
      onClose={escape.onEscape}
      size="narrow"
      focusKey={fieldTurn}
      onSave={() => {
        if (!saveDisabled) void save();
      }}
    >
      <TabList
        tabs={tabs}
        selected={tab}
        onSelect={chooseTab}
        idPrefix={tabsId}
        className="mb-4 flex gap-1 rounded-lg border border-gray-200 bg-gray-50 p-1"
        tabClass={(on) =>
          `flex-1 rounded-md px-3 py-1.5 text-sm ${
            on ? 'bg-white font-semibold text-slate-900 shadow-sm' : 'font-medium text-slate-500 hover:bg-white/70 hover:text-slate-900'
          }`
        }
      />
      <TabPanel idPrefix={tabsId} selected={tab} className="space-y-4">
        {tab === 'profile' ? (
          <ProfileTab form={form} change={change} logoCheck={logoCheck} setLogoCheck={setLogoCheck} />
        ) : tab === 'app' ? (
          <AppTab form={form} change={change} saving={saving} checking={checking} checkNow={checkNow} backup={backup} />
        ) : (
          <InvoicingTab
            form={form}
            change={change}
            pickCurrency={(code, symbol) => setForm((f) => ({ ...f, currencyCode: code, currencySymbol: symbol }))}
            refusals={refusals}
          />
        )}
      </TabPanel>
      {error !== '' && (
        <div ref={errorBox} role="alert" className="mt-4 scroll-my-6 whitespace-pre-wrap rounded-md bg-red-50 px-3 py-2 text-sm text-red-600">
          {error}
        </div>
      )}
      <div className="mt-5 flex justify-end gap-3">
        <button type="button" className="text-sm text-gray-600 hover:text-gray-900" onClick={close}>
          Cancel
        </button>
        <button
          type="button"
          className="flex min-w-[86px] items-center justify-center gap-2 rounded-md bg-slate-900 px-4 py-2 text-sm font-medium text-white hover:bg-slate-800 disabled:opacity-40"
          disabled={saveDisabled}
          onClick={() => void save()}
        >
          <Busy busy={saving} idle="Save" busyText="Saving" tone="light" />
        </button>
      </div>
      {escape.question}
    </ModalFrame>
  );
}
