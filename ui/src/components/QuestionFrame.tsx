// The frame of the small question dialogs (unsaved changes, export destination, export done):
// the same blurred backdrop as every dialog, a narrower padded panel, and no title bar: the title
// and the message stand at the top of the panel, with 12 px kept free around it. A click on the
// backdrop answers `onClose`.

import { useId, useRef, type ReactNode } from 'react';
import { useDialogFocus } from './dialogFocus';

export interface QuestionFrameProps {
  title: string;
  message: string;
  onClose: () => void;
  children: ReactNode;
}

export function QuestionFrame({ title, message, onClose, children }: QuestionFrameProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  useDialogFocus(panel);
  return (
    <div
      data-testid="modal-backdrop"
      className="fixed inset-0 z-40 flex items-center justify-center bg-black/40 p-3 backdrop-blur-sm"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className="w-full max-w-md rounded-xl bg-white p-5 shadow-lg outline-none"
      >
        <h2 id={titleId} className="text-base font-semibold text-gray-900">
          {title}
        </h2>
        <p className="mt-2 text-sm text-gray-600">{message}</p>
        {children}
      </div>
    </div>
  );
}
