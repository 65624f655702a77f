// The one road from the page to the core: every command goes through `invoke`, which hands it to
// the bridge that the window shell puts on `window.__TALLYVANE__` before the page loads.

/** What the window shell injects. Tests install their own fake in the same place. */
export interface TallyvaneBridge {
  invoke: (cmd: string, args: Record<string, unknown>) => Promise<unknown>;
  convertFileSrc: (path: string) => string;
}

declare global {
  interface Window {
    __TALLYVANE__?: TallyvaneBridge;
  }
}

export const bridgeMissingText = 'The Tallyvane window bridge is not available.';

/**
 * The event a bridge dispatches on `window` when an answer carries a notice (what the user must
 * learn of besides the answer), its text in `detail`; it comes just after the call settles.
 */
export const coreNoticeEvent = 'tallyvane:notice';

/** Calls `listener` with every notice of the core; answers the function that stops it. */
export function onCoreNotice(listener: (text: string) => void): () => void {
  const handle = (event: Event) => {
    const text = (event as CustomEvent<unknown>).detail;
    if (typeof text === 'string' && text !== '') listener(text);
  };
  window.addEventListener(coreNoticeEvent, handle);
  return () => window.removeEventListener(coreNoticeEvent, handle);
}

/**
 * The error text of a failed call, or of any value a caller caught. The core and the shell reject
 * with plain strings; anything else (an exception inside the bridge itself) is turned into a text
 * so every caller can show it after its prefix.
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
