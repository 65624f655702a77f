// The frame of the client editor, the settings dialog and the version history: the dialog layer
// with a title bar and a "×" button. A click on the backdrop or on "×" answers `onClose`, which
// asks first in a dialog whose form holds unsaved changes. The panel's width, height and padding differ per dialog (`size`).

import { useId, type ReactNode } from 'react';
import { DialogLayer, DialogTitleBar } from './DialogLayer';

export type ModalSize = 'wide' | 'narrow';

/** Panel classes: "wide" is the client editor's, "narrow" the settings dialog's. */
const panelClasses: Record<ModalSize, string> = {
  wide: 'relative h-full w-full max-w-3xl max-h-[calc(100vh-1.5rem)] overflow-y-auto p-6 sm:h-auto',
  // 520 px rather than 512: the settings dialog's date format choice shows its longest label.
  narrow: 'relative mx-4 w-full max-w-[520px] max-h-[88vh] overflow-y-auto p-6',
};

const layerClasses: Record<ModalSize, string> = {
  wide: 'items-stretch p-3 sm:items-center',
  narrow: 'items-center',
};

export interface ModalFrameProps {
  title: string;
  /** What "×", the backdrop and Escape do. */
  onClose: () => void;
  children: ReactNode;
  size?: ModalSize;
  /** The shown step or tab: a change puts the focus on the new content's first field. */
  focusKey?: unknown;
  /** What Ctrl+S does in the dialog: the form's save. */
  onSave?: () => void;
}

export function ModalFrame({ title, onClose, children, size = 'wide', focusKey, onSave }: ModalFrameProps) {
  const titleId = useId();
  return (
    <DialogLayer
      titleId={titleId}
      onClose={onClose}
      layerClass={layerClasses[size]}
      panelClass={panelClasses[size]}
      focusKey={focusKey}
      onSave={onSave}
    >
      <DialogTitleBar
        titleId={titleId}
        title={title}
        onClose={onClose}
        closeLabel="Close dialog"
        closeSize="text-lg"
        className="mb-5"
      />
      {children}
    </DialogLayer>
  );
}
