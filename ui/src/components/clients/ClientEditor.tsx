// "Clients & Retainers": the list of clients on the left, the form of one client on the right.
// The form is the dialog's own copy; it reaches the core only through "Save Client". The footer
// stays in view at the bottom; a field that takes the focus is scrolled clear of it.

import { useEffect, useRef, useState, type FocusEvent } from 'react';
import { errorText } from '../../ipc/transport';
import { clientForm, isRetainerModel } from '../../lib/clientForm';
import type { Client } from '../../lib/types';
import { useActions, useAppState } from '../../state/react';
import { focusIsLost } from '../controls/focusBack';
import { fieldInputClass as fieldInput, FormField } from '../controls/FormField';
import { useNumberRefusals } from '../controls/numberRefusals';
import { isSubmitKey } from '../controls/submitKey';
import { useEscapeGuard } from '../dialogs/EscapeGuard';
import { ModalFrame } from '../dialogs/ModalFrame';
import { BillingFields, shownNumberKeys } from './BillingFields';
import { TextField, type NumberKey, type TextKey } from './ClientFields';
import { ClientFooter } from './ClientFooter';
import { ClientList } from './ClientList';
import { ProjectsField } from './ProjectsField';

export const clientEditorTitle = 'Clients & Retainers';
export const feeRequiredText = 'Monthly retainer fee is required for retainer billing models.';
export const saveFailedPrefix = 'Save failed: ';
export const deleteFailedPrefix = 'Delete failed: ';
export const dirtyNotice = 'Unsaved changes. Click Save Client to persist them.';
export const unsavedClientText = 'The changes to this client have not been saved.';

/** Scrolls the dialog so that a field taking the focus is not left under its sticky footer. */
function keepClearOfFooter(event: FocusEvent, footer: HTMLElement | null): void {
  const field = event.target;
  if (!footer || footer.contains(field)) return;
  const hidden = field.getBoundingClientRect().bottom - footer.getBoundingClientRect().top;
  if (hidden > 0) footer.closest('[role="dialog"]')?.scrollBy({ top: hidden + 8 });
}

export function ClientEditor() {
  const actions = useActions();
  const editingClient = useAppState((s) => s.editingClient);

  const [form, setForm] = useState<Client>(() => clientForm(editingClient));
  const [saving, setSaving] = useState(false);
  const [newProject, setNewProject] = useState('');
  const [dirty, setDirty] = useState(false);
  // Counts the form's edits: a save leaves the form unsaved when it was edited while the save ran.
  const edits = useRef(0);
  const markEdited = () => {
    edits.current += 1;
    setDirty(true);
  };
  const [message, setMessage] = useState('');
  const [confirmDelete, setConfirmDelete] = useState(false);
  const refusals = useNumberRefusals<NumberKey>(markEdited);

  const [loaded, setLoaded] = useState(editingClient);
  const footer = useRef<HTMLDivElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  const deleteButton = useRef<HTMLButtonElement>(null);
  const keepButton = useRef<HTMLButtonElement>(null);
  // Bumped where the name is typed next: a new client's form, chosen or left by a delete.
  const [nameTurn, setNameTurn] = useState(0);
  useEffect(() => {
    if (nameTurn > 0) nameField.current?.focus();
  }, [nameTurn]);
  // Bumped when the delete's question is asked and when a delete is refused: the focus goes to
  // its safe choice, from "Confirm delete" or from nowhere (its buttons were disabled while the
  // delete ran), so that the next Enter deletes nothing.
  const [askTurn, setAskTurn] = useState(0);
  useEffect(() => {
    if (askTurn > 0 && (focusIsLost() || document.activeElement === deleteButton.current)) keepButton.current?.focus();
  }, [askTurn]);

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
    refusals.clear();
  }

  const edit = (change: (f: Client) => Client) => {
    setForm(change);
    markEdited();
  };
  const setText = (key: TextKey, value: string) => edit((f) => ({ ...f, [key]: value }));
  const setNumber = (key: NumberKey, value: number) => edit((f) => ({ ...f, [key]: value }));

  const isNew = form.id === '';
  const canSave = !saving && dirty && form.name.trim() !== '';

  const close = () => actions.setShowClients(false);
  const escape = useEscapeGuard(dirty, close, unsavedClientText);

  async function save() {
    // A number typed that the form did not take is never saved as the value it replaced.
    const refused = refusals.refuse(shownNumberKeys(form.billingModel));
    if (refused !== null) {
      setMessage(refused);
      return;
    }
    if (isRetainerModel(form.billingModel) && !(form.retainerFee > 0)) {
      setMessage(feeRequiredText);
      return;
    }
    setMessage('');
    setSaving(true);
    const sentAfter = edits.current;
    try {
      await actions.saveClient(isNew ? { ...form, active: true } : form);
      // The save answers after the burn and the invoices are read again: what was typed
      // meanwhile is not what was saved.
      if (edits.current === sentAfter) setDirty(false);
    } catch (error) {
      setMessage(saveFailedPrefix + errorText(error));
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
      setAskTurn((n) => n + 1);
      return;
    }
    setSaving(true);
    try {
      await actions.deleteClient(form.id);
      setNameTurn((n) => n + 1);
    } catch (error) {
      setMessage(deleteFailedPrefix + errorText(error));
      setAskTurn((n) => n + 1);
    } finally {
      setSaving(false);
    }
  }

  const newClient = () => {
    actions.setEditingClient(null);
    setNameTurn((n) => n + 1);
  };

  const keepClient = () => {
    setConfirmDelete(false);
    deleteButton.current?.focus();
  };

  const text = { form, setText };
  return (
    <ModalFrame title={clientEditorTitle} onClose={escape.onEscape} onSave={saveIfAllowed}>
      <div className="flex gap-5">
        <ClientList currentId={form.id} onNewClient={newClient} />

        {/* eslint-disable-next-line jsx-a11y/no-static-element-interactions -- Enter comes up from the form's fields; the area itself takes no focus. */}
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

          <TextField {...text} inputRef={nameField} field="name" label="Client name" placeholder="Acme Ltd" />

          <ProjectsField form={form} edit={edit} newProject={newProject} setNewProject={setNewProject} />

          <div className="space-y-4">
            <TextField {...text} field="billingContact" label="Billing contact / legal name" placeholder="Acme Ltd Accounts Payable" />
            <FormField id="client-billingAddress" label="Billing address" tone="light">
              <textarea
                id="client-billingAddress"
                className={`${fieldInput} min-h-[68px] resize-y`}
                placeholder="Client billing address"
                value={form.billingAddress}
                onChange={(e) => setText('billingAddress', e.target.value)}
              />
            </FormField>
            <TextField {...text} field="purchaseOrder" label="PO / reference" placeholder="Optional purchase order or billing reference" />
            <TextField {...text} field="invoiceTo" label="Invoice To" placeholder="billing@acme.example" />
            <TextField {...text} field="invoiceCc" label="Invoice Cc" placeholder="finance@acme.example" />
            <TextField {...text} field="invoiceBcc" label="Invoice Bcc" placeholder="me@myconsulting.example" />
          </div>

          <BillingFields form={form} edit={edit} setNumber={setNumber} refusals={refusals} />

          <ClientFooter
            footerRef={footer}
            deleteRef={deleteButton}
            keepRef={keepButton}
            isNew={isNew}
            active={form.active}
            setActive={(on) => edit((f) => ({ ...f, active: on }))}
            confirmDelete={confirmDelete}
            saving={saving}
            canSave={canSave}
            remove={() => void remove()}
            keep={keepClient}
            close={close}
            save={() => void save()}
          />
        </div>
      </div>
      {escape.question}
    </ModalFrame>
  );
}
