// Escape, "×" or the backdrop of a dialog whose form holds changes not yet saved: it asks first,
// "Keep editing" (also Escape again, or the question's backdrop) or "Discard changes", which closes
// the dialog. With nothing to lose, the dialog closes at once. The dialog's own "Close" or
// "Cancel" button closes it without the question.

import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { QuestionFrame } from './QuestionFrame';

export const discardEditsTitle = 'Discard unsaved changes?';
export const keepEditingLabel = 'Keep editing';
export const discardEditsLabel = 'Discard changes';

export interface EscapeGuard {
  /** What Escape, "×" and the backdrop do in the dialog. */
  onEscape: () => void;
  /** The question while it is asked, for the dialog to render anywhere: it is drawn at the end of
   *  the document, above the dialog. */
  question: ReactNode;
}

/** `topmost`: the dialog is the setup assistant, above every other one. */
export function useEscapeGuard(unsaved: boolean, close: () => void, message: string, topmost = false): EscapeGuard {
  const [asking, setAsking] = useState(false);
  const keepEditing = () => setAsking(false);
  const question = (
    <QuestionFrame title={discardEditsTitle} message={message} onClose={keepEditing} topmost={topmost}>
      <div className="mt-5 flex flex-wrap justify-end gap-2">
        <button
          type="button"
          className="rounded-lg border border-gray-200 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50"
          onClick={close}
        >
          {discardEditsLabel}
        </button>
        <button
          type="button"
          data-dialog-main
          className="rounded-lg bg-slate-900 px-3 py-2 text-sm font-semibold text-white hover:bg-slate-800"
          onClick={keepEditing}
        >
          {keepEditingLabel}
        </button>
      </div>
    </QuestionFrame>
  );
  return {
    onEscape: () => (unsaved ? setAsking(true) : close()),
    question: asking ? createPortal(question, document.body) : null,
  };
}
