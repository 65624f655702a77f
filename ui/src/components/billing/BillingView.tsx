// The Billing tab: the invoice records of one billing month with its navigation, the month's
// totals and one card per invoice (`InvoiceCard`).

import { useState } from 'react';
import { currentMonthKey, monthTitle } from '../../lib/dates';
import { cardKey, monthTotals } from '../../lib/invoiceCard';
import { formatMoney } from '../../lib/money';
import { earliestBillingMonth } from '../../state/billing';
import { shallowEqual, useActions, useAppState } from '../../state/react';
import { InvoiceCard, type Money } from './InvoiceCard';
import { TotalTile } from './TotalTile';

export const noEarlierMonthsTitle = 'No earlier billing months';
export const previousMonthTitle = 'Previous billing month';
export const nextMonthTitle = 'Next billing month';
export const currentMonthTitle = 'Current billing month';
export const emptyMonthText = (title: string) => `No invoices for ${title} yet.`;
export const emptyMonthDetail = 'Tracked hours for that billing month will appear here.';
/** A month after today's: the core makes its invoices only once it has begun. */
export const notBegunText = 'This month has not begun.';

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
  // Dimmed by its colours rather than its opacity at the first month, so that its focus ring
  // keeps full strength there.
  const navClass =
    'flex h-8 w-8 items-center justify-center rounded-md border border-zinc-300 bg-white hover:bg-zinc-50 aria-disabled:border-zinc-300/40 aria-disabled:text-zinc-900/40 aria-disabled:hover:bg-white';

  return (
    <section className="rounded-xl border border-zinc-200 bg-white p-4" data-testid="billing-view">
      <div className="mb-3 grid grid-cols-3 items-center">
        <div>
          <h2 className="text-base font-semibold text-zinc-900">Invoices</h2>
          <p className="text-sm text-zinc-500">{`Totals for ${title}.`}</p>
        </div>
        <div className="flex items-center justify-center gap-1">
          {/* Shown and announced as disabled at the first month, but not a disabled control, which
              would drop the focus to the page: the keyboard that stepped back stays here, where
              its next Enter changes nothing (the action refuses an earlier month and says so). */}
          <button
            type="button"
            className={navClass}
            aria-disabled={atEarliest || undefined}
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
            <TotalTile label="Clients" value={String(totals.clients)} tone="bg-zinc-100 text-zinc-800" />
            <TotalTile label="Billed" value={fmt(totals.billed)} tone="bg-zinc-100 text-zinc-800" />
            <TotalTile label="Paid" value={fmt(totals.paid)} tone="bg-zinc-100 text-zinc-800" />
            <TotalTile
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
          <p className="text-sm text-zinc-700">
            {s.billingReference > currentMonthKey() ? notBegunText : emptyMonthText(title)}
          </p>
          <p className="text-xs text-zinc-500">{emptyMonthDetail}</p>
        </div>
      )}
    </section>
  );
}
