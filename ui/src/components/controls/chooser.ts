// The system's file or folder chooser, asked for a field of a dialog. The chooser is a window of
// its own; whatever it answers (a path, nothing, a failure), the focus comes back to the field
// that holds the answer, ready for the next key, never to the dialog's first stop or nowhere.

import { openDialog, type OpenDialogOptions } from '../../ipc/shell';

export async function chooseFor(field: HTMLElement | null, options: OpenDialogOptions): Promise<string | null> {
  try {
    return await openDialog(options);
  } finally {
    field?.focus();
  }
}
