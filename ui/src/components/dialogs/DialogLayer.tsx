// The layer every dialog is drawn on: a blurred backdrop over the whole window and a white panel
// on it, which keeps the keyboard focus (`useDialogFocus`). A click on the backdrop itself closes
// the dialog; clicks inside the panel never do. Escape closes the topmost dialog, or asks first
// where it would lose a change (`onEscape`). `ModalFrame` and `QuestionFrame` dress it with a
// title; the help dialog and the setup assistant give it their own title bar (`DialogTitleBar`).

import { useRef, type ReactNode } from 'react';
import { useDialogFocus, useEscapeKey, useSaveKey } from './dialogFocus';

export interface DialogLayerProps {
  /** The id of the element that names the dialog (its title). */
  titleId: string;
  onClose: () => void;
  /** What Escape does while this dialog is the topmost one; `onClose` when not given. */
  onEscape?: () => void;
  /** The panel's size, padding and inner layout. */
  panelClass: string;
  /** Where the panel lies on the layer (`items-*`) and the space kept free at the window's edges. */
  layerClass: string;
  /** The setup assistant's layer: above every other dialog, on a darker backdrop. */
  topmost?: boolean;
  /** The shown step or tab: a change puts the focus on the new content's first field. */
  focusKey?: unknown;
  /** Where the focus goes on closing when nothing had it at the opening. */
  returnFocus?: () => void;
  /** What Ctrl+S (Cmd+S) does while this dialog is the topmost one: the form's save; without it, nothing. */
  onSave?: () => void;
  testId?: string;
  children: ReactNode;
}

export function DialogLayer({
  titleId,
  onClose,
  onEscape,
  panelClass,
  layerClass,
  topmost = false,
  focusKey = null,
  returnFocus,
  onSave,
  testId = 'modal-backdrop',
  children,
}: DialogLayerProps) {
  const panel = useRef<HTMLDivElement>(null);
  useDialogFocus(panel, focusKey, returnFocus);
  useEscapeKey(panel, onEscape ?? onClose);
  useSaveKey(panel, onSave);
  const shade = topmost ? 'z-50 bg-black/45' : 'z-40 bg-black/40';
  return (
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions -- A click beside the panel is the pointer's way to close; Escape and the dialog's own buttons are the keyboard's.
    <div
      data-testid={testId}
      className={`fixed inset-0 flex justify-center backdrop-blur-sm ${shade} ${layerClass}`}
      onClick={(event) => {
        // Only a click on the backdrop itself: clicks inside the panel bubble up here too.
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`rounded-xl bg-white shadow-lg outline-none ${panelClass}`}
      >
        {children}
      </div>
    </div>
  );
}

export interface DialogTitleBarProps {
  titleId: string;
  title: string;
  onClose: () => void;
  /** The accessible name of "×". */
  closeLabel: string;
  /** The size of "×". */
  closeSize: 'text-lg' | 'text-xl' | 'text-2xl';
  /** The bar's spacing and rule. */
  className: string;
  /** Buttons that stand before "×". */
  extra?: ReactNode;
}

/** The title on the left, "×" on the right; "×" closes the dialog as the backdrop does. */
export function DialogTitleBar({ titleId, title, onClose, closeLabel, closeSize, className, extra }: DialogTitleBarProps) {
  const close = (
    <button
      type="button"
      aria-label={closeLabel}
      className={`${closeSize} leading-none text-gray-400 hover:text-gray-600`}
      onClick={onClose}
    >
      ×
    </button>
  );
  return (
    <div className={`flex items-center justify-between gap-4 ${className}`}>
      <h2 id={titleId} className="text-base font-semibold text-gray-800">
        {title}
      </h2>
      {extra ? (
        <div className="flex items-center gap-2">
          {extra}
          {close}
        </div>
      ) : (
        close
      )}
    </div>
  );
}
