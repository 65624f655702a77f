// The status line: a text and a colour. A green result given with a hold stays for a while
// against later gray or green texts given through the hold, and so does a notice of the core;
// every other status shows at once.

import { errorText } from '../ipc/transport';
import type { StatusColor } from '../lib/types';
import type { AppContext } from './context';
import { noticeHoldMs, type AppFields } from './fields';

/** Shows a status at once (with any other fields in the same change) and ends a running hold. */
export function showStatus(
  ctx: AppContext,
  status: string,
  statusColor: StatusColor,
  fields: Partial<AppFields> = {},
): void {
  ctx.runtime.statusHoldUntil = 0;
  ctx.set({ ...fields, status, statusColor });
}

/** Shows a failure in red at once: the prefix that says what failed, then the error's text. */
export function showFailure(ctx: AppContext, prefix: string, error: unknown, fields: Partial<AppFields> = {}): void {
  showStatus(ctx, `${prefix}${errorText(error)}`, 'red', fields);
}

/**
 * Shows what the core told besides a command's answer (a save that set another program's file
 * aside) in yellow, held against later gray and green texts given through the hold: it arrives
 * as its command ends, just before the command's own result would cover it.
 */
export function showNotice(ctx: AppContext, text: string): void {
  ctx.set({ status: text, statusColor: 'yellow' });
  ctx.runtime.statusHoldUntil = Date.now() + noticeHoldMs;
}

/**
 * Applies the fields; a gray or green status among them is dropped while a hold lasts (the other
 * fields still apply). A shown green status with hold > 0 starts a new hold of that many ms.
 */
export function setHeldStatus(ctx: AppContext, fields: Partial<AppFields>, hold: number = 0): void {
  const { status, statusColor } = fields;
  const hasStatus = typeof status === 'string' && status !== '';
  const yields = hasStatus && statusColor !== 'red' && statusColor !== 'yellow';
  const now = Date.now();
  if (yields && now < ctx.runtime.statusHoldUntil) {
    const rest = { ...fields };
    delete rest.status;
    delete rest.statusColor;
    ctx.set(rest);
    return;
  }
  if (hasStatus && statusColor !== 'green') ctx.runtime.statusHoldUntil = 0;
  if (hasStatus && statusColor === 'green' && hold > 0) ctx.runtime.statusHoldUntil = now + hold;
  ctx.set(fields);
}
