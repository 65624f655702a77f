// The data backup of the settings dialog: its busy marks, the backup chosen for restoring and what
// its restore said, kept by the dialog so that they outlast a change of tab. A restore ends its
// question whether it goes through or is refused, and its words stay beside the backup.

import { useState } from 'react';
import { openDialog, type DialogFilter } from '../../ipc/shell';
import { errorText } from '../../ipc/transport';
import { useActions } from '../../state/react';

const backupFilter: DialogFilter = { name: 'Tallyvane backups', extensions: ['json'] };

/** How the last restore ended: done, with where the replaced ledger is kept, or refused, with why. */
export interface RestoreOutcome {
  restored: boolean;
  /** The backup the restore was asked for. */
  path: string;
  text: string;
}

export interface DataBackup {
  exporting: boolean;
  restoring: boolean;
  /** The backup chosen for restoring and waiting for confirmation; empty when none. */
  restorePath: string;
  setRestorePath: (path: string) => void;
  /** How the last restore ended; null before one, and once another backup has been chosen. */
  outcome: RestoreOutcome | null;
  exportBackup: () => Promise<void>;
  chooseBackup: () => Promise<void>;
  restore: () => Promise<void>;
}

/** `setError` is the dialog's error text, which the backup's failures fill. */
export function useDataBackup(setError: (text: string) => void): DataBackup {
  const actions = useActions();
  const [exporting, setExporting] = useState(false);
  const [restoring, setRestoring] = useState(false);
  const [restorePath, setRestorePath] = useState('');
  const [outcome, setOutcome] = useState<RestoreOutcome | null>(null);

  async function exportBackup() {
    setExporting(true);
    setError('');
    try {
      const folder = await openDialog({ directory: true });
      if (folder !== null) await actions.exportDataBackup(folder);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setExporting(false);
    }
  }

  async function chooseBackup() {
    setError('');
    try {
      const path = await openDialog({ directory: false, filters: [backupFilter] });
      if (path !== null) {
        setRestorePath(path);
        setOutcome(null);
      }
    } catch (e) {
      setError(errorText(e));
    }
  }

  async function restore() {
    const path = restorePath;
    setRestoring(true);
    setError('');
    setOutcome(null);
    try {
      const done = await actions.restoreDataBackup(path);
      setOutcome({ restored: true, path, text: done });
    } catch (e) {
      // A refused file is the answer to the question, as a restore that went through is: asking
      // again would only try the same file.
      setOutcome({ restored: false, path, text: errorText(e) });
    } finally {
      setRestorePath('');
      setRestoring(false);
    }
  }

  return { exporting, restoring, restorePath, setRestorePath, outcome, exportBackup, chooseBackup, restore };
}
