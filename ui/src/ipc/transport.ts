// The one road from the page to the core: every command goes through `invoke`, which hands it to
// the bridge that the window shell puts on `window.__TALLYVANE__` before the page loads.

/** What the window shell injects. Tests install their own fake in the same place. */
export interface TallyvaneBridge {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  convertFileSrc(path: string): string;
}

declare global {
  interface Window {
    __TALLYVANE__?: TallyvaneBridge;
  }
}

export const bridgeMissingText = 'The Tallyvane window bridge is not available.';

/**
 * The error text of a failed call. The core and the shell reject with plain strings; anything else
 * (an exception inside the bridge itself) is turned into a text so every caller can show it after
 * its prefix.
 */
export function errorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  try {
    const json = JSON.stringify(reason);
    if (json !== undefined) return json;
  } catch {
    // fall through to String()
  }
  return String(reason);
}

function bridge(): TallyvaneBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__TALLYVANE__;
}

/** Sends one command with one argument object; rejects with the error text, unchanged. */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bridge();
  if (!b) throw bridgeMissingText;
  try {
    return (await b.invoke(cmd, args)) as T;
  } catch (reason) {
    throw errorText(reason);
  }
}

/** The address under which the shell serves a local file (the logo preview); empty without a bridge. */
export function convertFileSrc(path: string): string {
  const b = bridge();
  return b ? b.convertFileSrc(path) : '';
}
