import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BillingView } from '../../../src/components/billing/BillingView';
import { nothingToInvoiceTitle, showControlsTitle } from '../../../src/components/billing/InvoiceCard';
import { PaidAmountEditor } from '../../../src/components/billing/PaidAmountEditor';
import { opensUpward } from '../../../src/components/billing/SentDatePicker';
import type { InvoiceRecord } from '../../../src/lib/types';
import { createAppState } from '../../../src/state/appState';
import { AppStateProvider } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeInvoice, settle } from '../../support/fakeCore';

vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 9, 0));
});
afterEach(() => vi.useRealTimers());

function setup(invoices: InvoiceRecord[], fields: { invoiceMonths?: string[]; billingReference?: string } = {}) {
  const config = defaultConfig({ dateFormat: 'us' });
  const fake = new FakeCore({ config, invoices }).install();
  const app = createAppState({
    config,
    invoices,
    invoiceMonths: fields.invoiceMonths ?? ['2026-04-01', '2026-05-01'],
    billingReference: fields.billingReference ?? '2026-05-01',
    activeTab: 'billing',
  });
  const user = userEvent.setup({ delay: null });
  const { unmount } = render(
    <AppStateProvider value={app}>
      <BillingView />
    </AppStateProvider>,
  );
  return { app, fake, user, unmount };
}

const card = (i = 0) => screen.getAllByTestId('invoice-card')[i];
const expand = async (user: ReturnType<typeof userEvent.setup>, i = 0) =>
  user.click(within(card(i)).getByTitle(showControlsTitle));

describe('BillingView', () => {
  it('shows the month totals, Outstanding amber above 0 and green at exactly 0', () => {
    setup([
      makeInvoice({ clientId: 'a', clientName: 'Acme', amountDue: 1000, amountPaid: 400 }),
      makeInvoice({ clientId: 'b', clientName: 'Beta', amountDue: 500, amountPaid: 0 }),
    ]);
    expect(screen.getByText('Totals for May 2026.')).toBeInTheDocument();
    expect(screen.getByTestId('tile-Clients')).toHaveTextContent('2');
    // Each label small, uppercase and semibold at 70 % above its figure.
    expect(within(screen.getByTestId('tile-Clients')).getByText('Clients')).toHaveClass('text-sm', 'uppercase', 'font-semibold', 'opacity-85');
    expect(screen.getByTestId('tile-Billed')).toHaveTextContent('$1,500.00');
    expect(screen.getByTestId('tile-Paid')).toHaveTextContent('$400.00');
    expect(screen.getByTestId('tile-Outstanding')).toHaveTextContent('$1,100.00');
    expect(screen.getByTestId('tile-Outstanding')).toHaveClass('text-amber-800');
    document.body.innerHTML = '';
    setup([makeInvoice({ amountDue: 300, amountPaid: 300, status: 'paid' })]);
    expect(screen.getByTestId('tile-Outstanding')).toHaveTextContent('$0.00');
    expect(screen.getByTestId('tile-Outstanding')).toHaveClass('text-emerald-800');
  });

  it('navigates months: the earliest disables "‹", "›" goes past today into a month not begun', async () => {
    const { app, user } = setup([makeInvoice()], { billingReference: '2026-04-01' });
    const prev = screen.getByRole('button', { name: 'Previous billing month' });
    // Disabled as announced and drawn, yet holding the focus that reached it.
    expect(prev).toHaveAttribute('aria-disabled', 'true');
    expect(prev).toHaveAttribute('title', 'No earlier billing months');
    await user.click(prev);
    expect(app.get().billingReference).toBe('2026-04-01');
    await user.click(screen.getByRole('button', { name: 'Next billing month' }));
    await user.click(screen.getByRole('button', { name: 'Next billing month' }));
    await act(() => settle());
    expect(app.get().billingReference).toBe('2026-06-01');
    expect(screen.getByText('This month has not begun.')).toBeInTheDocument();
    expect(screen.queryByText(/No invoices for/)).not.toBeInTheDocument();
    expect(screen.queryByTestId('tile-Billed')).not.toBeInTheDocument();
    expect(prev).not.toHaveAttribute('aria-disabled');
    await user.click(screen.getByRole('button', { name: 'June 2026' }));
    expect(app.get().billingReference).toBe('2026-05-01');
  });

  it('a card starts collapsed and shows its badges, number line and controls when opened', async () => {
    const { user } = setup([
      makeInvoice({
        clientName: 'Acme Ltd', invoiceNumber: '2026-05-Acme Ltd', sentAt: '2026-05-05T10:00:00.000Z',
        exportCount: 2, amountDue: 1000, amountPaid: 250,
      }),
    ]);
    const c = card();
    expect(within(c).getByText('Unpaid')).toBeInTheDocument();
    expect(within(c).getByText('Sent May 5')).toBeInTheDocument();
    expect(within(c).getByText('Needs review')).toBeInTheDocument();
    expect(within(c).getByText('Exported 2x')).toHaveAttribute('title', 'This invoice has been exported 2 times as PDF or HTML');
    expect(within(c).queryByText('Payment')).not.toBeInTheDocument();
    await expand(user);
    expect(within(c).getByRole('button', { name: 'Hide invoice controls for Acme Ltd, May 2026' })).toHaveAttribute('aria-expanded', 'true');
    expect(within(c).getByTestId('invoice-line')).toHaveTextContent('2026-05-Acme Ltd|10.00h at $100.00/hBalance $750.00');
    expect(within(c).getByRole('button', { name: 'Re-number' })).toBeInTheDocument();
  });

  it('an empty number shows the month-and-name text without "Re-number"', async () => {
    const { user } = setup([makeInvoice({ clientName: 'Acme', invoiceNumber: '', sentAt: '2026-05-05T10:00:00Z' })]);
    await expand(user);
    expect(within(card()).getByTestId('invoice-line')).toHaveTextContent(/^2026-05-Acme\|/);
    expect(within(card()).queryByRole('button', { name: 'Re-number' })).not.toBeInTheDocument();
    expect(within(card()).queryByText('Needs review')).not.toBeInTheDocument();
  });

  it('nothing due disables both exports', () => {
    setup([makeInvoice({ amountDue: 0 })]);
    for (const name of ['PDF', 'HTML']) {
      const b = within(card()).getByRole('button', { name });
      expect(b).toBeDisabled();
      expect(b).toHaveAttribute('title', nothingToInvoiceTitle);
    }
  });

  it('a busy export marks its button and disables both; the HTML title follows the export folder', async () => {
    const { app, fake, user } = setup([makeInvoice()]);
    expect(within(card()).getByRole('button', { name: 'HTML' })).toHaveAttribute('title', 'Choose where to create the invoice');
    act(() => app.set({ config: defaultConfig({ exportFolder: '/home/ada/Invoices' }) }));
    expect(within(card()).getByRole('button', { name: 'HTML' })).toHaveAttribute('title', 'Create and open HTML invoice');
    fake.hold('export_invoice_pdf');
    await user.click(within(card()).getByRole('button', { name: 'PDF' }));
    expect(within(card()).getByRole('button', { name: 'PDF...' })).toBeDisabled();
    expect(within(card()).getByRole('button', { name: 'HTML' })).toBeDisabled();
    expect(fake.callsOf('export_invoice_pdf')[0]).toMatchObject({ clientId: 'c1', month: '2026-05-01' });
    await act(async () => {
      fake.pending('export_invoice_pdf')[0].release();
      await settle();
    });
    expect(within(card()).getByRole('button', { name: 'PDF' })).toBeEnabled();
  });

  it('a locked card disables the calendar and offers Unlock; the paid pill still acts', async () => {
    const { fake, user } = setup([makeInvoice({ locked: true, sentAt: '2026-05-05T10:00:00Z' })]);
    await expand(user);
    expect(within(card()).getByRole('button', { name: 'May 5' })).toBeDisabled();
    expect(within(card()).queryByRole('button', { name: 'Mark sent' })).not.toBeInTheDocument();
    await user.click(within(card()).getByRole('button', { name: 'Unlock' }));
    await act(() => settle());
    expect(fake.callsOf('update_invoice_status')[0]).toMatchObject({ locked: false });
    await user.click(within(card()).getByRole('button', { name: 'Mark paid' }));
    await act(() => settle());
    expect(fake.callsOf('update_invoice_status')).toHaveLength(2);
  });

  it('a picked sent date goes out as that day with "Mark sent", and Escape closes the calendar', async () => {
    // April's invoice sent on 20 May: the calendar offers today.
    const { fake, user } = setup([makeInvoice({ month: '2026-04-01' })], {});
    await expand(user);
    const picker = within(card()).getByRole('button', { name: 'May 20' });
    await user.click(picker);
    expect(screen.getByRole('dialog', { name: 'Sent date calendar' })).toHaveTextContent('May 2026');
    // The weekday row starts on the week start day, in small light grey capitals.
    expect(screen.getByTestId('calendar-weekdays')).toHaveTextContent('MonTueWedThuFriSatSun');
    expect(screen.getByTestId('calendar-weekdays')).toHaveClass('text-sm', 'uppercase', 'text-zinc-500');
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await user.click(picker);
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: '7' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await user.click(within(card()).getByRole('button', { name: 'Mark sent' }));
    await act(() => settle());
    const change = fake.callsOf('update_invoice_status')[0] as { sentAt: string; locked: boolean };
    expect(change.locked).toBe(true);
    expect(change.sentAt).toBe('2026-05-07');
  });

  it('a status change from the keyboard leaves the focus on the card\'s heading, so a second Enter undoes nothing', async () => {
    interface Case {
      button: string;
      record: Partial<InvoiceRecord>;
      /** The button that now stands where the pressed one stood, if any. */
      after: string | null;
    }
    const cases: Case[] = [
      { button: 'Mark sent', record: {}, after: 'Unlock' },
      { button: 'Unlock', record: { locked: true, sentAt: '2026-05-05T10:00:00Z' }, after: 'Mark sent' },
      { button: 'Mark paid', record: {}, after: 'Mark unpaid' },
      { button: 'Re-number', record: { invoiceNumber: '2026-05-Acme Ltd' }, after: null },
    ];
    for (const c of cases) {
      const { fake, user, unmount } = setup([makeInvoice({ clientName: 'Acme Ltd', ...c.record })]);
      await expand(user);
      within(card()).getByRole('button', { name: c.button }).focus();
      await user.keyboard('{Enter}');
      await act(() => settle());
      if (c.after) expect(within(card()).getByRole('button', { name: c.after }), c.button).toBeInTheDocument();
      const sent = fake.calls.length;
      await user.keyboard('{Enter}');
      await act(() => settle());
      expect(fake.calls.length, c.button).toBe(sent);
      expect(document.activeElement, c.button).toBe(within(card()).getByRole('heading', { name: 'Acme Ltd' }));
      unmount();
    }
  });

  it('the calendar is one Tab stop whose keys move by day, week and month, and Enter picks the day', async () => {
    const { user } = setup([makeInvoice({ month: '2026-04-01', sentAt: '2026-04-30' })]);
    await expand(user);
    within(card()).getByRole('button', { name: 'Apr 30' }).focus();
    await user.keyboard('{Enter}');
    const calendar = screen.getByRole('dialog', { name: 'Sent date calendar' });
    const focusedDay = () => {
      const el = document.activeElement as HTMLElement;
      return `${within(calendar).getByRole('grid').getAttribute('aria-label')} ${el.textContent}`;
    };
    expect(focusedDay()).toBe('April 2026 30');
    // The week starts on Monday; 6 April 2026 is one.
    const walk: [string, string][] = [
      ['{ArrowLeft}', 'April 2026 29'],
      ['{ArrowUp}', 'April 2026 22'],
      ['{ArrowDown}{ArrowDown}', 'May 2026 6'],
      ['{ArrowRight}', 'May 2026 7'],
      ['{PageUp}', 'April 2026 7'],
      ['{Home}', 'April 2026 6'],
      ['{End}', 'April 2026 12'],
      ['{PageDown}', 'May 2026 12'],
      ['{Shift>}{PageDown}{/Shift}', 'May 2027 12'],
      ['{Shift>}{PageUp}{/Shift}', 'May 2026 12'],
    ];
    for (const [keys, day] of walk) {
      await user.keyboard(keys);
      expect(focusedDay(), keys).toBe(day);
      const stops = within(calendar).getAllByRole('gridcell').flatMap((c) => [...c.querySelectorAll('button')]).filter((b) => b.tabIndex === 0);
      expect(stops, keys).toEqual([document.activeElement]);
    }
    await user.keyboard('{Enter}');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(document.activeElement).toBe(within(card()).getByRole('button', { name: 'May 12' }));
    // Reopened, the calendar starts on the picked day.
    await user.keyboard('{Enter}');
    expect(focusedDay()).toBe('May 2026 12');
    await user.keyboard('{Escape}');
    expect(document.activeElement).toBe(within(card()).getByRole('button', { name: 'May 12' }));
  });

  it('a failed action shows its red prefix and leaves the card as it was', async () => {
    const { app, fake, user } = setup([makeInvoice()]);
    fake.fail('update_invoice_status', 'disk full');
    await expand(user);
    await user.click(within(card()).getByRole('button', { name: 'Mark paid' }));
    await act(() => settle());
    expect(app.get()).toMatchObject({ status: 'Mark paid failed: disk full', statusColor: 'red' });
    expect(within(card()).getByText('Unpaid')).toBeInTheDocument();
  });
});

describe('PaidAmountEditor', () => {
  function editor(onSave: (n: number) => Promise<unknown>, amountPaid = 0, amountDue = 1200) {
    const user = userEvent.setup({ delay: null });
    const view = render(
      <PaidAmountEditor amountPaid={amountPaid} amountDue={amountDue} currencyCode="USD" currency="$" onSave={onSave} />,
    );
    return { user, view, field: screen.getByLabelText('Paid amount') as HTMLInputElement };
  }

  it('typing more than due saves the due amount once, even with Save clicked during the blur', async () => {
    const onSave = vi.fn(() => Promise.resolve());
    const { user, field } = editor(onSave);
    await user.click(field);
    expect(field.value).toBe('0.00');
    await user.clear(field);
    await user.type(field, '5000');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await act(() => settle());
    expect(onSave.mock.calls).toEqual([[1200]]);
    expect(field.value).toBe('$1,200.00');
  });

  it('focus and blur without a change saves nothing', async () => {
    const onSave = vi.fn(() => Promise.resolve());
    const { user, field } = editor(onSave, 300);
    await user.click(field);
    await user.tab();
    await act(() => settle());
    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
  });

  it('a failed save keeps the typed amount and lets it be sent again', async () => {
    const onSave = vi.fn().mockRejectedValueOnce('no').mockResolvedValue(undefined);
    const { user, field } = editor(onSave);
    await user.click(field);
    await user.clear(field);
    await user.type(field, '250');
    await user.tab();
    await act(() => settle());
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(field.value).toBe('$250.00');
    const save = screen.getByRole('button', { name: 'Save' });
    expect(save).toBeEnabled();
    await user.click(save);
    await act(() => settle());
    expect(onSave.mock.calls).toEqual([[250], [250]]);
  });

  it('a new amountPaid from the records resets the text', () => {
    const onSave = vi.fn(() => Promise.resolve());
    const { view, field } = editor(onSave, 0);
    view.rerender(<PaidAmountEditor amountPaid={400} amountDue={1200} currencyCode="USD" currency="$" onSave={onSave} />);
    expect(field.value).toBe('$400.00');
    fireEvent.focus(field);
    expect(field.value).toBe('400.00');
  });
});

describe('calendar placement', () => {
  it('opens upward only near the bottom and far from the top', () => {
    const cases: [{ top: number; bottom: number }, number, boolean][] = [
      [{ top: 600, bottom: 630 }, 800, true],
      [{ top: 300, bottom: 330 }, 500, false],
      [{ top: 100, bottom: 130 }, 800, false],
    ];
    for (const [rect, h, want] of cases) expect(opensUpward(rect, h)).toBe(want);
  });
});
