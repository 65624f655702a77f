// The page's one state container: its fields, the values beside them and every action by name.
// Each group of actions is made by a function of the shared context; a new group joins here.

import type { AppContext, Runtime } from './context';
import { newRuntime } from './context';
import { defaultFields, type AppFields } from './fields';
import { createStore, type Update } from './store';
import { startupActions, type StartupActions } from './startup';
import { updateActions, type UpdateActions } from './updates';
import { weekSavingActions, type WeekSavingActions } from './weekSaving';
import { weekEditingActions, type WeekEditingActions } from './weekEditing';
import { weekNavigationActions, type WeekNavigationActions } from './weekNavigation';
import { billingActions, type BillingActions } from './billing';
import { exportingActions, type ExportingActions } from './exporting';
import { dataChangeActions, type DataChangeActions } from './dataChanges';
import { switchActions, type SwitchActions } from './switches';
import { brandingActions, type BrandingActions } from './branding';

export type AppActions = StartupActions &
  UpdateActions &
  WeekSavingActions &
  WeekEditingActions &
  WeekNavigationActions &
  BillingActions &
  ExportingActions &
  DataChangeActions &
  SwitchActions &
  BrandingActions;

export interface AppState {
  get(): AppFields;
  set(update: Update<AppFields>): void;
  subscribe(listener: () => void): () => void;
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
  );
  return { get: store.get, set: store.set, subscribe: store.subscribe, actions, runtime };
}
