// The application script's entry: set up the page, then render the frame in strict mode.

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './components/AppShell';
import appIcon from './assets/app_icon.png';
import { answerCloseRequests } from './ipc/closeRequests';
import { showCoreNotices } from './ipc/coreNotices';
import { startDecoding, suppressContextMenu } from './pageStart';
import { appState } from './state/instance';
import './styles.css';

suppressContextMenu(document);
startDecoding(appIcon);
answerCloseRequests(appState.actions);
showCoreNotices(appState);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
