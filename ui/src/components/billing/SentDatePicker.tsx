// The sent date of an invoice card: a date button that opens a month calendar; a mouse press
// outside it or Escape closes the calendar.

import { useEffect, useRef, useState } from 'react';
import { addMonths, currentMonthKey, monthTitle, toDateKey } from '../../lib/dates';
import { calendarCells, shortSentDate, weekdayNames } from '../../lib/invoiceCard';
import { useDismiss } from '../dismiss';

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

  useDismiss(open, root, () => setOpen(false), button);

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
          <div className="grid grid-cols-7 gap-0.5 text-center text-sm uppercase text-zinc-500" data-testid="calendar-weekdays">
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
