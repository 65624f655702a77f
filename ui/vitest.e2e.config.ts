// Browser tests: the built page in Chromium, one file at a time.
import { defineConfig } from 'vitest/config';
import { versionDefines } from './build-settings/version';

export default defineConfig({
  // The tests read constants of the page's own modules.
  define: versionDefines(),
  test: {
    environment: 'node',
    include: ['tests/e2e/**/*.e2e.test.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
