// React's view of the state container: views read fields through `useAppState` and call actions
// from `useActions`. The page uses one container; tests hand their own through the provider.

import { createContext, useContext, useRef, useSyncExternalStore, type ReactNode } from 'react';
import type { AppActions } from './actionTypes';
import type { AppState } from './appState';
import type { AppFields } from './fields';
import { appState } from './instance';

const AppStateContext = createContext<AppState>(appState);

export function AppStateProvider({ value, children }: { value: AppState; children: ReactNode }) {
  return <AppStateContext.Provider value={value}>{children}</AppStateContext.Provider>;
}

export function useAppContainer(): AppState {
  return useContext(AppStateContext);
}

/** Shallow equality for selectors that pick several fields into a new object or list. */
export function shallowEqual<T>(a: T, b: T): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  const ka = Object.keys(a) as (keyof T)[];
  const kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k) => Object.is(a[k], b[k]));
}

/**
 * One value of the state; the view renders again when it changes. A selector that builds a new
 * object each time needs `shallowEqual`, or React would render forever.
 */
export function useAppState<T>(
  selector: (state: AppFields) => T,
  isEqual: (a: T, b: T) => boolean = Object.is,
): T {
  const container = useAppContainer();
  const cache = useRef<{ value: T } | null>(null);
  const read = () => {
    const next = selector(container.get());
    if (cache.current && isEqual(cache.current.value, next)) return cache.current.value;
    cache.current = { value: next };
    return next;
  };
  return useSyncExternalStore(container.subscribe, read, read);
}

export function useActions(): AppActions {
  return useAppContainer().actions;
}
