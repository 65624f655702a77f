// The application script's entry: set up the page, then render the frame in strict mode.

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './components/frame/AppShell';
import appIcon from './assets/app_icon.png';
import { answerCloseRequests } from './ipc/closeRequests';
import { currencyOptions } from './lib/currency';
import { afterFirstScreen, startDecoding, suppressContextMenu } from './pageStart';
import { showCoreNotices } from './state/coreNotices';
import { appState } from './state/instance';
import './styles.css';

suppressContextMenu(document);
startDecoding(appIcon);
answerCloseRequests(appState.actions);
showCoreNotices(appState);
// Built while the page loads, as soon as the first screen is drawn: the settings and the setup
// assistant then find their currency choices ready.
afterFirstScreen(appState, () => void currencyOptions());

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
