// The update check and its banner.

import * as core from '../ipc/commands';
import type { AppContext } from './context';
import type { UpdateActions } from './actionTypes';
import { shellVersion } from './shared';
import { showFailure, showStatus } from './status';

export const noUpdateSourceText = 'No update source URL configured.';
export const checkingUpdatesText = 'Checking for updates...';
export const upToDateText = 'Tallyvane is up to date.';
export const updateAvailableText = (version: string) => `Version ${version} is available.`;
export const updateFailedPrefix = 'Update check failed: ';

export function updateActions(ctx: AppContext): UpdateActions {
  const { get, set } = ctx;
  return {
    /** Reports in the status line; never rejects. */
    async checkForUpdates(): Promise<void> {
      const config = get().config;
      if (!config || (config.updateSourceUrl ?? '').trim() === '') {
        showStatus(ctx, noUpdateSourceText, 'yellow');
        return;
      }
      const version = get().appVersion || (await shellVersion());
      showStatus(ctx, checkingUpdatesText, 'gray');
      try {
        const answer = await core.checkForUpdate(version);
        if (Array.isArray(answer) && typeof answer[0] === 'string' && answer[0] !== '') {
          const [newer, url] = answer;
          showStatus(ctx, updateAvailableText(newer), 'green', {
            updateBanner: newer,
            updateUrl: typeof url === 'string' && url !== '' ? url : null,
          });
        } else {
          showStatus(ctx, upToDateText, 'green', { updateBanner: null, updateUrl: null });
        }
      } catch (error) {
        showFailure(ctx, updateFailedPrefix, error);
      }
    },

    dismissUpdateBanner(): void {
      set({ updateBanner: null, updateUrl: null });
    },
  };
}
