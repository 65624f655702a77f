// The application script's entry: set up the page, then render the frame in strict mode.

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './components/AppShell';
import { suppressContextMenu } from './pageStart';
import './styles.css';

suppressContextMenu(document);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell />
    </StrictMode>,
  );
}
