// The settings dialog's "App" tab: the export folder, the date format and first day of the week,
// the autosave and update switches, "Check for updates now" and the data backup. The restore's
// question and its outcome are scrolled into view where they appear.

import { useEffect, useRef } from 'react';
import { dateFormats, weekStartChoices } from '../../lib/dates';
import type { DateFormat } from '../../lib/types';
import { useActions, useAppState } from '../../state/react';
import { chooseFor } from '../controls/chooser';
import { focusIsLost, useFocusBack } from '../controls/focusBack';
import { fieldInputClass as input, FormField } from '../controls/FormField';
import { Select } from '../controls/Select';
import { Spinner } from '../controls/Spinner';
import { Busy, checkbox, hint, secondary } from './controls';
import type { DataBackup } from './dataBackup';
import type { ChangeSetting, SettingsForm } from './settingsForm';

/** The date formats with an example of each (the setup assistant names them shorter). */
const dateFormatLabels: Record<DateFormat, string> = {
  local: 'Local system format',
  us: 'US override: May 18, 2026',
  europe: 'European override: 18 May 2026',
  iso: 'ISO: 2026-05-18',
};
const dateFormatChoices = dateFormats.map((value) => ({ value, label: dateFormatLabels[value] }));
const weekStartDayChoices = weekStartChoices.map(([value, label]) => ({ value: String(value), label }));

export const restoreWarning =
  'Current local usage data, clients, invoice records, and payment records will be replaced.';

export interface AppTabProps {
  form: SettingsForm;
  change: ChangeSetting;
  saving: boolean;
  checking: boolean;
  checkNow: () => Promise<void>;
  backup: DataBackup;
}

export function AppTab({ form, change, saving, checking, checkNow, backup }: AppTabProps) {
  const actions = useActions();
  const config = useAppState((s) => s.config);
  const autoSave = useAppState((s) => s.autoSave);
  const { exporting, restoring, restorePath, setRestorePath, outcome, exportBackup, chooseBackup, restore } = backup;
  const question = useRef<HTMLDivElement>(null);
  const said = useRef<HTMLDivElement>(null);
  const restoreButton = useRef<HTMLButtonElement>(null);
  const folderField = useRef<HTMLInputElement>(null);
  const exportButton = useRef<HTMLButtonElement>(null);
  // Disabled while its folder chooser and the export run: the focus comes back to it after.
  useFocusBack(exportButton, exporting);

  useEffect(() => {
    if (restorePath !== '') question.current?.scrollIntoView({ block: 'nearest' });
  }, [restorePath]);

  useEffect(() => {
    if (!outcome) return;
    // The question's buttons are gone: the focus stays with the backup, beside what it did.
    if (focusIsLost()) restoreButton.current?.focus();
    said.current?.scrollIntoView({ block: 'nearest' });
  }, [outcome]);

  async function browseExportFolder() {
    try {
      const folder = await chooseFor(folderField.current, { directory: true });
      if (folder !== null) change('exportFolder', folder);
    } catch {
      // A failed folder dialog changes nothing.
    }
  }

  const backupBusy = exporting || restoring;
  const updateSource = (config?.updateSourceUrl ?? '').trim();
  return (
    <>
      <FormField id="settings-export-folder" label="CSV export folder">
        <div className="flex gap-2">
          <input
            ref={folderField}
            id="settings-export-folder"
            className={input}
            placeholder="Default: Downloads"
            value={form.exportFolder}
            onChange={(e) => change('exportFolder', e.target.value)}
          />
          <button type="button" className={secondary} onClick={() => void browseExportFolder()}>
            Browse
          </button>
        </div>
        <p className={hint}>CSV exports are written here. Leave blank to use your default exports folder.</p>
      </FormField>
      <div className="grid grid-cols-[1fr_180px] gap-3">
        <FormField id="settings-date-format" label="Date format">
          <Select
            id="settings-date-format"
            className={input}
            value={form.dateFormat}
            choices={dateFormatChoices}
            onChange={(e) => change('dateFormat', e.target.value)}
          />
        </FormField>
        <FormField id="settings-week-start" label="Week starts on">
          <Select
            id="settings-week-start"
            className={input}
            value={String(form.weekStartDay)}
            choices={weekStartDayChoices}
            onChange={(e) => change('weekStartDay', Number(e.target.value))}
          />
        </FormField>
      </div>
      <label className="flex items-center gap-2 text-sm text-gray-700">
        <input
          type="checkbox"
          className={checkbox}
          checked={autoSave}
          onChange={(e) => actions.setAutoSave(e.target.checked)}
        />
        Autosave weekly grid changes
      </label>
      <label className="flex items-center gap-2 text-sm text-gray-700">
        <input
          type="checkbox"
          className={checkbox}
          checked={form.checkUpdates}
          onChange={(e) => change('checkUpdates', e.target.checked)}
        />
        Check for updates on startup
      </label>
      <div>
        <button
          type="button"
          className={`${secondary} min-w-[168px]`}
          disabled={saving || checking || updateSource === ''}
          onClick={() => void checkNow()}
        >
          <Busy busy={checking} idle="Check for updates now" busyText="Checking" />
        </button>
        <p className={hint}>Update feed is controlled by the installed release channel.</p>
      </div>
      <section className="space-y-2 border-t border-gray-200 pt-4">
        <h3 className="text-sm font-semibold text-gray-700">Data backup</h3>
        <p className={hint}>Export a full JSON backup or restore one if local data is lost or damaged.</p>
        <div className="flex gap-2">
          <button
            ref={exportButton}
            type="button"
            className={`${secondary} min-w-[132px]`}
            disabled={backupBusy}
            onClick={() => void exportBackup()}
          >
            <Busy busy={exporting} idle="Export backup" busyText="Exporting" />
          </button>
          <button
            ref={restoreButton}
            type="button"
            className={`${secondary} min-w-[148px]`}
            disabled={backupBusy}
            onClick={() => void chooseBackup()}
          >
            <Busy busy={restoring} idle="Restore backup" busyText="Restoring" />
          </button>
        </div>
        {restorePath !== '' && (
          <div
            ref={question}
            data-testid="restore-confirmation"
            className="scroll-my-6 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-amber-900"
          >
            <p className="text-sm font-semibold">Restore this backup?</p>
            <p className="break-words text-sm">{restorePath}</p>
            <p className="text-sm">{restoreWarning}</p>
            <div className="mt-2 flex justify-end gap-2">
              <button
                type="button"
                className="px-2 py-1 text-xs text-amber-900 disabled:opacity-40"
                disabled={restoring}
                onClick={() => setRestorePath('')}
              >
                Cancel
              </button>
              <button
                type="button"
                className="flex items-center gap-1.5 rounded-md bg-amber-900 px-3 py-1 text-xs font-semibold text-white hover:bg-amber-800 disabled:opacity-40"
                disabled={restoring}
                onClick={() => void restore()}
              >
                {restoring && <Spinner />}
                Restore
              </button>
            </div>
          </div>
        )}
        {outcome?.restored && (
          <div
            ref={said}
            role="status"
            className="scroll-my-6 rounded-md border border-green-200 bg-green-50 px-3 py-2 text-sm text-green-800"
          >
            {outcome.text}
          </div>
        )}
        {outcome && !outcome.restored && (
          <div
            ref={said}
            role="alert"
            data-testid="restore-refused"
            className="scroll-my-6 rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700"
          >
            <p className="break-words font-semibold">{outcome.path}</p>
            <p className="break-words">{outcome.text}</p>
          </div>
        )}
      </section>
    </>
  );
}
