// The core's notices (what a command's answer carries besides its value) go to the status line.

import { onCoreNotice } from '../ipc/transport';
import type { AppContext } from './context';
import { showNotice } from './status';

/** Shows every notice of the core in the status line of the page's container. */
export function showCoreNotices(ctx: AppContext): () => void {
  return onCoreNotice((text) => showNotice(ctx, text));
}
