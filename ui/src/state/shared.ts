// Small helpers that more than one group of actions uses; no group imports another.

import * as shell from '../ipc/shell';
import type { ConfigPublic } from '../lib/types';
import type { Runtime } from './context';
import { fallbackVersion, type AppFields } from './fields';

/** The answer when it is a list, else an empty list. */
export const listOr = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** The answer of "get_config" when it is a settings record, else `fallback`. */
export const configOr = (value: unknown, fallback: ConfigPublic | null): ConfigPublic | null =>
  value && typeof value === 'object' ? (value as ConfigPublic) : fallback;

/** The running version, or the fallback when the shell does not tell it. */
export async function shellVersion(): Promise<string> {
  try {
    const version = await shell.appVersion();
    return typeof version === 'string' && version !== '' ? version : fallbackVersion;
  } catch {
    return fallbackVersion;
  }
}

/** Whether the shown rows may be edited and saved now: read for the displayed week, no read under way. */
export function rowsEditable(s: AppFields, runtime: Runtime): boolean {
  return !s.isLoading && s.rowsWeek === s.weekStart && runtime.rowsLocked === 0;
}
