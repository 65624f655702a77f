// Unit and component tests in jsdom. The locale is pinned here so money and date texts are the
// same on every machine; the tests that need a time zone set it themselves.
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { appIcon } from './build-settings/appIcon';
import { pageDefines } from './build-settings/defines';
import { versionDefines } from './build-settings/version';

process.env.LANG = 'en_US.UTF-8';
process.env.LC_ALL = 'en_US.UTF-8';

export default defineConfig({
  plugins: [appIcon(), react()],
  define: { ...pageDefines(), ...versionDefines() },
  test: {
    environment: 'jsdom',
    include: ['tests/{unit,state,components}/**/*.test.{ts,tsx}'],
    setupFiles: ['tests/support/setup.ts'],
    restoreMocks: true,
  },
});
