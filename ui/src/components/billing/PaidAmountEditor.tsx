// The paid amount of an invoice card: an amount field with a Save button. Enter in the field and
// leaving it save a changed amount too; a save already running is never started twice. The amount
// is typed and shown as the user's locale writes numbers, as in every number field.

import { useEffect, useRef, useState } from 'react';
import { amountChanged, paidAmountWithin, readPaidAmount } from '../../lib/invoiceCard';
import { formatMoney } from '../../lib/money';
import { numberText } from '../../lib/numberText';

export interface PaidAmountEditorProps {
  amountPaid: number;
  amountDue: number;
  currencyCode: string;
  currency: string;
  onSave: (amount: number) => Promise<unknown>;
  /** Told why the text left in the field is no amount; nothing is saved. */
  onRefuse?: (reason: string) => void;
}

const typedText = (amount: number) => numberText(amount, 'money');

const paidFieldBox = 'col-start-1 row-start-1 rounded-md border px-2 py-1 text-right text-sm tabular-nums';
// A 2 px ring around the field while it is focused; the border keeps telling a refused amount in red.
const paidFieldFocus = 'outline-none focus:outline-slate-700 focus:outline-offset-0';

export function PaidAmountEditor({ amountPaid, amountDue, currencyCode, currency, onSave, onRefuse }: PaidAmountEditorProps) {
  const [text, setText] = useState(() => typedText(amountPaid));
  const [focused, setFocused] = useState(false);
  const [saving, setSaving] = useState(false);
  // Read synchronously, so a Save click during the blur cannot start a second save, and an amount
  // already sent is not sent again before the refreshed record arrives.
  const running = useRef(false);
  const sent = useRef<number | null>(null);

  useEffect(() => {
    setText(typedText(amountPaid));
    sent.current = null;
  }, [amountPaid]);

  const marks = [currency, currencyCode];
  const read = readPaidAmount(text, marks);
  const refused = !('amount' in read);
  // A text that does not read leaves the stored amount standing.
  const amount = 'amount' in read ? paidAmountWithin(read.amount, amountDue) : amountPaid;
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

  /** Saves what the field holds and gives the amount saved, or tells why it is no amount. */
  const commit = (left: string): number | null => {
    const value = readPaidAmount(left, marks);
    if (!('amount' in value)) {
      onRefuse?.(value.reason);
      return null;
    }
    const within = paidAmountWithin(value.amount, amountDue);
    save(within);
    return within;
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
          className={`${paidFieldBox} ${paidFieldFocus} w-full min-w-0 ${focused && refused ? 'border-red-500 text-red-600' : 'border-zinc-300'}`}
          value={shown}
          onFocus={(e) => {
            const input = e.currentTarget;
            setText(typedText(amount));
            setFocused(true);
            setTimeout(() => input.select(), 0);
          }}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter' || e.altKey || e.ctrlKey || e.metaKey) return;
            e.preventDefault();
            // The field stays in typing mode and shows the amount it saved.
            const value = commit(e.currentTarget.value);
            if (value !== null) setText(typedText(value));
          }}
          onBlur={(e) => {
            const value = commit(e.currentTarget.value);
            // Typing mode ends once the leaving event has finished.
            setTimeout(() => {
              setFocused(false);
              setText(typedText(value ?? amountPaid));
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
