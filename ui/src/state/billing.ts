// The billing month shown, and the changes of one invoice: paid, sent and locked, its payment and
// its number; the collapsed cards.

import * as core from '../ipc/commands';
import type { InvoiceStatusChange } from '../ipc/commands';
import { addMonths, currentMonthKey } from '../lib/dates';
import { isDayKey, sentDateKey, sentDay } from '../lib/invoiceCard';
import type { InvoiceRecord } from '../lib/types';
import type { BillingActions } from './actionTypes';
import type { AppContext } from './context';
import { statusHoldMs } from './fields';
import { configOr } from './shared';
import { setHeldStatus, showStatus } from './status';

export const noEarlierMonthsText = 'No earlier billing months.';
export const markedPaidText = (name: string, paid: boolean) => `Marked ${name} ${paid ? 'paid' : 'unpaid'}`;
export const markedSentText = (name: string) => `Marked ${name} sent and locked`;
export const unlockedText = (name: string) => `Unlocked ${name} invoice`;
export const paymentRecordedText = (name: string) => `Recorded payment for ${name}`;
export const numberChangedText = (number: string) => `Invoice number changed to ${number}.`;
/** A paid amount whose text does not read as money is not recorded; the reason says why. */
export const paymentRefusedText = (name: string, reason: string) => `Payment not recorded for ${name}: ${reason}.`;

/** The red prefixes of the invoice actions; the billing view shows nothing of its own. */
export const markPaidFailedPrefix = 'Mark paid failed: ';
export const markUnpaidFailedPrefix = 'Mark unpaid failed: ';
export const markSentFailedPrefix = 'Mark sent failed: ';
export const unlockFailedPrefix = 'Unlock failed: ';
export const paymentFailedPrefix = 'Payment failed: ';
export const numberChangeFailedPrefix = 'Invoice number change failed: ';

/**
 * The earliest month to browse back to: the first of the core's invoice months (those with
 * records and the first month with hours), else a year before this month.
 */
export function earliestBillingMonth(months: string[]): string {
  if (months.length === 0) return addMonths(currentMonthKey(), -12);
  return months.reduce((min, m) => (m < min ? m : min));
}

/** The "update_invoice_status" change that records a payment of `amount` on the record. */
export function paymentChange(inv: InvoiceRecord, amount: unknown, date?: string | null): InvoiceStatusChange {
  const due = Number.isFinite(inv.amountDue) ? Math.max(0, inv.amountDue) : 0;
  const given = Number(amount);
  const value = Number.isFinite(given) ? Math.min(Math.max(given, 0), due) : 0;
  const change: InvoiceStatusChange = { clientId: inv.clientId, month: inv.month, status: 'unpaid', amountPaid: value };
  if (value >= due) {
    change.status = 'paid';
    change.locked = true;
    if (!inv.sentAt) change.sentAt = sentDateKey(date);
  }
  return change;
}

/** The change that marks the record paid (paid in full, locked) or unpaid (nothing paid, unlocked). */
export function paidChange(inv: InvoiceRecord, paid: boolean, date?: string | null): InvoiceStatusChange {
  if (!paid) return { clientId: inv.clientId, month: inv.month, status: 'unpaid', amountPaid: 0, locked: false };
  const change: InvoiceStatusChange = {
    clientId: inv.clientId,
    month: inv.month,
    status: 'paid',
    amountPaid: Number.isFinite(inv.amountDue) ? inv.amountDue : 0,
    locked: true,
  };
  if (!inv.sentAt) change.sentAt = sentDateKey(date);
  return change;
}

export function billingActions(ctx: AppContext): BillingActions {
  const { get, set } = ctx;

  const refresh = () => void ctx.actions.refreshInvoices();
  const find = (clientId: string) => get().invoices.find((inv) => inv.clientId === clientId);

  /** Sends the change, waits for the refresh, then shows the result; a failure shows in red and rejects. */
  async function changeStatus(
    change: InvoiceStatusChange,
    failPrefix: string,
    done: () => void,
  ): Promise<void> {
    try {
      await core.updateInvoiceStatus(change);
    } catch (error) {
      showStatus(ctx, `${failPrefix}${error}`, 'red');
      throw error;
    }
    await ctx.actions.refreshInvoices();
    done();
  }

  return {
    prevBillingMonth(): void {
      const s = get();
      if (s.billingReference <= earliestBillingMonth(s.invoiceMonths)) {
        showStatus(ctx, noEarlierMonthsText, 'gray');
        return;
      }
      set({ billingReference: addMonths(s.billingReference, -1) });
      refresh();
    },

    /** No upper limit: a later month shown is a month whose records the core brings up to date. */
    nextBillingMonth(): void {
      set({ billingReference: addMonths(get().billingReference, 1) });
      refresh();
    },

    homeBillingMonth(): void {
      set({ billingReference: currentMonthKey() });
      refresh();
    },

    async toggleInvoicePaid(clientId: string, paid: boolean, date?: string): Promise<void> {
      const inv = find(clientId);
      if (!inv) return;
      await changeStatus(paidChange(inv, paid, date), paid ? markPaidFailedPrefix : markUnpaidFailedPrefix, () =>
        setHeldStatus(ctx, { status: markedPaidText(inv.clientName, paid), statusColor: 'green' }, statusHoldMs),
      );
    },

    async markInvoiceSent(clientId: string, date?: string): Promise<void> {
      const inv = find(clientId);
      if (!inv) return;
      // A stored date is sent back as the day it names, so every stored sent date has one form.
      const stored = inv.sentAt ? sentDay(inv.sentAt) : '';
      const sentAt = date ? sentDateKey(date) : isDayKey(stored) ? stored : inv.sentAt || sentDateKey();
      const change = { clientId, month: inv.month, status: inv.status, locked: true, sentAt };
      await changeStatus(change, markSentFailedPrefix, () =>
        setHeldStatus(ctx, { status: markedSentText(inv.clientName), statusColor: 'green' }, statusHoldMs),
      );
    },

    async unlockInvoice(clientId: string): Promise<void> {
      const inv = find(clientId);
      if (!inv) return;
      const change = { clientId, month: inv.month, status: inv.status, locked: false };
      await changeStatus(change, unlockFailedPrefix, () => showStatus(ctx, unlockedText(inv.clientName), 'yellow'));
    },

    async updateInvoicePayment(clientId: string, amount: unknown, date?: string): Promise<void> {
      const inv = find(clientId);
      if (!inv) return;
      await changeStatus(paymentChange(inv, amount, date), paymentFailedPrefix, () =>
        setHeldStatus(ctx, { status: paymentRecordedText(inv.clientName), statusColor: 'green' }, statusHoldMs),
      );
    },

    /** The paid amount field was left with a text that is not an amount: said in red, nothing sent. */
    refusePaidAmount(clientId: string, reason: string): void {
      const name = find(clientId)?.clientName ?? '';
      showStatus(ctx, paymentRefusedText(name, reason), 'red');
    },

    /** The core takes the number from the settings, so they are read again; the list is not. */
    async reassignInvoiceNumber(clientId: string, month: string): Promise<void> {
      let record: InvoiceRecord;
      try {
        record = await core.reassignInvoiceNumber(clientId, month);
      } catch (error) {
        showStatus(ctx, `${numberChangeFailedPrefix}${error}`, 'red');
        throw error;
      }
      const config = await core.getConfig().then(
        (c) => configOr(c, get().config),
        () => get().config,
      );
      setHeldStatus(
        ctx,
        {
          invoices: get().invoices.map((inv) => (inv.clientId === clientId && inv.month === month ? record : inv)),
          config,
          status: numberChangedText(record.invoiceNumber),
          statusColor: 'green',
        },
        statusHoldMs,
      );
    },

    toggleBillingRowCollapsed(key: string, defaultCollapsed: boolean): void {
      set((s) => {
        const current = s.billingCollapsedRows[key] ?? defaultCollapsed;
        return { billingCollapsedRows: { ...s.billingCollapsedRows, [key]: !current } };
      });
    },
  };
}
