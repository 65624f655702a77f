// The data backup of the settings dialog: its busy marks, the backup chosen for restoring and
// whether it was restored, kept by the dialog so that they outlast a change of tab.

import { useState } from 'react';
import { openDialog, type DialogFilter } from '../../ipc/shell';
import { useActions } from '../../state/react';

const backupFilter: DialogFilter = { name: 'Tallyvane backups', extensions: ['json'] };

export interface DataBackup {
  exporting: boolean;
  restoring: boolean;
  /** The backup chosen for restoring and waiting for confirmation; empty when none. */
  restorePath: string;
  setRestorePath: (path: string) => void;
  /** What the last restore said of itself (where the replaced ledger is kept); empty when none
   * succeeded or a backup has been chosen since. */
  restored: string;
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
  const [restored, setRestored] = useState('');

  async function exportBackup() {
    setExporting(true);
    setError('');
    try {
      const folder = await openDialog({ directory: true });
      if (folder !== null) await actions.exportDataBackup(folder);
    } catch (e) {
      setError(String(e));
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
        setRestored('');
      }
    } catch (e) {
      setError(String(e));
    }
  }

  async function restore() {
    setRestoring(true);
    setError('');
    try {
      const done = await actions.restoreDataBackup(restorePath);
      setRestorePath('');
      setRestored(done);
    } catch (e) {
      setError(String(e));
    } finally {
      setRestoring(false);
    }
  }

  return { exporting, restoring, restorePath, setRestorePath, restored, exportBackup, chooseBackup, restore };
}
