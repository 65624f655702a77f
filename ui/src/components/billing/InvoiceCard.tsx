// One invoice card of the Billing tab: the head with its badges, amount and exports, and, while
// expanded, the number line, the payment, the sent date, the paid switch and "Re-number".

import { useRef } from 'react';
import { monthTitle } from '../../lib/dates';
import {
  cardKey,
  cardSentDate,
  invoiceBalance,
  isMonthAndNameNumber,
  modelSummary,
  monthAndNameText,
  needsReview,
  shortSentDate,
} from '../../lib/invoiceCard';
import { formatMoney } from '../../lib/money';
import type { InvoiceRecord } from '../../lib/types';
import { invoiceExportKey } from '../../state/exporting';
import { useActions } from '../../state/react';
import { PaidAmountEditor } from './PaidAmountEditor';
import { SentDatePicker } from './SentDatePicker';

export const nothingToInvoiceTitle = 'Nothing to invoice this month';
export const pdfTitle = 'Create and open a PDF invoice';
export const htmlWithFolderTitle = 'Create and open HTML invoice';
export const htmlWithoutFolderTitle = 'Choose where to create the invoice';
export const showControlsTitle = 'Show invoice controls';
export const hideControlsTitle = 'Hide invoice controls';
export const unlockTitle = 'Allow this invoice to recalculate again';
export const markSentTitle = 'Mark sent and lock invoice amount';
export const markPaidTitle = 'Mark paid in full';
export const renumberTitle = 'Assign the next configured invoice number to this invoice';
/** The toggle's name: what it does and for which invoice, as each card has one. */
export const toggleName = (title: string, clientName: string, month: string) => `${title} for ${clientName}, ${month}`;
export const exportedTitle = (n: number) => `This invoice has been exported ${n} times as PDF or HTML`;

/** The actions report their own failures in red; the card only keeps the rejection handled. */
const quietly = (p: Promise<unknown>) => void p.catch(() => {});

/** The month's currency: its code and the symbol `formatMoney` falls back to. */
export interface Money {
  code: string;
  symbol: string;
}

export interface InvoiceCardProps {
  inv: InvoiceRecord;
  money: Money;
  dateFormat: string;
  weekStartDay: number;
  hasExportFolder: boolean;
  exportBusy: string;
  collapsed: boolean;
  picked: string | undefined;
  onPick: (date: string) => void;
}

function Badge({ tone, children }: { tone: string; children: string }) {
  return <span className={`shrink-0 rounded-full px-2 py-0.5 text-[11px] font-medium ${tone}`}>{children}</span>;
}

export function InvoiceCard({ inv, money, dateFormat, weekStartDay, hasExportFolder, exportBusy, collapsed, picked, onPick }: InvoiceCardProps) {
  const actions = useActions();
  const heading = useRef<HTMLHeadingElement>(null);
  const key = cardKey(inv);
  const fmt = (n: number) => formatMoney(n, money.code, money.symbol);
  const paid = inv.status === 'paid';
  const balance = invoiceBalance(inv);
  const sentDate = cardSentDate(inv, picked);
  const month = monthTitle(inv.month, dateFormat);
  const nothing = inv.amountDue <= 0;
  const pdfBusy = exportBusy === invoiceExportKey(inv.clientId, inv.month, 'pdf');
  const htmlBusy = exportBusy === invoiceExportKey(inv.clientId, inv.month, 'html');
  const exportsDisabled = nothing || pdfBusy || htmlBusy;
  const monthName = isMonthAndNameNumber(inv.invoiceNumber, inv.month, inv.clientName);
  const exportClass = exportsDisabled ? 'cursor-wait opacity-70' : '';
  /**
   * A status change swaps its button for the one that undoes it ("Mark sent" for "Unlock", "Mark
   * paid" for "Mark unpaid"): the focus goes to the card's heading first, so a second Enter
   * undoes nothing.
   */
  const changeStatus = (run: () => Promise<unknown>) => () => {
    heading.current?.focus();
    quietly(run());
  };

  return (
    <article className="rounded-lg border border-zinc-200 bg-white" data-testid="invoice-card">
      <div className="flex items-center gap-2 whitespace-nowrap px-3 py-2">
        <button
          type="button"
          className="flex h-7 w-7 shrink-0 items-center justify-center rounded-md text-zinc-500 hover:bg-zinc-100"
          title={collapsed ? showControlsTitle : hideControlsTitle}
          aria-label={toggleName(collapsed ? showControlsTitle : hideControlsTitle, inv.clientName, month)}
          aria-expanded={!collapsed}
          onClick={() => actions.toggleBillingRowCollapsed(key, true)}
        >
          {collapsed ? '▸' : '▾'}
        </button>
        <h3
          ref={heading}
          tabIndex={-1}
          className="min-w-0 truncate rounded-sm text-base font-semibold text-zinc-900 focus-visible:outline focus-visible:outline-2 focus-visible:outline-slate-900"
        >
          {inv.clientName}
        </h3>
        <span className="shrink-0 text-sm text-zinc-500">{month}</span>
        <Badge tone={paid ? 'bg-emerald-100 text-emerald-700' : 'bg-amber-100 text-amber-700'}>{paid ? 'Paid' : 'Unpaid'}</Badge>
        {inv.locked && <Badge tone="bg-zinc-200 text-zinc-700">Locked</Badge>}
        {inv.sentAt && <Badge tone="bg-zinc-100 text-zinc-600">{`Sent ${shortSentDate(inv.sentAt, dateFormat)}`}</Badge>}
        {needsReview(inv) && <span className="shrink-0 text-xs font-semibold text-amber-700">Needs review</span>}
        {inv.exportCount > 0 && (
          <span className="shrink-0 text-xs text-zinc-500" title={exportedTitle(inv.exportCount)}>
            {`Exported ${inv.exportCount}x`}
          </span>
        )}
        <span className="ml-auto shrink-0 font-semibold tabular-nums text-zinc-900" data-testid="amount-due">
          {fmt(inv.amountDue)}
        </span>
        {/* The pair rounds its buttons' own corners rather than clipping them, so the focus ring
            of either shows whole. */}
        <div className="flex shrink-0 rounded-md border border-emerald-700">
          <button
            type="button"
            disabled={exportsDisabled}
            title={nothing ? nothingToInvoiceTitle : pdfTitle}
            className={`rounded-l-[5px] bg-emerald-700 px-2.5 py-1 text-xs font-semibold text-white ${exportClass}`}
            onClick={() => void actions.exportInvoicePdf(inv.clientId, inv.month)}
          >
            {pdfBusy ? 'PDF...' : 'PDF'}
          </button>
          <button
            type="button"
            disabled={exportsDisabled}
            title={nothing ? nothingToInvoiceTitle : hasExportFolder ? htmlWithFolderTitle : htmlWithoutFolderTitle}
            className={`rounded-r-[5px] bg-white px-2.5 py-1 text-xs font-semibold text-emerald-700 ${exportClass}`}
            onClick={() => void actions.exportInvoiceHtml(inv.clientId, inv.month)}
          >
            {htmlBusy ? 'HTML...' : 'HTML'}
          </button>
        </div>
      </div>
      {!collapsed && (
        <div className="flex flex-wrap items-center gap-2 border-t border-zinc-100 px-3 py-2">
          <div className="w-full text-sm text-zinc-500" data-testid="invoice-line">
            <span className="font-semibold">{inv.invoiceNumber || monthAndNameText(inv.month, inv.clientName)}</span>
            <span className="mx-1.5 text-zinc-300">|</span>
            <span>{modelSummary(inv, money.code, money.symbol)}</span>
            {balance > 0 && <span className="ml-2 font-semibold text-amber-700">{`Balance ${fmt(balance)}`}</span>}
          </div>
          <div className="flex items-center gap-2 rounded-md bg-zinc-50 px-2 py-1">
            <span className="text-xs text-zinc-500">Payment</span>
            <PaidAmountEditor
              amountPaid={inv.amountPaid}
              amountDue={inv.amountDue}
              currencyCode={money.code}
              currency={money.symbol}
              onSave={(amount) => actions.updateInvoicePayment(inv.clientId, amount, sentDate)}
              onRefuse={(reason) => actions.refusePaidAmount(inv.clientId, reason)}
            />
          </div>
          <div className="flex items-center gap-2 rounded-md bg-zinc-50 px-2 py-1">
            <span className="text-xs text-zinc-500">Sent</span>
            <SentDatePicker
              value={sentDate}
              onChange={onPick}
              disabled={inv.locked}
              dateFormat={dateFormat}
              weekStartDay={weekStartDay}
            />
            {inv.locked ? (
              <button
                type="button"
                title={unlockTitle}
                className="rounded-md border border-zinc-300 bg-white px-2 py-1 text-xs text-zinc-700 hover:bg-zinc-50"
                onClick={changeStatus(() => actions.unlockInvoice(inv.clientId))}
              >
                Unlock
              </button>
            ) : (
              <button
                type="button"
                title={markSentTitle}
                className="rounded-md bg-slate-900 px-2 py-1 text-xs text-white hover:bg-slate-800"
                onClick={changeStatus(() => actions.markInvoiceSent(inv.clientId, sentDate))}
              >
                Mark sent
              </button>
            )}
          </div>
          <button
            type="button"
            title={paid ? 'Mark unpaid' : markPaidTitle}
            className={`rounded-full px-3 py-1 text-xs font-semibold ${paid ? 'bg-emerald-100 text-emerald-700' : 'bg-amber-100 text-amber-700'}`}
            onClick={changeStatus(() => actions.toggleInvoicePaid(inv.clientId, !paid, sentDate))}
          >
            {paid ? 'Mark unpaid' : 'Mark paid'}
          </button>
          {monthName && (
            <button
              type="button"
              title={renumberTitle}
              className="rounded-md border border-zinc-300 bg-white px-2 py-1 text-xs text-zinc-700 hover:bg-zinc-50"
              onClick={changeStatus(() => actions.reassignInvoiceNumber(inv.clientId, inv.month))}
            >
              Re-number
            </button>
          )}
        </div>
      )}
    </article>
  );
}
