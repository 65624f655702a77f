// The client editor's footer, in view at the bottom of the dialog: "Active client", the delete
// notice with its safe choice, and Delete (then "Confirm delete"), Close and "Save Client".

import type { RefObject } from 'react';
import { Spinner } from '../controls/Spinner';

export const deleteNotice =
  'Deleting is permanent. Use Active client to stop it from appearing in Work and Billing without losing history.';
export const keepClientText = 'Keep client';

export interface ClientFooterProps {
  footerRef: RefObject<HTMLDivElement>;
  /** The delete button and the notice's "Keep client", which the editor moves the focus between. */
  deleteRef: RefObject<HTMLButtonElement>;
  keepRef: RefObject<HTMLButtonElement>;
  isNew: boolean;
  active: boolean;
  setActive: (on: boolean) => void;
  confirmDelete: boolean;
  saving: boolean;
  canSave: boolean;
  remove: () => void;
  keep: () => void;
  close: () => void;
  save: () => void;
}

export function ClientFooter(props: ClientFooterProps) {
  const { footerRef, deleteRef, keepRef, isNew, active, setActive, confirmDelete, saving, canSave, remove, keep, close, save } = props;
  // Opaque, and down to the dialog's edge over its bottom padding, so nothing scrolled under it
  // shows through or below it.
  return (
    <div
      ref={footerRef}
      data-testid="client-footer"
      className="sticky -bottom-6 -mb-6 space-y-3 border-t border-gray-200 bg-white pb-9 pt-3"
    >
      <div className="flex items-center gap-3 rounded-md border border-slate-200 bg-slate-50 px-3 py-2">
        <label className="flex items-center gap-2 text-sm text-gray-700">
          <input
            type="checkbox"
            className="h-4 w-4 accent-slate-900"
            checked={isNew ? true : active}
            disabled={isNew}
            onChange={(e) => setActive(e.target.checked)}
          />
          Active client
        </label>
        {isNew && <span className="text-xs text-gray-500">New clients start active</span>}
      </div>
      {/* The question takes the focus on its safe choice: "Confirm delete" stands where "Delete"
          stood, so a second Enter there would delete. */}
      {confirmDelete && (
        <div className="flex items-center gap-3 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800">
          <p className="flex-1">{deleteNotice}</p>
          <button
            ref={keepRef}
            type="button"
            className="shrink-0 rounded-md border border-amber-300 bg-white px-3 py-1 text-xs font-medium text-amber-900 hover:bg-amber-100 disabled:opacity-40"
            disabled={saving}
            onClick={keep}
          >
            {keepClientText}
          </button>
        </div>
      )}
      <div className="flex items-center justify-between gap-3">
        <button
          ref={deleteRef}
          type="button"
          className="text-sm font-medium text-red-600 hover:text-red-700 disabled:opacity-40"
          disabled={isNew || saving}
          onClick={remove}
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
            onClick={save}
          >
            {saving && <Spinner />}
            {saving ? 'Saving' : 'Save Client'}
          </button>
        </div>
      </div>
    </div>
  );
}
