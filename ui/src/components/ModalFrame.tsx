// The frame every dialog is drawn in: a blurred backdrop over the whole window, a white panel
// with a title bar and a "×" button. A click on the backdrop or on "×" closes the dialog without
// a question. The panel's width, height and padding differ per dialog (`size`).

import { useId, useRef, type ReactNode } from 'react';
import { useDialogFocus } from './dialogFocus';

export type ModalSize = 'wide' | 'narrow';

/** Panel classes: "wide" is the client editor's, "narrow" the settings dialog's. */
const panelClasses: Record<ModalSize, string> = {
  wide: 'h-full w-full max-w-3xl max-h-[calc(100vh-1.5rem)] overflow-y-auto p-6 sm:h-auto',
  // 520 px rather than 512: the settings dialog's date format choice shows its longest label.
  narrow: 'mx-4 w-full max-w-[520px] max-h-[88vh] overflow-y-auto p-6',
};

const layerClasses: Record<ModalSize, string> = {
  wide: 'items-stretch p-3 sm:items-center',
  narrow: 'items-center',
};

export interface ModalFrameProps {
  title: string;
  onClose: () => void;
  children: ReactNode;
  size?: ModalSize;
  /** The shown step or tab: a change puts the focus on the new content's first field. */
  focusKey?: unknown;
}

export function ModalFrame({ title, onClose, children, size = 'wide', focusKey }: ModalFrameProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  useDialogFocus(panel, focusKey);
  return (
    <div
      data-testid="modal-backdrop"
      className={`fixed inset-0 z-40 flex justify-center bg-black/40 backdrop-blur-sm ${layerClasses[size]}`}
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
        className={`relative rounded-xl bg-white shadow-lg outline-none ${panelClasses[size]}`}
      >
        <div className="mb-5 flex items-center justify-between gap-4">
          <h2 id={titleId} className="text-base font-semibold text-gray-800">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Close dialog"
            className="text-lg leading-none text-gray-400 hover:text-gray-600"
            onClick={onClose}
          >
            ×
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
