// The frame of the small question dialogs (unsaved changes, export destination, export done):
// the dialog layer with a narrower padded panel and no title bar: the title and the message stand
// at the top of the panel, with 12 px kept free around it. A click on the backdrop and Escape
// answer `onClose`.

import { useId, type ReactNode } from 'react';
import { DialogLayer } from './DialogLayer';

export interface QuestionFrameProps {
  title: string;
  message: string;
  onClose: () => void;
  /** Above every other dialog, the setup assistant included: a question asked from it. */
  topmost?: boolean;
  children: ReactNode;
}

export function QuestionFrame({ title, message, onClose, topmost, children }: QuestionFrameProps) {
  const titleId = useId();
  return (
    <DialogLayer
      titleId={titleId}
      onClose={onClose}
      topmost={topmost}
      layerClass="items-center p-3"
      panelClass="w-full max-w-md p-5"
    >
      <h2 id={titleId} className="text-base font-semibold text-gray-900">
        {title}
      </h2>
      <p className="mt-2 text-sm text-gray-600">{message}</p>
      {children}
    </DialogLayer>
  );
}
