// The application script's entry: set up the page, then render the frame in strict mode.

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './components/AppShell';
import appIcon from './assets/app_icon.png';
import { startDecoding, suppressContextMenu } from './pageStart';
import './styles.css';

suppressContextMenu(document);
startDecoding(appIcon);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
