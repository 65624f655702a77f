// The question asked before a step that would lose the week's unsaved rows, or before the week is
// cleared: cancel, go on without saving, or save first. It keeps nothing of its own.

import { useActions, useAppState } from '../../state/react';
import { QuestionFrame } from './QuestionFrame';

export const clearWarningText = 'This will permanently clear all hours for the current week.';
export const unsavedWarningText = 'Unsaved grid changes are only in this app window until saved.';

export function DiscardChangesDialog() {
  const pending = useAppState((s) => s.pendingDiscardAction);
  const actions = useActions();
  if (!pending) return null;
  return (
    <QuestionFrame title={pending.title} message={pending.message} onClose={actions.cancelDiscardAction}>
      <div className="mt-4 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-900">
        {pending.suppressSave ? clearWarningText : unsavedWarningText}
      </div>
      <div className="mt-5 flex flex-wrap justify-end gap-2">
        {/* Clearing the week cannot be taken back, so that question starts on "Cancel". */}
        <button
          type="button"
          data-dialog-main={pending.suppressSave ? '' : undefined}
          className="px-3 py-2 text-sm text-gray-600 hover:text-gray-900"
          onClick={actions.cancelDiscardAction}
        >
          Cancel
        </button>
        <button
          type="button"
          className="rounded-lg border border-gray-200 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50"
          onClick={() => void actions.confirmDiscardAction('discard')}
        >
          {pending.discardLabel || 'Discard'}
        </button>
        {!pending.suppressSave && (
          <button
            type="button"
            data-dialog-main
            className="rounded-lg bg-slate-900 px-3 py-2 text-sm font-semibold text-white hover:bg-slate-800"
            onClick={() => void actions.confirmDiscardAction('save')}
          >
            Save and {pending.confirmLabel}
          </button>
        )}
      </div>
    </QuestionFrame>
  );
}
