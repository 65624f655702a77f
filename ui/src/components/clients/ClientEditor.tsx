// "Clients & Retainers": the list of clients on the left, the form of one client on the right.
// The form is the dialog's own copy; it reaches the core only through "Save Client". The footer
// stays in view at the bottom; a field that takes the focus is scrolled clear of it.

import { useEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import { formatMoney, formatRate } from '../../lib/money';
import { readNumberField } from '../../lib/numberField';
import type { Client } from '../../lib/types';
import { shallowEqual, useActions, useAppState } from '../../state/react';
import { useEscapeGuard } from '../dialogs/EscapeGuard';
import { fieldInputClass as fieldInput, fieldLabelClass, FormField } from '../controls/FormField';
import { ModalFrame } from '../dialogs/ModalFrame';
import { NumberInput } from '../controls/NumberInput';
import { Spinner } from '../controls/Spinner';

export const clientEditorTitle = 'Clients & Retainers';
export const feeRequiredText = 'Monthly retainer fee is required for retainer billing models.';
export const saveFailedPrefix = 'Save failed: ';
export const deleteFailedPrefix = 'Delete failed: ';
export const dirtyNotice = 'Unsaved changes. Click Save Client to persist them.';
export const deleteNotice =
  'Deleting is permanent. Use Active client to stop it from appearing in Work and Billing without losing history.';
export const retainerNote =
  'Flat retainers invoice the monthly fee regardless of hours used. Retainer plus overage adds hours above the included retainer hours at the overage rate.';
export const retainerFeeMissing = 'Enter a monthly retainer fee before saving.';
export const projectsHint = 'Add projects one at a time. Click a project to make it the default for new rows.';
export const unsavedClientText = 'The changes to this client have not been saved.';

export const newClientDefaults: Client = {
  id: '',
  name: '',
  project: 'General',
  projects: ['General'],
  invoiceTo: '',
  invoiceCc: '',
  invoiceBcc: '',
  billingContact: '',
  billingAddress: '',
  purchaseOrder: '',
  hourlyRate: 150,
  billingModel: 'hourly',
  retainerFee: 0,
  retainerHours: 20,
  rolloverHours: 0,
  warningPercent: 80,
  active: true,
};

const billingModels: [string, string][] = [
  ['hourly', 'Hourly'],
  ['retainerFlat', 'Flat monthly retainer'],
  ['retainerPlusOverage', 'Retainer plus overage'],
];

export const isRetainerModel = (model: string) => model === 'retainerFlat' || model === 'retainerPlusOverage';

/** The form for a record: the defaults overlaid with every key the record has. */
export function clientForm(client: Client | null): Client {
  const base: Client = { ...newClientDefaults, projects: [...newClientDefaults.projects] };
  if (!client) return base;
  const form: Client = { ...base, ...client, projects: [...(client.projects ?? base.projects)] };
  form.billingModel = client.billingModel ?? 'hourly';
  form.retainerFee = client.retainerFee ?? 0;
  return form;
}

/** The projects an edit starts from: the list, else the default project alone (if any). */
const projectBase = (form: Client) => (form.projects.length > 0 ? form.projects : form.project ? [form.project] : []);

export function addProject(form: Client, text: string): Client {
  const name = text.trim();
  if (name === '') return form;
  const base = projectBase(form);
  const projects = base.includes(name) ? [...base] : [...base, name];
  return { ...form, projects, project: form.project === '' ? projects[0] : form.project };
}

export function removeProject(form: Client, name: string): Client {
  const projects = projectBase(form).filter((p) => p !== name);
  return { ...form, projects, project: form.project === name ? (projects[0] ?? '') : form.project };
}

export const makeDefaultProject = (form: Client, name: string): Client => ({
  ...form,
  projects: [...projectBase(form)],
  project: name,
});

/**
 * Enter in a one-line field of the form (text or number) saves the client, as Enter in the payment
 * field saves the payment. The project field takes its Enter first, to add the project.
 */
function isSubmitKey(event: KeyboardEvent): boolean {
  if (event.key !== 'Enter' || event.isDefaultPrevented() || event.nativeEvent.isComposing) return false;
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
  const field = event.target;
  return field instanceof HTMLInputElement && (field.type === 'text' || field.type === 'number');
}

/** Scrolls the dialog so that a field taking the focus is not left under its sticky footer. */
function keepClearOfFooter(event: FocusEvent, footer: HTMLElement | null): void {
  const field = event.target;
  if (!footer || footer.contains(field)) return;
  const hidden = field.getBoundingClientRect().bottom - footer.getBoundingClientRect().top;
  if (hidden > 0) footer.closest('[role="dialog"]')?.scrollBy({ top: hidden + 8 });
}

// The controls look like those of the other dialogs' forms; the labels here are a shade lighter.
type TextKey = 'name' | 'billingContact' | 'billingAddress' | 'purchaseOrder' | 'invoiceTo' | 'invoiceCc' | 'invoiceBcc';
type NumberKey = 'hourlyRate' | 'retainerFee' | 'retainerHours' | 'rolloverHours' | 'warningPercent';

export function ClientEditor() {
  const actions = useActions();
  const clients = useAppState((s) => s.clients);
  const editingClient = useAppState((s) => s.editingClient);
  const money = useAppState(
    (s) => ({
      code: s.config?.currencyCode?.trim() || 'USD',
      symbol: s.config?.currencySymbol?.trim() || '$',
    }),
    shallowEqual,
  );

  const [form, setForm] = useState<Client>(() => clientForm(editingClient));
  const [saving, setSaving] = useState(false);
  const [newProject, setNewProject] = useState('');
  const [dirty, setDirty] = useState(false);
  const [message, setMessage] = useState('');
  const [confirmDelete, setConfirmDelete] = useState(false);

  const [loaded, setLoaded] = useState(editingClient);
  const footer = useRef<HTMLDivElement>(null);
  const chipList = useRef<HTMLUListElement>(null);
  const projectField = useRef<HTMLInputElement>(null);
  // The place of a chip removed from the keyboard: the focus goes on to the chip now there.
  const removedChip = useRef<number | null>(null);

  useEffect(() => {
    const at = removedChip.current;
    if (at === null) return;
    removedChip.current = null;
    const removes = chipList.current?.querySelectorAll<HTMLButtonElement>('[data-chip-remove]') ?? [];
    (removes[at] ?? projectField.current)?.focus();
  });

  // Reloads only when another record is chosen (by identity): choosing the loaded one keeps edits.
  // Done while rendering, not in an effect, so that no frame shows the list without a deleted
  // client next to a form still holding its values.
  if (loaded !== editingClient) {
    setLoaded(editingClient);
    setForm(clientForm(editingClient));
    setNewProject('');
    setDirty(false);
    setMessage('');
    setConfirmDelete(false);
  }

  const edit = (change: (f: Client) => Client) => {
    setForm(change);
    setDirty(true);
  };
  const setText = (key: TextKey, value: string) => edit((f) => ({ ...f, [key]: value }));
  const setNumber = (key: NumberKey, value: number) => edit((f) => ({ ...f, [key]: value }));

  const isNew = form.id === '';
  const retainer = isRetainerModel(form.billingModel);
  const feeMissing = !(form.retainerFee > 0);
  const canSave = !saving && dirty && form.name.trim() !== '';
  const chips = form.projects.length > 0 ? form.projects : form.project ? [form.project] : [];

  const close = () => actions.setShowClients(false);
  const escape = useEscapeGuard(dirty, close, unsavedClientText);

  async function save() {
    if (retainer && feeMissing) {
      setMessage(feeRequiredText);
      return;
    }
    setMessage('');
    setSaving(true);
    try {
      await actions.saveClient(isNew ? { ...form, active: true } : form);
      setDirty(false);
    } catch (error) {
      setMessage(`${saveFailedPrefix}${String(error)}`);
    } finally {
      setSaving(false);
    }
  }

  /** Ctrl+S and Enter in a field: what "Save Client" does, while it is enabled. */
  const saveIfAllowed = () => {
    if (canSave) void save();
  };

  async function remove() {
    setMessage('');
    if (!confirmDelete) {
      setConfirmDelete(true);
      return;
    }
    setSaving(true);
    try {
      await actions.deleteClient(form.id);
    } catch (error) {
      setMessage(`${deleteFailedPrefix}${String(error)}`);
    } finally {
      setSaving(false);
    }
  }

  const addTypedProject = () => {
    if (newProject.trim() === '') return;
    edit((f) => addProject(f, newProject));
    setNewProject('');
  };

  const textField = (key: TextKey, label: string, placeholder: string) => (
    <FormField id={`client-${key}`} label={label} tone="light">
      <input
        id={`client-${key}`}
        type="text"
        className={fieldInput}
        placeholder={placeholder}
        value={form[key]}
        onChange={(e) => setText(key, e.target.value)}
      />
    </FormField>
  );

  const numberField = (key: NumberKey, label: string, limits: { min: number; max?: number; step?: number }) => (
    <FormField id={`client-${key}`} label={label} tone="light">
      <NumberInput
        id={`client-${key}`}
        className={fieldInput}
        min={limits.min}
        max={limits.max}
        step={limits.step}
        value={form[key]}
        read={(input) => readNumberField(input.value, input.validity.badInput, form[key])}
        onValue={(value) => setNumber(key, value)}
        keepBlank
      />
    </FormField>
  );

  return (
    <ModalFrame title={clientEditorTitle} onClose={escape.onEscape} onSave={saveIfAllowed}>
      <div className="flex gap-5">
        <nav className="w-[180px] shrink-0 border-r border-gray-200 pr-3">
          <button
            type="button"
            className="mb-2 w-full rounded-md px-2 py-1.5 text-left text-sm font-medium text-slate-800 hover:bg-gray-100"
            onClick={() => actions.setEditingClient(null)}
          >
            + New client
          </button>
          <ul className="max-h-[420px] space-y-1 overflow-y-auto">
            {clients.map((c) => {
              const current = c.id === form.id;
              // What the client's model bills by: an hourly client's included hours count for nothing.
              const second =
                c.billingModel === 'hourly'
                  ? `${formatRate(c.hourlyRate, money.code, money.symbol)}/h`
                  : `${formatMoney(c.retainerFee, money.code, money.symbol)} / month`;
              return (
                <li key={c.id}>
                  <button
                    type="button"
                    aria-current={current ? 'true' : undefined}
                    className={`w-full rounded-md px-2 py-1.5 text-left focus-visible:-outline-offset-2 ${
                      current ? 'bg-slate-900 text-white focus-visible:outline-white' : 'text-gray-700 hover:bg-gray-100'
                    }`}
                    onClick={() => actions.setEditingClient(c)}
                  >
                    <span className="block truncate text-sm font-medium" title={c.name}>
                      {c.name}
                    </span>
                    <span className={`block text-xs ${current ? 'text-white/70' : 'text-gray-500'}`}>{second}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        </nav>

        <div
          className="min-w-0 flex-1 space-y-4"
          onFocus={(e) => keepClearOfFooter(e, footer.current)}
          onKeyDown={(e) => {
            if (isSubmitKey(e)) {
              e.preventDefault();
              saveIfAllowed();
            }
          }}
        >
          {dirty && (
            <div className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
              {dirtyNotice}
            </div>
          )}
          {message !== '' && (
            <div role="alert" className="rounded-md border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
              {message}
            </div>
          )}

          {textField('name', 'Client name', 'Acme Ltd')}

          <div>
            <label htmlFor="client-new-project" className={fieldLabelClass('light')}>
              Projects
            </label>
            <div className="flex gap-2">
              <input
                ref={projectField}
                id="client-new-project"
                type="text"
                className={fieldInput}
                placeholder="Add a project name"
                value={newProject}
                onChange={(e) => setNewProject(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key !== 'Enter') return;
                  e.preventDefault();
                  addTypedProject();
                }}
              />
              <button
                type="button"
                className="rounded-md border border-gray-200 bg-slate-100 px-3 text-sm hover:bg-slate-200"
                onClick={addTypedProject}
              >
                Add
              </button>
            </div>
            <ul ref={chipList} className="mt-2 flex flex-wrap gap-1.5" aria-label="Projects of the client">
              {chips.map((name, i) => (
                <li
                  key={`${i}-${name}`}
                  data-testid="project-chip"
                  className="flex items-center gap-1 rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700"
                >
                  <button
                    type="button"
                    title="Remove project"
                    aria-label={`Remove project ${name}`}
                    data-chip-remove
                    className="hover:text-red-600"
                    onClick={(e) => {
                      if (document.activeElement === e.currentTarget) removedChip.current = i;
                      edit((f) => removeProject(f, name));
                    }}
                  >
                    ×
                  </button>
                  <button
                    type="button"
                    title="Make default project"
                    className="font-medium"
                    onClick={() => edit((f) => makeDefaultProject(f, name))}
                  >
                    {name}
                  </button>
                </li>
              ))}
            </ul>
            <p className="mt-1 text-sm text-gray-500">{projectsHint}</p>
          </div>

          <div className="space-y-4">
            {textField('billingContact', 'Billing contact / legal name', 'Acme Ltd Accounts Payable')}
            <FormField id="client-billingAddress" label="Billing address" tone="light">
              <textarea
                id="client-billingAddress"
                className={`${fieldInput} min-h-[68px] resize-y`}
                placeholder="Client billing address"
                value={form.billingAddress}
                onChange={(e) => setText('billingAddress', e.target.value)}
              />
            </FormField>
            {textField('purchaseOrder', 'PO / reference', 'Optional purchase order or billing reference')}
            {textField('invoiceTo', 'Invoice To', 'billing@acme.example')}
            {textField('invoiceCc', 'Invoice Cc', 'finance@acme.example')}
            {textField('invoiceBcc', 'Invoice Bcc', 'me@myconsulting.example')}
          </div>

          <div className="grid grid-cols-2 gap-4">
            <FormField id="client-billingModel" label="Billing model" tone="light">
              <select
                id="client-billingModel"
                className={fieldInput}
                value={form.billingModel}
                onChange={(e) => {
                  const model = e.target.value;
                  edit((f) => ({ ...f, billingModel: model }));
                }}
              >
                {billingModels.map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </select>
            </FormField>
            {numberField('hourlyRate', retainer ? 'Hourly / overage rate' : 'Hourly rate', { min: 0 })}
            {retainer && numberField('retainerFee', 'Monthly retainer fee', { min: 0, step: 0.01 })}
            {retainer && numberField('retainerHours', 'Included retainer hours', { min: 0, step: 0.25 })}
            {numberField('rolloverHours', 'Rollover hours', { min: 0, step: 0.25 })}
            {numberField('warningPercent', 'Warning at % used', { min: 1, max: 100 })}
          </div>

          {retainer && (
            <div
              data-testid="retainer-note"
              className={`rounded-md border px-3 py-2 text-xs ${
                feeMissing ? 'border-amber-200 bg-amber-50 text-amber-800' : 'border-slate-200 bg-slate-50 text-slate-600'
              }`}
            >
              <p>{retainerNote}</p>
              {feeMissing && <p className="font-semibold">{retainerFeeMissing}</p>}
            </div>
          )}

          {/* Opaque, and down to the dialog's edge over its bottom padding, so nothing scrolled
              under it shows through or below it. */}
          <div
            ref={footer}
            data-testid="client-footer"
            className="sticky -bottom-6 -mb-6 space-y-3 border-t border-gray-200 bg-white pb-9 pt-3"
          >
            <div className="flex items-center gap-3 rounded-md border border-slate-200 bg-slate-50 px-3 py-2">
              <label className="flex items-center gap-2 text-sm text-gray-700">
                <input
                  type="checkbox"
                  className="h-4 w-4 accent-slate-900"
                  checked={isNew ? true : form.active}
                  disabled={isNew}
                  onChange={(e) => {
                    const on = e.target.checked;
                    edit((f) => ({ ...f, active: on }));
                  }}
                />
                Active client
              </label>
              {isNew && <span className="text-xs text-gray-500">New clients start active</span>}
            </div>
            {confirmDelete && (
              <div className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800">
                {deleteNotice}
              </div>
            )}
            <div className="flex items-center justify-between gap-3">
              <button
                type="button"
                className="text-sm font-medium text-red-600 hover:text-red-700 disabled:opacity-40"
                disabled={isNew || saving}
                onClick={() => void remove()}
              >
                {confirmDelete ? 'Confirm delete' : 'Delete'}
              </button>
              <div className="flex items-center gap-3">
                <button type="button" className="text-sm text-gray-600 hover:text-gray-900" onClick={close}>
                  Close
                </button>
                <button
                  type="button"
                  className="flex min-w-[112px] items-center justify-center gap-2 rounded-md bg-slate-900 px-4 py-2 text-sm font-medium text-white hover:bg-slate-800 disabled:opacity-40"
                  disabled={!canSave}
                  onClick={() => void save()}
                >
                  {saving && <Spinner />}
                  {saving ? 'Saving' : 'Save Client'}
                </button>
              </div>
            </div>
          </div>
        </div>
      </div>
      {escape.question}
    </ModalFrame>
  );
}
