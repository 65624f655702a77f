// Builds the page into dist/. Asset paths are relative, so the page works from whatever origin
// the window shell serves it on.
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { appIcon } from './build-settings/appIcon';
import { pageDefines } from './build-settings/defines';
import { versionDefines } from './build-settings/version';

export default defineConfig({
  base: './',
  plugins: [appIcon(), react()],
  define: { ...pageDefines(), ...versionDefines() },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The icon is named by its file in the entry document and the header; never inline it.
    assetsInlineLimit: 0,
  },
});
