// The report of a written invoice file: where it was saved, with the ways to show it in its
// folder or open it. Both leave the dialog open; Dismiss, Escape and the backdrop close it.

import { folderOfPath } from '../../lib/exports';
import { useActions, useAppState } from '../../state/react';
import { QuestionFrame } from './QuestionFrame';

export function ExportDoneDialog() {
  const done = useAppState((s) => s.completedExport);
  const actions = useActions();
  if (!done) return null;
  return (
    <QuestionFrame title={done.title} message={done.message} onClose={actions.dismissCompletedExport}>
      {done.warning && (
        <div className="mt-3 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">{done.warning}</div>
      )}
      <div data-testid="export-saved-in" className="mt-4 rounded-lg border border-slate-200 bg-slate-50 px-3 py-2">
        <div className="text-[11px] font-semibold uppercase tracking-wider text-slate-500">Saved in</div>
        <div className="mt-1 break-words text-sm font-medium text-slate-900">{folderOfPath(done.path)}</div>
        <div className="mt-1 break-all text-xs text-slate-500">{done.path}</div>
      </div>
      <div className="mt-5 flex flex-wrap justify-end gap-3">
        <button type="button" className="px-3 py-2 text-sm text-gray-600 hover:text-gray-900" onClick={actions.dismissCompletedExport}>
          Dismiss
        </button>
        <button
          type="button"
          className="rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm text-slate-700 hover:bg-slate-50"
          onClick={() => void actions.revealCompletedExport()}
        >
          Show in folder
        </button>
        <button
          type="button"
          data-dialog-main
          className="rounded-lg bg-slate-900 px-4 py-2 text-sm font-semibold text-white hover:bg-slate-800"
          onClick={() => void actions.openCompletedExport()}
        >
          Open file
        </button>
      </div>
    </QuestionFrame>
  );
}
