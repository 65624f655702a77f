// "Setup assistant": the first-run dialog that takes a new consultant in two steps, "Basics" and
// "First client", from an empty installation to one where hours can be recorded. The frame shows
// it afresh at each opening, above every other dialog, so it always starts at "Basics".

import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { currencyChoiceValue, currencyOptions } from '../../lib/currency';
import { weekStartChoices } from '../../lib/dates';
import { configValues, type DialogDefaults } from '../../lib/configValues';
import { pick } from '../../lib/pick';
import { formatMoney } from '../../lib/money';
import { readNumberField } from '../../lib/numberField';
import type { Client, ConfigPublic, SaveConfigValues } from '../../lib/types';
import { useActions, useAppState } from '../../state/react';
import { isRetainerModel, newClientDefaults } from '../clients/ClientEditor';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { NumberInput } from '../controls/NumberInput';
import { DialogLayer, DialogTitleBar } from '../dialogs/DialogLayer';
import { useEscapeGuard } from '../dialogs/EscapeGuard';
import { focusGridStart } from '../work/WeeklyGrid';

export const assistantTitle = 'Setup assistant';
export const nameRequiredText = 'Consultant name is required.';
export const clientNameRequiredText = 'Client name is required.';
export const savingText = 'Saving...';
export const fallbackProject = 'General';
export const unsavedSetupText = 'What you typed in the setup assistant has not been saved.';

type Step = 'profile' | 'client';

/** The six values the step "Basics" edits. */
const basicsKeys = [
  'consultantName',
  'consultantAddress',
  'dateFormat',
  'weekStartDay',
  'currencyCode',
  'currencySymbol',
] as const satisfies readonly (keyof SaveConfigValues)[];

export type Basics = Pick<SaveConfigValues, (typeof basicsKeys)[number]>;

/** The assistant sends the update check on and US dollars by default. */
const assistantDefaults: DialogDefaults = { checkUpdates: true, currencyCode: 'USD' };

export const basicsFrom = (config: ConfigPublic | null): Basics => pick(configValues(config, assistantDefaults), basicsKeys);

/** The sixteen values of "Save basics": the edited six, the rest as loaded (or their defaults). */
export function basicsConfigValues(basics: Basics, config: ConfigPublic | null): SaveConfigValues {
  return { ...configValues(config, assistantDefaults), ...basics };
}

/**
 * The record "Save first client" sends: name trimmed, the primary project first in the list. An
 * hourly client gets no included hours: the client editor shows none for it, and its burn card
 * would count hours against them.
 */
export function firstClientRecord(form: Client): Client {
  const project = form.project.trim() || fallbackProject;
  const projects: string[] = [];
  for (const p of [project, ...form.projects].map((p) => p.trim())) {
    if (p !== '' && !projects.includes(p)) projects.push(p);
  }
  const retainerHours = isRetainerModel(form.billingModel) ? form.retainerHours : 0;
  return { ...form, name: form.name.trim(), project, projects, retainerHours };
}

/**
 * The invoice preview's amount. A code the engine cannot format shows the symbol (or the code)
 * and a grouped amount, as the preview has always read, rather than the plain symbol form.
 */
export const moneyExample = (code: string, symbol: string): string =>
  formatMoney(1234, code, symbol, `${symbol || code} 1,234.00`);

export const readAmount = (text: string, badInput: boolean, previous: number) =>
  readNumberField(text, badInput, previous);

const dateFormats: [string, string][] = [
  ['local', 'Local system format'],
  ['us', 'US override'],
  ['europe', 'European override'],
  ['iso', 'ISO'],
];

const billingModels: [string, string][] = [
  ['hourly', 'Hourly'],
  ['retainerFlat', 'Flat monthly retainer'],
  ['retainerPlusOverage', 'Retainer plus overage'],
];

// Never shrunk by the step's column: a short window scrolls the column to it instead of cutting it.
const Note = ({ children }: { children: ReactNode }) => (
  <div
    className="relative shrink-0 overflow-hidden rounded-md border border-zinc-200 bg-zinc-50 py-2 pl-4 pr-3 text-sm text-zinc-700"
    data-testid="assistant-note"
  >
    <span aria-hidden className="absolute inset-y-0 left-0 w-[3px] bg-slate-300" />
    {children}
  </div>
);

function StepBadge({ number, label, state }: { number: number; label: string; state: 'current' | 'passed' | 'later' }) {
  const looks = {
    current: ['border-slate-900 bg-slate-900 text-white', 'bg-white/15 text-white'],
    passed: ['border-zinc-300 bg-zinc-100 text-zinc-600', 'bg-zinc-200 text-zinc-700'],
    later: ['border-gray-200 bg-white text-gray-500', 'bg-gray-100 text-gray-700'],
  }[state];
  return (
    <li
      aria-current={state === 'current' ? 'step' : undefined}
      className={`flex items-center gap-2 rounded-full border px-2 py-1 pr-3 text-sm font-semibold ${looks[0]}`}
    >
      <span className={`flex h-5 w-5 items-center justify-center rounded-full text-xs ${looks[1]}`}>
        {state === 'passed' ? '✓' : number}
      </span>
      {label}
    </li>
  );
}

export function SetupAssistant() {
  const actions = useActions();
  const config = useAppState((s) => s.config);
  const ids = useId();
  const titleId = `${ids}-title`;

  const [step, setStep] = useState<Step>('profile');
  const [basics, setBasics] = useState<Basics>(() => basicsFrom(config));
  const [client, setClient] = useState<Client>(() => ({ ...newClientDefaults, projects: [...newClientDefaults.projects] }));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  // The record last stored by "Save first client" (with the id the core gave it): a retry after a
  // failed completion sends only the completion, and a changed form updates that client in place.
  const stored = useRef<Client | null>(null);

  // Loaded settings refill the basics whenever they change, e.g. after "Save basics".
  useEffect(() => {
    if (config) setBasics(basicsFrom(config));
  }, [config]);

  const close = () => actions.setShowOnboarding(false);
  // What Escape would lose: basics other than the loaded settings, a client other than the one
  // stored (or, before any, than the blank form).
  const typedBasics = JSON.stringify(basics) !== JSON.stringify(basicsFrom(config));
  const typedClient = stored.current
    ? JSON.stringify({ ...firstClientRecord(client), id: stored.current.id }) !== JSON.stringify(stored.current)
    : JSON.stringify(client) !== JSON.stringify(newClientDefaults);
  const escape = useEscapeGuard(typedBasics || typedClient, close, unsavedSetupText, true);
  const editBasics = (change: Partial<Basics>) => setBasics((b) => ({ ...b, ...change }));
  const editClient = (change: Partial<Client>) => setClient((c) => ({ ...c, ...change }));

  const saveBasics = async () => {
    if (basics.consultantName.trim() === '') {
      setError(nameRequiredText);
      return;
    }
    setBusy(true);
    setError('');
    try {
      await actions.saveConfig(basicsConfigValues(basics, config));
      setStep('client');
    } catch (e) {
      setError(String(e));
    } finally {
      setBusy(false);
    }
  };

  const saveFirstClient = async () => {
    if (client.name.trim() === '') {
      setError(clientNameRequiredText);
      return;
    }
    setBusy(true);
    setError('');
    try {
      const record = { ...firstClientRecord(client), id: stored.current?.id ?? client.id };
      if (stored.current === null || JSON.stringify(record) !== JSON.stringify(stored.current)) {
        const saved = await actions.saveClient(record);
        stored.current = { ...record, id: saved.id };
      }
      await actions.completeOnboarding();
    } catch (e) {
      setError(String(e));
    } finally {
      setBusy(false);
    }
  };

  const saveStep = () => (step === 'profile' ? saveBasics() : saveFirstClient());

  const retainer = isRetainerModel(client.billingModel);
  const fieldId = (name: string) => `${ids}-${name}`;

  const basicsStep = (
    <>
      <h3 className="text-lg font-semibold text-gray-900">Consultant basics</h3>
      <p className="text-sm leading-relaxed text-gray-600">
        Set the identity, currency, and week layout the app should use from day one.
      </p>
      <div className="space-y-3">
        <FormField id={fieldId('name')} label="Consultant name">
          <input
            id={fieldId('name')}
            type="text"
            className={fieldInput}
            placeholder="Your consulting brand"
            value={basics.consultantName}
            onChange={(e) => editBasics({ consultantName: e.target.value })}
          />
        </FormField>
        <FormField id={fieldId('address')} label="Consultant address">
          <textarea
            id={fieldId('address')}
            className={`${fieldInput} min-h-[80px] resize-y`}
            placeholder="Business address for invoices"
            value={basics.consultantAddress}
            onChange={(e) => editBasics({ consultantAddress: e.target.value })}
          />
          <p className="mt-1 text-xs text-gray-500">
            Used on invoice exports. You can leave it blank and add it later in Settings.
          </p>
        </FormField>
        {/* The date format column is as wide as its longest choice ("Local system format") in
            whatever font the system gives it. */}
        <div className="grid grid-cols-[minmax(0,1fr)_max-content] gap-3">
          <FormField id={fieldId('currency')} label="Currency">
            <select
              id={fieldId('currency')}
              className={fieldInput}
              value={currencyChoiceValue(basics.currencyCode)}
              onChange={(e) => {
                const picked = currencyOptions().find((o) => o.code === e.target.value);
                if (picked) editBasics({ currencyCode: picked.code, currencySymbol: picked.symbol });
              }}
            >
              {currencyOptions().map((o) => (
                <option key={o.code} value={o.code}>
                  {o.label}
                </option>
              ))}
            </select>
          </FormField>
          <FormField id={fieldId('dateFormat')} label="Date format">
            <select
              id={fieldId('dateFormat')}
              className={fieldInput}
              value={basics.dateFormat}
              onChange={(e) => editBasics({ dateFormat: e.target.value })}
            >
              {dateFormats.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </FormField>
        </div>
        <FormField id={fieldId('weekStart')} label="Week starts on">
          <select
            id={fieldId('weekStart')}
            className={fieldInput}
            value={basics.weekStartDay}
            onChange={(e) => editBasics({ weekStartDay: Number(e.target.value) })}
          >
            {weekStartChoices.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </FormField>
      </div>
      <Note>You can refine branding, tax, payment instructions, export folders, and invoice numbering later in Settings.</Note>
    </>
  );

  const amountField = (key: 'hourlyRate' | 'retainerFee', label: string) => (
    <FormField id={fieldId(key)} label={label}>
      <NumberInput
        id={fieldId(key)}
        min="0"
        step="0.01"
        className={fieldInput}
        value={client[key]}
        keepBlank
        read={(input) => readAmount(input.value, input.validity.badInput, client[key])}
        onValue={(value) => setClient((c) => ({ ...c, [key]: value }))}
      />
    </FormField>
  );

  const clientStep = (
    <>
      <h3 className="text-lg font-semibold text-gray-900">First client</h3>
      <p className="text-sm leading-relaxed text-gray-600">
        Add the minimum billing details needed for the weekly grid and first invoice review.
      </p>
      <div className="space-y-3">
        <FormField id={fieldId('client')} label="Client name">
          <input
            id={fieldId('client')}
            type="text"
            className={fieldInput}
            placeholder="Acme Ltd"
            value={client.name}
            onChange={(e) => editClient({ name: e.target.value })}
          />
        </FormField>
        <FormField id={fieldId('project')} label="Primary project">
          <input
            id={fieldId('project')}
            type="text"
            className={fieldInput}
            placeholder={fallbackProject}
            value={client.project}
            onChange={(e) => editClient({ project: e.target.value })}
          />
        </FormField>
        <div className="grid grid-cols-[1fr_180px] gap-3">
          <FormField id={fieldId('model')} label="Billing model">
            <select
              id={fieldId('model')}
              className={fieldInput}
              value={client.billingModel}
              onChange={(e) => editClient({ billingModel: e.target.value as Client['billingModel'] })}
            >
              {billingModels.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </FormField>
          {amountField('hourlyRate', retainer ? 'Overage rate' : 'Hourly rate')}
        </div>
        {retainer && amountField('retainerFee', 'Monthly retainer fee')}
      </div>
      <Note>
        <p>
          Keep the first client lean. You can add invoice addresses, CC/BCC, PO references, and extra projects later in
          the Client editor.
        </p>
        <button
          type="button"
          className="mt-2 rounded-md border border-slate-200 bg-white px-3 py-1.5 text-xs font-semibold text-slate-700 hover:bg-slate-50"
          onClick={() => {
            actions.setShowOnboarding(false);
            actions.setShowClients(true);
          }}
        >
          Open full Clients
        </button>
      </Note>
    </>
  );

  const card = 'rounded-lg border border-gray-200 bg-white p-4 text-sm text-gray-600';

  return (
    <DialogLayer
      titleId={titleId}
      onClose={escape.onEscape}
      topmost
      testId="assistant-backdrop"
      layerClass="items-stretch p-3 sm:items-center"
      panelClass="flex h-full max-h-[calc(100vh-1.5rem)] w-full max-w-4xl flex-col overflow-hidden sm:h-auto"
      focusKey={step}
      // Opened at start-up, with nothing focused: the keyboard goes on in the week's grid.
      returnFocus={focusGridStart}
      onSave={() => {
        if (!busy) void saveStep();
      }}
    >
      <DialogTitleBar
        titleId={titleId}
        title={assistantTitle}
        onClose={escape.onEscape}
        closeLabel="Close setup assistant"
        closeSize="text-2xl"
        className="border-b border-gray-200 px-5 py-3"
      />
      <ol aria-label="Steps" className="flex gap-2 border-b border-gray-200 bg-gray-50 px-5 py-2.5">
        <StepBadge number={1} label="Basics" state={step === 'profile' ? 'current' : 'passed'} />
        <StepBadge number={2} label="First client" state={step === 'client' ? 'current' : 'later'} />
      </ol>
      <div className="flex min-h-0 flex-1 flex-col overflow-y-auto lg:grid lg:grid-cols-[1.2fr_0.8fr] lg:overflow-hidden">
        <div className="flex flex-col gap-3 p-5 lg:overflow-y-auto">{step === 'profile' ? basicsStep : clientStep}</div>
        <aside className="flex flex-col gap-3 border-t border-gray-200 bg-zinc-50 p-5 lg:overflow-y-auto lg:border-l lg:border-t-0">
          <div className={card}>
            <h4 className="mb-1 text-sm font-semibold text-gray-900">What this covers</h4>
            <p>1. Consultant identity, currency, and date display.</p>
            <p>2. A first client so the weekly grid has something to bill.</p>
          </div>
          <div className={card}>
            <h4 className="mb-1 text-sm font-semibold text-gray-900">Invoice preview</h4>
            <p data-testid="invoice-preview">
              Amounts will use {basics.currencyCode}:{' '}
              <span className="font-semibold text-gray-900">{moneyExample(basics.currencyCode, basics.currencySymbol)}</span>
            </p>
          </div>
          <div className={card}>
            Your data is saved locally on this computer. Nothing is sent to a hosted Tallyvane account.
          </div>
        </aside>
      </div>
      {error !== '' && (
        <div role="alert" className="border-t border-red-100 bg-red-50 px-5 py-2 text-sm text-red-700">
          {error}
        </div>
      )}
      <div className="flex items-center justify-between gap-3 border-t border-gray-200 px-5 py-3">
        <button
          type="button"
          title="Won't show again"
          className="text-xs text-zinc-500 hover:text-zinc-700"
          onClick={() => void actions.skipOnboarding().catch(() => {})}
        >
          Skip setup
        </button>
        <div className="flex items-center gap-2">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm font-medium text-slate-700"
            onClick={close}
          >
            Remind me later
          </button>
          {step === 'client' && (
            <button
              type="button"
              className="rounded-md border border-gray-200 bg-white px-3 py-2 text-sm text-gray-700"
              onClick={() => setStep('profile')}
            >
              Back
            </button>
          )}
          <button
            type="button"
            disabled={busy}
            className={`rounded-md bg-slate-900 px-4 py-2 text-sm font-semibold text-white hover:bg-slate-800 disabled:opacity-50 ${
              step === 'profile' ? 'min-w-[160px]' : 'min-w-[176px]'
            }`}
            onClick={() => void saveStep()}
          >
            {busy ? savingText : step === 'profile' ? 'Save basics' : 'Save first client'}
          </button>
        </div>
      </div>
      {escape.question}
    </DialogLayer>
  );
}
