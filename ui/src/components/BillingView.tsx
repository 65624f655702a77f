// The Billing tab: the invoice records of one billing month with its navigation, the month's
// totals and one card per invoice, with its sent date, payment, lock, number and exports.

import { useEffect, useRef, useState } from 'react';
import { addMonths, currentMonthKey, monthTitle, toDateKey } from '../lib/dates';
import {
  amountChanged,
  calendarCells,
  cardKey,
  cardSentDate,
  isMonthAndNameNumber,
  modelSummary,
  monthAndNameText,
  monthTotals,
  needsReview,
  paidAmountWithin,
  readPaidAmount,
  shortSentDate,
  weekdayNames,
} from '../lib/invoiceCard';
import { formatMoney } from '../lib/money';
import type { InvoiceRecord } from '../lib/types';
import { earliestBillingMonth } from '../state/billing';
import { invoiceExportKey } from '../state/exporting';
import { shallowEqual, useActions, useAppState } from '../state/react';
import { useDismiss } from './dismiss';

export const nothingToInvoiceTitle = 'Nothing to invoice this month';
export const pdfTitle = 'Create and open a PDF invoice';
export const htmlWithFolderTitle = 'Create and open HTML invoice';
export const htmlWithoutFolderTitle = 'Choose where to create the invoice';
export const noEarlierMonthsTitle = 'No earlier billing months';
export const previousMonthTitle = 'Previous billing month';
export const nextMonthTitle = 'Next billing month';
export const currentMonthTitle = 'Current billing month';
export const showControlsTitle = 'Show invoice controls';
export const hideControlsTitle = 'Hide invoice controls';
export const unlockTitle = 'Allow this invoice to recalculate again';
export const markSentTitle = 'Mark sent and lock invoice amount';
export const markPaidTitle = 'Mark paid in full';
export const renumberTitle = 'Assign the next configured invoice number to this invoice';
export const exportedTitle = (n: number) => `This invoice has been exported ${n} times as PDF or HTML`;
export const emptyMonthText = (title: string) => `No invoices for ${title} yet.`;
export const emptyMonthDetail = 'Tracked hours for that billing month will appear here.';

/** The actions report their own failures in red; the view only keeps the rejection handled. */
const quietly = (p: Promise<unknown>) => void p.catch(() => {});

interface Money {
  code: string;
  symbol: string;
}

// ---------------------------------------------------------------------------------------------
// The sent date picker

export interface SentDatePickerProps {
  value: string;
  onChange: (date: string) => void;
  disabled?: boolean;
  dateFormat: string;
  weekStartDay: number;
}

/** Whether a calendar for a button at this place opens above it. */
export function opensUpward(rect: { top: number; bottom: number }, innerHeight: number): boolean {
  return rect.bottom + 300 > innerHeight && rect.top > 320;
}

const monthOf = (value: string) => (/^\d{4}-\d{2}/.test(value) ? `${value.slice(0, 7)}-01` : '');

export function SentDatePicker({ value, onChange, disabled = false, dateFormat, weekStartDay }: SentDatePickerProps) {
  const [open, setOpen] = useState(false);
  const [upward, setUpward] = useState(false);
  const [shown, setShown] = useState(() => monthOf(value));
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => setShown(monthOf(value)), [value]);

  useDismiss(open, root, () => setOpen(false));

  const toggle = () => {
    if (disabled) return;
    if (!open && button.current) setUpward(opensUpward(button.current.getBoundingClientRect(), window.innerHeight));
    setOpen(!open);
  };
  const step = (n: number) => setShown((m) => addMonths(m || currentMonthKey(), n));
  const selected = /^\d{4}-\d{2}-\d{2}$/.test(value) ? value : toDateKey(new Date());

  return (
    <div className="relative" ref={root}>
      <button
        ref={button}
        type="button"
        title="Sent date"
        disabled={disabled}
        onClick={toggle}
        className={`w-[8.75rem] rounded-md border border-zinc-300 px-2 py-1 text-left text-sm tabular-nums ${
          disabled ? 'cursor-not-allowed bg-zinc-100 text-zinc-400' : 'bg-white text-zinc-800 hover:bg-zinc-50'
        }`}
      >
        {shortSentDate(value, dateFormat)}
      </button>
      {open && (
        <div
          role="dialog"
          aria-label="Sent date calendar"
          // 17 rem rather than 16: seven weekday names such as "WED" in small capitals fit apart.
          className={`absolute right-0 z-50 w-[17rem] rounded-lg border border-zinc-200 bg-white p-2 shadow-lg ${
            upward ? 'bottom-full mb-1.5' : 'top-full mt-1.5'
          }`}
        >
          <div className="mb-1 flex items-center justify-between text-sm">
            <button type="button" className="rounded px-2 py-0.5 hover:bg-zinc-100" onClick={() => step(-1)}>
              Prev
            </button>
            <span className="font-semibold text-zinc-800">{shown ? monthTitle(shown, dateFormat) : ''}</span>
            <button type="button" className="rounded px-2 py-0.5 hover:bg-zinc-100" onClick={() => step(1)}>
              Next
            </button>
          </div>
          {/* The day grid's gaps, so that three-letter names never touch. */}
          <div className="grid grid-cols-7 gap-0.5 text-center text-sm uppercase text-zinc-400" data-testid="calendar-weekdays">
            {weekdayNames(weekStartDay, dateFormat).map((name) => (
              <span key={name}>{name}</span>
            ))}
          </div>
          <div className="grid grid-cols-7 gap-0.5 text-center text-sm">
            {calendarCells(shown, weekStartDay).map((day, i) =>
              day === null ? (
                <span key={`blank-${i}`} />
              ) : (
                <button
                  key={day}
                  type="button"
                  aria-pressed={day === selected}
                  className={`rounded py-0.5 ${day === selected ? 'bg-slate-900 font-semibold text-white' : 'hover:bg-zinc-100'}`}
                  onClick={() => {
                    onChange(day);
                    setOpen(false);
                  }}
                >
                  {Number(day.slice(8))}
                </button>
              ),
            )}
          </div>
        </div>
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------------------------
// The paid amount editor

export interface PaidAmountEditorProps {
  amountPaid: number;
  amountDue: number;
  currencyCode: string;
  currency: string;
  onSave: (amount: number) => Promise<unknown>;
  /** Told the text that was left in the field and does not read as an amount; nothing is saved. */
  onRefuse?: (text: string) => void;
}

const paidFieldBox = 'col-start-1 row-start-1 rounded-md border px-2 py-1 text-right text-sm tabular-nums';

export function PaidAmountEditor({ amountPaid, amountDue, currencyCode, currency, onSave, onRefuse }: PaidAmountEditorProps) {
  const [text, setText] = useState(() => amountPaid.toFixed(2));
  const [focused, setFocused] = useState(false);
  const [saving, setSaving] = useState(false);
  // Read synchronously, so a Save click during the blur cannot start a second save, and an amount
  // already sent is not sent again before the refreshed record arrives.
  const running = useRef(false);
  const sent = useRef<number | null>(null);

  useEffect(() => {
    setText(amountPaid.toFixed(2));
    sent.current = null;
  }, [amountPaid]);

  const read = readPaidAmount(text);
  const refused = read === null;
  // A text that does not read leaves the stored amount standing.
  const amount = refused ? amountPaid : paidAmountWithin(read, amountDue);
  const pending = (value: number) => amountChanged(value, amountPaid) && sent.current !== value;

  const save = (value: number) => {
    if (running.current || !pending(value)) return;
    running.current = true;
    sent.current = value;
    setSaving(true);
    onSave(value)
      .catch(() => {
        // A failed save may be sent again.
        sent.current = null;
      })
      .finally(() => {
        running.current = false;
        setSaving(false);
      });
  };

  const shown = focused ? text : formatMoney(amount, currencyCode, currency);
  return (
    <div className="flex items-center gap-1">
      {/* The field is at least 6 rem wide and grows to show the whole amount ("F CFA 5,460,000"):
          an invisible copy of its text sizes the grid cell that both share. */}
      <div className="inline-grid min-w-[6rem]">
        <span aria-hidden="true" className={`${paidFieldBox} invisible whitespace-pre border-transparent`}>
          {shown}
        </span>
        <input
          aria-label="Paid amount"
          aria-invalid={focused && refused}
          type="text"
          size={1}
          inputMode="decimal"
          title={`Paid amount (${formatMoney(amount, currencyCode, currency)})`}
          className={`${paidFieldBox} w-full min-w-0 ${focused && refused ? 'border-red-500 text-red-600' : 'border-zinc-300'}`}
          value={shown}
          onFocus={(e) => {
            const input = e.currentTarget;
            setText(amount.toFixed(2));
            setFocused(true);
            setTimeout(() => input.select(), 0);
          }}
          onChange={(e) => setText(e.target.value)}
          onBlur={(e) => {
            const left = e.currentTarget.value;
            const value = readPaidAmount(left);
            if (value === null) onRefuse?.(left.trim());
            else save(paidAmountWithin(value, amountDue));
            // Typing mode ends once the leaving event has finished.
            setTimeout(() => {
              setFocused(false);
              setText((value === null ? amountPaid : paidAmountWithin(value, amountDue)).toFixed(2));
            }, 0);
          }}
        />
      </div>
      <button
        type="button"
        disabled={!pending(amount) || saving}
        onClick={() => save(amount)}
        className="rounded-md border border-zinc-300 bg-white px-2 py-1 text-xs text-zinc-700 hover:bg-zinc-50 disabled:opacity-50"
      >
        {saving ? 'Saving' : 'Save'}
      </button>
    </div>
  );
}

// ---------------------------------------------------------------------------------------------
// One invoice card

interface CardProps {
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

function InvoiceCard({ inv, money, dateFormat, weekStartDay, hasExportFolder, exportBusy, collapsed, picked, onPick }: CardProps) {
  const actions = useActions();
  const key = cardKey(inv);
  const fmt = (n: number) => formatMoney(n, money.code, money.symbol);
  const paid = inv.status === 'paid';
  const balance = Math.max(0, inv.amountDue - inv.amountPaid);
  const sentDate = cardSentDate(inv, picked);
  const nothing = inv.amountDue <= 0;
  const pdfBusy = exportBusy === invoiceExportKey(inv.clientId, inv.month, 'pdf');
  const htmlBusy = exportBusy === invoiceExportKey(inv.clientId, inv.month, 'html');
  const exportsDisabled = nothing || pdfBusy || htmlBusy;
  const monthName = isMonthAndNameNumber(inv.invoiceNumber, inv.month, inv.clientName);
  const exportClass = exportsDisabled ? 'cursor-wait opacity-70' : '';

  return (
    <article className="rounded-lg border border-zinc-200 bg-white" data-testid="invoice-card">
      <div className="flex items-center gap-2 whitespace-nowrap px-3 py-2">
        <button
          type="button"
          className="flex h-7 w-7 shrink-0 items-center justify-center rounded-md text-zinc-500 hover:bg-zinc-100"
          title={collapsed ? showControlsTitle : hideControlsTitle}
          aria-label={collapsed ? showControlsTitle : hideControlsTitle}
          aria-expanded={!collapsed}
          onClick={() => actions.toggleBillingRowCollapsed(key, true)}
        >
          {collapsed ? '▸' : '▾'}
        </button>
        <span className="min-w-0 truncate font-semibold text-zinc-900">{inv.clientName}</span>
        <span className="shrink-0 text-sm text-zinc-400">{monthTitle(inv.month, dateFormat)}</span>
        <Badge tone={paid ? 'bg-emerald-100 text-emerald-700' : 'bg-amber-100 text-amber-700'}>{paid ? 'Paid' : 'Unpaid'}</Badge>
        {inv.locked && <Badge tone="bg-zinc-200 text-zinc-700">Locked</Badge>}
        {inv.sentAt && <Badge tone="bg-zinc-100 text-zinc-500">{`Sent ${shortSentDate(inv.sentAt, dateFormat)}`}</Badge>}
        {needsReview(inv) && <span className="shrink-0 text-xs font-semibold text-amber-600">Needs review</span>}
        {inv.exportCount > 0 && (
          <span className="shrink-0 text-xs text-zinc-400" title={exportedTitle(inv.exportCount)}>
            {`Exported ${inv.exportCount}x`}
          </span>
        )}
        <span className="ml-auto shrink-0 font-semibold tabular-nums text-zinc-900" data-testid="amount-due">
          {fmt(inv.amountDue)}
        </span>
        <div className="flex shrink-0 overflow-hidden rounded-md border border-emerald-600">
          <button
            type="button"
            disabled={exportsDisabled}
            title={nothing ? nothingToInvoiceTitle : pdfTitle}
            className={`bg-emerald-600 px-2.5 py-1 text-xs font-semibold text-white ${exportClass}`}
            onClick={() => void actions.exportInvoicePdf(inv.clientId, inv.month)}
          >
            {pdfBusy ? 'PDF...' : 'PDF'}
          </button>
          <button
            type="button"
            disabled={exportsDisabled}
            title={nothing ? nothingToInvoiceTitle : hasExportFolder ? htmlWithFolderTitle : htmlWithoutFolderTitle}
            className={`bg-white px-2.5 py-1 text-xs font-semibold text-emerald-700 ${exportClass}`}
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
            {balance > 0 && <span className="ml-2 font-semibold text-amber-600">{`Balance ${fmt(balance)}`}</span>}
          </div>
          <div className="flex items-center gap-2 rounded-md bg-zinc-50 px-2 py-1">
            <span className="text-xs text-zinc-500">Payment</span>
            <PaidAmountEditor
              amountPaid={inv.amountPaid}
              amountDue={inv.amountDue}
              currencyCode={money.code}
              currency={money.symbol}
              onSave={(amount) => actions.updateInvoicePayment(inv.clientId, amount, sentDate)}
              onRefuse={(text) => actions.refusePaidAmount(inv.clientId, text)}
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
                onClick={() => quietly(actions.unlockInvoice(inv.clientId))}
              >
                Unlock
              </button>
            ) : (
              <button
                type="button"
                title={markSentTitle}
                className="rounded-md bg-slate-900 px-2 py-1 text-xs text-white hover:bg-slate-800"
                onClick={() => quietly(actions.markInvoiceSent(inv.clientId, sentDate))}
              >
                Mark sent
              </button>
            )}
          </div>
          <button
            type="button"
            title={paid ? 'Mark unpaid' : markPaidTitle}
            className={`rounded-full px-3 py-1 text-xs font-semibold ${paid ? 'bg-emerald-100 text-emerald-700' : 'bg-amber-100 text-amber-700'}`}
            onClick={() => quietly(actions.toggleInvoicePaid(inv.clientId, !paid, sentDate))}
          >
            {paid ? 'Mark unpaid' : 'Mark paid'}
          </button>
          {monthName && (
            <button
              type="button"
              title={renumberTitle}
              className="rounded-md border border-zinc-300 bg-white px-2 py-1 text-xs text-zinc-700 hover:bg-zinc-50"
              onClick={() => quietly(actions.reassignInvoiceNumber(inv.clientId, inv.month))}
            >
              Re-number
            </button>
          )}
        </div>
      )}
    </article>
  );
}

// ---------------------------------------------------------------------------------------------
// The view

function Tile({ label, value, tone }: { label: string; value: string; tone: string }) {
  return (
    <div className={`rounded-lg px-3 py-2 ${tone}`} data-testid={`tile-${label}`}>
      <div className="text-sm font-semibold uppercase opacity-70">{label}</div>
      <div className="font-semibold tabular-nums">{value}</div>
    </div>
  );
}

export function BillingView() {
  const actions = useActions();
  const s = useAppState(
    (f) => ({
      billingReference: f.billingReference,
      invoices: f.invoices,
      invoiceMonths: f.invoiceMonths,
      config: f.config,
      exportBusy: f.invoiceExportInProgress,
      collapsedRows: f.billingCollapsedRows,
    }),
    shallowEqual,
  );
  const [picked, setPicked] = useState<Record<string, string>>({});

  const dateFormat = s.config?.dateFormat ?? 'local';
  const money: Money = { code: s.config?.currencyCode?.trim() || 'USD', symbol: s.config?.currencySymbol?.trim() || '$' };
  const weekStartDay = s.config?.weekStartDay ?? 1;
  const hasExportFolder = (s.config?.exportFolder ?? '').trim() !== '';
  const title = monthTitle(s.billingReference, dateFormat);
  const atEarliest = s.billingReference <= earliestBillingMonth(s.invoiceMonths);
  const totals = monthTotals(s.invoices);
  const fmt = (n: number) => formatMoney(n, money.code, money.symbol);
  const navClass = 'flex h-8 w-8 items-center justify-center rounded-md border border-zinc-300 bg-white hover:bg-zinc-50 disabled:opacity-40';

  return (
    <section className="rounded-xl border border-zinc-200 bg-white p-4" data-testid="billing-view">
      <div className="mb-3 grid grid-cols-3 items-center">
        <div>
          <h2 className="text-base font-semibold text-zinc-900">Invoices</h2>
          <p className="text-sm text-zinc-500">{`Totals for ${title}.`}</p>
        </div>
        <div className="flex items-center justify-center gap-1">
          <button
            type="button"
            className={navClass}
            disabled={atEarliest}
            title={atEarliest ? noEarlierMonthsTitle : previousMonthTitle}
            aria-label={previousMonthTitle}
            onClick={() => actions.prevBillingMonth()}
          >
            ‹
          </button>
          <button
            type="button"
            className="min-w-[110px] rounded-md px-2 py-1 text-sm font-semibold text-zinc-800 hover:bg-zinc-100"
            title={currentMonthTitle}
            onClick={() => actions.homeBillingMonth()}
          >
            {title}
          </button>
          <button
            type="button"
            className={navClass}
            title={nextMonthTitle}
            aria-label={nextMonthTitle}
            onClick={() => actions.nextBillingMonth()}
          >
            ›
          </button>
        </div>
        <div />
      </div>
      {s.invoices.length > 0 ? (
        <>
          <div className="mb-3 grid grid-cols-2 gap-2 md:grid-cols-4">
            <Tile label="Clients" value={String(totals.clients)} tone="bg-zinc-100 text-zinc-800" />
            <Tile label="Billed" value={fmt(totals.billed)} tone="bg-zinc-100 text-zinc-800" />
            <Tile label="Paid" value={fmt(totals.paid)} tone="bg-zinc-100 text-zinc-800" />
            <Tile
              label="Outstanding"
              value={fmt(totals.outstanding)}
              tone={totals.outstanding > 0 ? 'bg-amber-50 text-amber-800' : 'bg-emerald-50 text-emerald-800'}
            />
          </div>
          <div className="flex flex-col gap-2">
            {s.invoices.map((inv) => {
              const key = cardKey(inv);
              return (
                <InvoiceCard
                  key={key}
                  inv={inv}
                  money={money}
                  dateFormat={dateFormat}
                  weekStartDay={weekStartDay}
                  hasExportFolder={hasExportFolder}
                  exportBusy={s.exportBusy}
                  collapsed={s.collapsedRows[key] ?? true}
                  picked={picked[key]}
                  onPick={(date) => setPicked((p) => ({ ...p, [key]: date }))}
                />
              );
            })}
          </div>
        </>
      ) : (
        <div className="rounded-lg border border-dashed border-zinc-300 p-6 text-center">
          <p className="text-sm text-zinc-700">{emptyMonthText(title)}</p>
          <p className="text-xs text-zinc-500">{emptyMonthDetail}</p>
        </div>
      )}
    </section>
  );
}
