// The core's notices (what a command's answer carries besides its value) go to the status line.

import type { AppContext } from '../state/context';
import { showNotice } from '../state/status';
import { onCoreNotice } from './transport';

/** Shows every notice of the core in the status line of the page's container. */
export function showCoreNotices(ctx: AppContext): () => void {
  return onCoreNotice((text) => showNotice(ctx, text));
}
