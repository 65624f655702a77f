// The page's one state container: its fields, the values beside them and every action by name.
// Each group of actions is made by a function of the shared context; a new group joins here, its
// interface in actionTypes.ts.

import type { AppActions } from './actionTypes';
import type { AppContext, Runtime } from './context';
import { newRuntime } from './context';
import { defaultFields, type AppFields } from './fields';
import { createStore, type Update } from './store';
import { startupActions } from './startup';
import { updateActions } from './updates';
import { weekSavingActions } from './weekSaving';
import { weekEditingActions } from './weekEditing';
import { weekNavigationActions } from './weekNavigation';
import { billingActions } from './billing';
import { exportingActions } from './exporting';
import { dataChangeActions } from './dataChanges';
import { switchActions } from './switches';
import { brandingActions } from './branding';
import { windowClosingActions } from './windowClosing';

export interface AppState {
  get: () => AppFields;
  set: (update: Update<AppFields>) => void;
  subscribe: (listener: () => void) => () => void;
  actions: AppActions;
  runtime: Runtime;
}

export function createAppState(initial: Partial<AppFields> = {}): AppState {
  const store = createStore<AppFields>({ ...defaultFields(), ...initial });
  const runtime = newRuntime();
  const actions = {} as AppActions;
  const ctx: AppContext = { get: store.get, set: store.set, runtime, actions };
  Object.assign(
    actions,
    startupActions(ctx),
    updateActions(ctx),
    weekSavingActions(ctx),
    weekEditingActions(ctx),
    weekNavigationActions(ctx),
    billingActions(ctx),
    exportingActions(ctx),
    dataChangeActions(ctx),
    switchActions(ctx),
    brandingActions(),
    windowClosingActions(ctx),
  );
  return { get: store.get, set: store.set, subscribe: store.subscribe, actions, runtime };
}
