// "Settings": profile, app and invoicing values in the dialog's own copy, saved together; the
// logo check, the autosave switch, the update check and the data backup act from here at once.

import { useState } from 'react';
import * as core from '../ipc/commands';
import { assetUrl, openDialog, type DialogFilter } from '../ipc/shell';
import { currencyChoiceValue, currencyOptions, pageRegionCurrency } from '../lib/currency';
import { weekStartChoices } from '../lib/dates';
import { clampPercent, invoiceNumberExample, readNextInvoiceNumber } from '../lib/invoiceSettings';
import type { BrandingValidation, ConfigPublic, SaveConfigValues } from '../lib/types';
import { useActions, useAppContainer, useAppState } from '../state/react';
import { fieldInputClass as input, FormField } from './FormField';
import { ModalFrame } from './ModalFrame';
import { NumberInput } from './NumberInput';
import { Spinner } from './Spinner';

export const settingsTitle = 'Settings';
export const restoreWarning =
  'Current local usage data, clients, invoice records, and payment records will be replaced.';

type Tab = 'profile' | 'app' | 'invoicing';
const tabs: [Tab, string][] = [
  ['profile', 'Profile'],
  ['app', 'App'],
  ['invoicing', 'Invoicing'],
];

const imageFilter: DialogFilter = {
  name: 'Images',
  extensions: ['png', 'jpg', 'jpeg', 'webp', 'svg', 'gif', 'ico'],
};
const backupFilter: DialogFilter = { name: 'Tallyvane backups', extensions: ['json'] };

const dateFormats: [string, string][] = [
  ['local', 'Local system format'],
  ['us', 'US override: May 18, 2026'],
  ['europe', 'European override: 18 May 2026'],
  ['iso', 'ISO: 2026-05-18'],
];

/** The fifteen values the dialog edits; the update address is sent as the settings hold it. */
export type SettingsForm = Omit<SaveConfigValues, 'updateSourceUrl'>;

export function settingsForm(config: ConfigPublic | null): SettingsForm {
  return {
    checkUpdates: config?.checkUpdates ?? false,
    consultantName: config?.consultantName ?? '',
    consultantLogoPath: config?.consultantLogoPath ?? '',
    exportFolder: config?.exportFolder ?? '',
    dateFormat: config?.dateFormat ?? 'local',
    weekStartDay: config?.weekStartDay ?? 1,
    currencyCode: config?.currencyCode ?? pageRegionCurrency,
    currencySymbol: config?.currencySymbol ?? '$',
    consultantAddress: config?.consultantAddress ?? '',
    invoiceTerms: config?.invoiceTerms ?? 'Due on receipt',
    taxLabel: config?.taxLabel ?? 'Tax',
    taxRate: config?.taxRate ?? 0,
    paymentInstructions: config?.paymentInstructions ?? '',
    invoiceNumberPrefix: config?.invoiceNumberPrefix ?? 'INV',
    nextInvoiceNumber: config?.nextInvoiceNumber ?? 1,
  };
}

const hint = 'mt-1 text-[11px] text-gray-500';
const secondary =
  'flex items-center justify-center gap-2 rounded-md border border-gray-200 bg-slate-100 px-3 py-2 text-sm text-slate-800 hover:bg-slate-200 active:bg-slate-300 disabled:opacity-40';
const checkbox = 'h-4 w-4 accent-slate-900';

function Busy({ busy, idle, busyText, tone = 'dark' }: { busy: boolean; idle: string; busyText: string; tone?: 'light' | 'dark' }) {
  return (
    <>
      {busy && <Spinner tone={tone} />}
      {busy ? busyText : idle}
    </>
  );
}

export function SettingsDialog() {
  const actions = useActions();
  const container = useAppContainer();
  const config = useAppState((s) => s.config);
  const autoSave = useAppState((s) => s.autoSave);

  // Filled once: settings read again while the dialog is open (after a restore) leave it alone.
  const [form, setForm] = useState<SettingsForm>(() => settingsForm(container.get().config));
  const [tab, setTab] = useState<Tab>('profile');
  const [logoCheck, setLogoCheck] = useState<BrandingValidation | null>(null);
  const [saving, setSaving] = useState(false);
  const [checking, setChecking] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [restoring, setRestoring] = useState(false);
  const [restorePath, setRestorePath] = useState('');
  const [error, setError] = useState('');

  const change = <K extends keyof SettingsForm>(key: K, value: SettingsForm[K]) =>
    setForm((f) => ({ ...f, [key]: value }));

  const close = () => actions.setShowSettings(false);

  const values = (): SaveConfigValues => ({
    checkUpdates: form.checkUpdates,
    consultantName: form.consultantName,
    consultantLogoPath: form.consultantLogoPath,
    exportFolder: form.exportFolder,
    updateSourceUrl: container.get().config?.updateSourceUrl ?? '',
    dateFormat: form.dateFormat,
    weekStartDay: Number(form.weekStartDay),
    currencyCode: form.currencyCode,
    currencySymbol: form.currencySymbol,
    consultantAddress: form.consultantAddress,
    invoiceTerms: form.invoiceTerms,
    taxLabel: form.taxLabel,
    taxRate: Number(form.taxRate),
    paymentInstructions: form.paymentInstructions,
    invoiceNumberPrefix: form.invoiceNumberPrefix,
    nextInvoiceNumber: Number(form.nextInvoiceNumber),
  });

  async function save() {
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
    setChecking(true);
    setError('');
    try {
      // Saved first so the check reads the address and switch just chosen; the dialog stays open
      // with its tab, values and marks.
      await actions.saveConfig(values(), { keepOpen: true });
      await actions.checkForUpdates();
    } catch (e) {
      setError(String(e));
    } finally {
      setChecking(false);
    }
  }

  async function browseLogo() {
    let path: string | null;
    try {
      path = await openDialog({ directory: false, filters: [imageFilter] });
    } catch {
      return;
    }
    if (path === null) return;
    change('consultantLogoPath', path);
    const result = await core.validateBrandingImage(path).catch(() => null);
    setLogoCheck(result && typeof result === 'object' ? result : null);
  }

  async function browseExportFolder() {
    try {
      const folder = await openDialog({ directory: true });
      if (folder !== null) change('exportFolder', folder);
    } catch {
      // A failed folder dialog changes nothing.
    }
  }

  async function exportBackup() {
    setExporting(true);
    setError('');
    try {
      const folder = await openDialog({ directory: true });
      if (folder !== null) await actions.exportDataBackup(folder);
    } catch (e) {
      setError(String(e));
    } finally {
      setExporting(false);
    }
  }

  async function chooseBackup() {
    setError('');
    try {
      const path = await openDialog({ directory: false, filters: [backupFilter] });
      if (path !== null) setRestorePath(path);
    } catch (e) {
      setError(String(e));
    }
  }

  async function restore() {
    setRestoring(true);
    setError('');
    try {
      await actions.restoreDataBackup(restorePath);
      setRestorePath('');
    } catch (e) {
      setError(String(e));
    } finally {
      setRestoring(false);
    }
  }

  const backupBusy = exporting || restoring;
  const updateSource = (config?.updateSourceUrl ?? '').trim();
  const showPreview = window.__TALLYVANE__ !== undefined && (config?.consultantLogoIconPath ?? '') !== '';
  const profile = (
    <>
      <FormField id="settings-name" label="Consultant name">
        <input
          id="settings-name"
          className={input}
          placeholder="Your consulting brand"
          value={form.consultantName}
          onChange={(e) => change('consultantName', e.target.value)}
        />
      </FormField>
      <FormField id="settings-logo" label="Consultant logo path">
        <div className="flex gap-2">
          <input
            id="settings-logo"
            className={input}
            placeholder="/home/you/branding/logo.png"
            value={form.consultantLogoPath}
            onChange={(e) => change('consultantLogoPath', e.target.value)}
          />
          <button type="button" className={secondary} onClick={() => void browseLogo()}>
            Browse
          </button>
        </div>
        <p className={hint}>Pick a local image file. The app validates it and converts it for branding.</p>
        {logoCheck && (
          <div
            data-testid="logo-check"
            className={`mt-2 rounded-md border px-3 py-2 text-xs ${
              logoCheck.ok ? 'border-emerald-200 bg-emerald-50 text-emerald-700' : 'border-red-200 bg-red-50 text-red-700'
            }`}
          >
            <p className="font-semibold">{logoCheck.ok ? 'Logo accepted' : 'Logo needs attention'}</p>
            <p>{`Source image: ${logoCheck.width}x${logoCheck.height} · ${logoCheck.format}`}</p>
            <ul className="list-disc pl-4">
              {logoCheck.errors.map((text, i) => (
                <li key={`e${i}`}>{text}</li>
              ))}
              {logoCheck.warnings.map((text, i) => (
                <li key={`w${i}`} className="text-amber-700">
                  {text}
                </li>
              ))}
            </ul>
          </div>
        )}
        {showPreview && (
          <div className="mt-2 flex items-center gap-3 rounded-md border border-gray-200 px-3 py-2">
            {/* Only the icon the core prepared at the last save, never the typed path. */}
            <img
              src={assetUrl(config!.consultantLogoIconPath)}
              alt="Logo preview"
              className="h-10 w-10 rounded-md bg-slate-100 object-cover"
            />
            <span className="text-sm text-gray-500">Toolbar preview</span>
          </div>
        )}
      </FormField>
    </>
  );

  const app = (
    <>
      <FormField id="settings-export-folder" label="CSV export folder">
        <div className="flex gap-2">
          <input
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
          <select
            id="settings-date-format"
            className={input}
            value={form.dateFormat}
            onChange={(e) => change('dateFormat', e.target.value)}
          >
            {dateFormats.map(([value, text]) => (
              <option key={value} value={value}>
                {text}
              </option>
            ))}
          </select>
        </FormField>
        <FormField id="settings-week-start" label="Week starts on">
          <select
            id="settings-week-start"
            className={input}
            value={String(form.weekStartDay)}
            onChange={(e) => change('weekStartDay', Number(e.target.value))}
          >
            {weekStartChoices.map(([value, text]) => (
              <option key={value} value={String(value)}>
                {text}
              </option>
            ))}
          </select>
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
            type="button"
            className={`${secondary} min-w-[132px]`}
            disabled={backupBusy}
            onClick={() => void exportBackup()}
          >
            <Busy busy={exporting} idle="Export backup" busyText="Exporting" />
          </button>
          <button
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
            data-testid="restore-confirmation"
            className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-amber-900"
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
      </section>
    </>
  );

  const invoicing = (
    <>
      <div className="grid grid-cols-[220px_1fr] gap-3">
        <FormField id="settings-currency" label="Currency">
          <select
            id="settings-currency"
            className={input}
            value={currencyChoiceValue(form.currencyCode)}
            onChange={(e) => {
              const picked = currencyOptions.find((o) => o.code === e.target.value);
              if (picked) setForm((f) => ({ ...f, currencyCode: picked.code, currencySymbol: picked.symbol }));
            }}
          >
            {currencyOptions.map((o) => (
              <option key={o.code} value={o.code}>
                {o.label}
              </option>
            ))}
          </select>
        </FormField>
        <FormField id="settings-terms" label="Invoice terms">
          <input
            id="settings-terms"
            className={input}
            placeholder="Due on receipt"
            value={form.invoiceTerms}
            onChange={(e) => change('invoiceTerms', e.target.value)}
          />
        </FormField>
      </div>
      <div className="grid grid-cols-[1fr_120px] gap-3">
        <FormField id="settings-tax-label" label="Tax label">
          <input
            id="settings-tax-label"
            className={input}
            placeholder="Tax / VAT / GST"
            value={form.taxLabel}
            onChange={(e) => change('taxLabel', e.target.value)}
          />
        </FormField>
        <FormField id="settings-tax-rate" label="Tax %">
          <NumberInput
            id="settings-tax-rate"
            min="0"
            max="100"
            step="0.01"
            className={input}
            value={form.taxRate}
            read={(field) => clampPercent(field.value, form.taxRate)}
            onValue={(value) => change('taxRate', value)}
          />
        </FormField>
      </div>
      <FormField id="settings-address" label="Consultant address">
        <textarea
          id="settings-address"
          className={`${input} min-h-[68px] resize-y`}
          placeholder="Your business address"
          value={form.consultantAddress}
          onChange={(e) => change('consultantAddress', e.target.value)}
        />
      </FormField>
      <FormField id="settings-payment" label="Payment instructions">
        <textarea
          id="settings-payment"
          className={`${input} min-h-[68px] resize-y`}
          placeholder="Bank transfer, payment link, tax/VAT notes, or remittance instructions"
          value={form.paymentInstructions}
          onChange={(e) => change('paymentInstructions', e.target.value)}
        />
      </FormField>
      <div>
        <div className="grid grid-cols-[1fr_140px] gap-3">
          <FormField id="settings-prefix" label="Invoice number prefix">
            <input
              id="settings-prefix"
              className={input}
              placeholder="INV"
              value={form.invoiceNumberPrefix}
              onChange={(e) => change('invoiceNumberPrefix', e.target.value)}
            />
          </FormField>
          <FormField id="settings-next-number" label="Next invoice #">
            <NumberInput
              id="settings-next-number"
              min="1"
              step="1"
              className={input}
              value={form.nextInvoiceNumber}
              read={(field) => readNextInvoiceNumber(field.value, form.nextInvoiceNumber)}
              onValue={(value) => change('nextInvoiceNumber', value)}
            />
          </FormField>
        </div>
        <p data-testid="invoice-example" className="mt-1 text-[11px] text-gray-500">
          {`New invoices get numbers like ${invoiceNumberExample(form.invoiceNumberPrefix, form.nextInvoiceNumber)} and keep them permanently. If an export was made in error, adjust Next invoice # before the next export.`}
        </p>
      </div>
    </>
  );

  return (
    <ModalFrame title={settingsTitle} onClose={close} size="narrow" focusKey={tab}>
      <div role="tablist" className="mb-4 flex gap-1 rounded-lg border border-gray-200 bg-gray-50 p-1">
        {tabs.map(([key, text]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={`flex-1 rounded-md px-3 py-1.5 text-sm ${
              tab === key
                ? 'bg-white font-semibold text-slate-900 shadow-sm'
                : 'font-medium text-slate-500 hover:bg-white/70 hover:text-slate-900'
            }`}
            onClick={() => setTab(key)}
          >
            {text}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="space-y-4">
        {tab === 'profile' ? profile : tab === 'app' ? app : invoicing}
      </div>
      {error !== '' && (
        <div role="alert" className="mt-4 whitespace-pre-wrap rounded-md bg-red-50 px-3 py-2 text-sm text-red-600">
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
          disabled={saving || logoCheck?.ok === false}
          onClick={() => void save()}
        >
          <Busy busy={saving} idle="Save" busyText="Saving" tone="light" />
        </button>
      </div>
    </ModalFrame>
  );
}
