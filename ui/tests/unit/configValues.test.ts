// The values a dialog sends while no settings are loaded are the ones the core starts with: read
// against the core's golden first-start settings, so neither side changes a default alone.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { configDefaults } from '../../src/lib/configValues';

const firstStart = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/golden/settings/get_config_first_start.json'), 'utf8'),
) as Record<string, unknown>;

/** Defaults that differ from the golden first start, and why. */
const apart: Partial<Record<keyof typeof configDefaults, string>> = {
  // The build names the default update address (the golden file holds a placeholder for it).
  updateSourceUrl: 'a build setting',
  // The golden first start runs under de_DE, so its currency is the euro; the page's default
  // symbol goes with the dialogs' default code, US dollars.
  currencySymbol: 'follows the currency code',
};

describe('configDefaults', () => {
  it('are the core first-start settings', () => {
    for (const [key, value] of Object.entries(configDefaults)) {
      expect(firstStart, key).toHaveProperty(key);
      if (!(key in apart)) expect(value, key).toStrictEqual(firstStart[key]);
    }
  });
});
