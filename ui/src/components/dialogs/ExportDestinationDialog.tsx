// The question of where an export goes: asked when no export folder is set, and every time a
// locked invoice is written again. The folder lives in the pending request itself, so the dialog
// keeps nothing of its own; an empty folder means the default export folder. Enter in the folder
// field confirms, as the confirm button does.

import { useId, useRef } from 'react';
import { monthTitle } from '../../lib/dates';
import type { PendingExport } from '../../state/fields';
import { useActions, useAppState } from '../../state/react';
import { chooseFor } from '../controls/chooser';
import { fieldFocusClass } from '../controls/FormField';
import { QuestionFrame } from './QuestionFrame';

export const defaultFolderText = 'Default: Downloads/Documents';
export const destinationFieldLabel = 'Destination folder';
/** Which month a CSV export writes, named before the user picks its folder. */
export const csvMonthText = (month: string) => `The file lists the hours of ${month}.`;

const isPdfInvoice = (r: PendingExport) => r.type === 'invoice' && r.format === 'pdf';

export function destinationMessage(r: PendingExport): string {
  const kind = isPdfInvoice(r) ? 'PDF invoice' : 'HTML invoice';
  if (r.locked) {
    return `This invoice is already sent and locked. Re-exporting keeps the invoice number but may overwrite the existing ${kind} file in the destination folder.`;
  }
  if (r.type === 'invoice') {
    return `Choose where to create the ${kind}. You will get a confirmation with an Open button after export.`;
  }
  return 'Choose the folder for this export. This does not change the default export folder in Settings.';
}

export function confirmExportLabel(r: PendingExport): string {
  if (r.locked) return 'Re-export';
  if (isPdfInvoice(r)) return 'Create PDF';
  return r.type === 'invoice' ? 'Create HTML' : 'Create file';
}

export function ExportDestinationDialog() {
  const request = useAppState((s) => s.pendingExport);
  const dateFormat = useAppState((s) => s.config?.dateFormat ?? 'local');
  const actions = useActions();
  const fieldId = useId();
  const field = useRef<HTMLInputElement>(null);
  if (!request) return null;

  const browse = async () => {
    try {
      const chosen = await chooseFor(field.current, { directory: true });
      if (chosen !== null) actions.setPendingExportDestination(chosen);
    } catch {
      // A picker that fails leaves the folder as it was, like a cancelled one.
    }
  };

  const shown = request.destination.trim();
  return (
    <QuestionFrame title={request.title} message={destinationMessage(request)} onClose={actions.cancelPendingExport}>
      {request.type === 'csv' && request.month && (
        <p className="mt-2 text-sm font-medium text-slate-900" data-testid="export-month">
          {csvMonthText(monthTitle(request.month, dateFormat))}
        </p>
      )}
      <label
        htmlFor={fieldId}
        className="mt-4 block text-[11px] font-semibold uppercase tracking-wider text-slate-500"
      >
        {destinationFieldLabel}
      </label>
      <div className="mt-1 flex gap-2">
        <input
          ref={field}
          id={fieldId}
          type="text"
          value={request.destination}
          placeholder={defaultFolderText}
          spellCheck={false}
          className={`w-full min-w-0 rounded-lg border border-gray-200 px-3 py-2 text-sm ${fieldFocusClass}`}
          onChange={(event) => actions.setPendingExportDestination(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter' || event.altKey || event.ctrlKey || event.metaKey) return;
            event.preventDefault();
            void actions.confirmPendingExport();
          }}
        />
        <button
          type="button"
          className="whitespace-nowrap rounded-lg border border-gray-200 bg-slate-100 px-3 py-2 text-sm text-slate-700 hover:bg-slate-200 active:bg-slate-300"
          onClick={() => void browse()}
        >
          Browse
        </button>
      </div>
      <div
        data-testid="export-destination-shown"
        className="mt-2 break-words rounded-lg border border-slate-200 bg-slate-50 px-3 py-2 text-sm font-medium text-slate-900"
      >
        {shown === '' ? defaultFolderText : shown}
      </div>
      <div className="mt-5 flex justify-end gap-3">
        <button type="button" className="px-3 py-2 text-sm text-gray-600 hover:text-gray-900" onClick={actions.cancelPendingExport}>
          Cancel
        </button>
        <button
          type="button"
          className="rounded-lg bg-slate-900 px-4 py-2 text-sm font-semibold text-white hover:bg-slate-800 active:bg-slate-950"
          onClick={() => void actions.confirmPendingExport()}
        >
          {confirmExportLabel(request)}
        </button>
      </div>
    </QuestionFrame>
  );
}
