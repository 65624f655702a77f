// Page benchmarks: the built page in Chromium on the real core, run by scripts/bench only.
import { defineConfig } from 'vitest/config';
import { versionDefines } from './build-settings/version';

export default defineConfig({
  // The tests read constants of the page's own modules.
  define: versionDefines(),
  test: {
    environment: 'node',
    include: ['bench/**/*.bench.ts'],
    testTimeout: 300_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
