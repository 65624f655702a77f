// The logo check of the settings dialog: it only reads the chosen file, so it reports nothing in
// the status line; a file that cannot be examined gives no result at all.

import * as core from '../ipc/commands';
import type { BrandingValidation } from '../lib/types';
import type { BrandingActions } from './actionTypes';

export function brandingActions(): BrandingActions {
  return {
    async checkLogo(path: string): Promise<BrandingValidation | null> {
      const result = await core.validateBrandingImage(path).catch(() => null);
      return result && typeof result === 'object' ? result : null;
    },
  };
}
