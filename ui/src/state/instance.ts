// The page's container, made once when the application script loads.

import { createAppState } from './appState';

export const appState = createAppState();
