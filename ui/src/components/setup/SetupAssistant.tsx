// "Setup assistant": the first-run dialog that takes a new consultant in two steps, "Basics" and
// "First client", from an empty installation to one where hours can be recorded. The frame shows
// it afresh at each opening, above every other dialog, so it always starts at "Basics".

import { useEffect, useId, useRef, useState } from 'react';
import { blankClientForm, firstClientRecord, newClientDefaults } from '../../lib/clientForm';
import { basicsConfigValues, basicsFrom, moneyExample, type Basics } from '../../lib/setupBasics';
import type { Client } from '../../lib/types';
import { useActions, useAppState } from '../../state/react';
import { isSubmitKey } from '../controls/submitKey';
import { DialogLayer, DialogTitleBar } from '../dialogs/DialogLayer';
import { useNumberRefusals } from '../controls/numberRefusals';
import { useEscapeGuard } from '../dialogs/EscapeGuard';
import { focusGridStart } from '../work/gridFocus';
import { BasicsStep } from './BasicsStep';
import { FirstClientStep, shownAmountKeys, type AmountKey } from './FirstClientStep';
import { StepBadge } from './StepParts';

export const assistantTitle = 'Setup assistant';
export const nameRequiredText = 'Consultant name is required.';
export const clientNameRequiredText = 'Client name is required.';
export const savingText = 'Saving...';
export const unsavedSetupText = 'What you typed in the setup assistant has not been saved.';

type Step = 'profile' | 'client';

export function SetupAssistant() {
  const actions = useActions();
  const config = useAppState((s) => s.config);
  const ids = useId();
  const titleId = `${ids}-title`;

  const [step, setStep] = useState<Step>('profile');
  const [basics, setBasics] = useState<Basics>(() => basicsFrom(config));
  const [client, setClient] = useState<Client>(blankClientForm);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const refusals = useNumberRefusals<AmountKey>();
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
  const typedAmount = refusals.pending(shownAmountKeys(client.billingModel));
  const escape = useEscapeGuard(typedBasics || typedClient || typedAmount, close, unsavedSetupText, true);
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
    // An amount typed that the form did not take is never saved as the value it replaced.
    const refused = refusals.refuse(shownAmountKeys(client.billingModel));
    if (refused !== null) {
      setError(refused);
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

  const fieldId = (name: string) => `${ids}-${name}`;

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
        <div
          className="flex flex-col gap-3 p-5 lg:overflow-y-auto"
          onKeyDown={(e) => {
            // Enter in a one-line field goes on as the step's main button does.
            if (!isSubmitKey(e)) return;
            e.preventDefault();
            if (!busy) void saveStep();
          }}
        >
          {step === 'profile' ? (
            <BasicsStep basics={basics} editBasics={editBasics} fieldId={fieldId} />
          ) : (
            <FirstClientStep client={client} editClient={editClient} fieldId={fieldId} refusals={refusals} />
          )}
        </div>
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
