// The sent date of an invoice card: a date button that opens a month calendar; a mouse press
// outside it or Escape closes the calendar. The days are one grid with one Tab stop: the arrow
// keys move by day and week, Home and End to the ends of the week, Page Up and Page Down by month
// (with Shift by year), into the next or previous month where they lead; Enter or Space picks.

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { addDays, addMonths, currentMonthKey, monthTitle, toDateKey } from '../../lib/dates';
import { calendarCells, clampWeekStart, shortSentDate, weekdayNames } from '../../lib/invoiceCard';
import { useDismiss } from '../controls/dismiss';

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

/** The same day of the month n months on, or that month's last day where it is shorter. */
function sameDayMonthsOn(day: string, n: number): string {
  const first = addMonths(day, n);
  const last = addDays(addMonths(first, 1), -1);
  return Number(day.slice(8)) > Number(last.slice(8)) ? last : `${first.slice(0, 8)}${day.slice(8)}`;
}

/** The day a key moves the focus to from `day`, or null for a key the calendar leaves alone. */
export function calendarKeyTarget(key: string, shiftKey: boolean, day: string, weekStartDay: number): string | null {
  const [y, m, d] = day.split('-').map(Number);
  const column = (new Date(y, m - 1, d).getDay() - clampWeekStart(weekStartDay) + 7) % 7;
  switch (key) {
    case 'ArrowLeft':
      return addDays(day, -1);
    case 'ArrowRight':
      return addDays(day, 1);
    case 'ArrowUp':
      return addDays(day, -7);
    case 'ArrowDown':
      return addDays(day, 7);
    case 'Home':
      return addDays(day, -column);
    case 'End':
      return addDays(day, 6 - column);
    case 'PageUp':
      return sameDayMonthsOn(day, shiftKey ? -12 : -1);
    case 'PageDown':
      return sameDayMonthsOn(day, shiftKey ? 12 : 1);
    default:
      return null;
  }
}

/** The calendar's cells in weeks of seven, the last one filled up with blanks. */
function weeksOf(cells: (string | null)[]): (string | null)[][] {
  const weeks: (string | null)[][] = [];
  for (let i = 0; i < cells.length; i += 7) {
    const week = cells.slice(i, i + 7);
    while (week.length < 7) week.push(null);
    weeks.push(week);
  }
  return weeks;
}

export function SentDatePicker({ value, onChange, disabled = false, dateFormat, weekStartDay }: SentDatePickerProps) {
  const [open, setOpen] = useState(false);
  const [upward, setUpward] = useState(false);
  const [shown, setShown] = useState(() => monthOf(value));
  // The day the keyboard is on; it holds the days' Tab stop while it is in the shown month.
  const [active, setActive] = useState('');
  // Set when the focus should go to the active day once it is drawn (opening, a key), not after "Prev" or "Next".
  const focusActive = useRef(false);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const grid = useRef<HTMLDivElement>(null);

  useEffect(() => setShown(monthOf(value)), [value]);

  useDismiss(open, root, () => setOpen(false), button);

  const selected = /^\d{4}-\d{2}-\d{2}$/.test(value) ? value : toDateKey(new Date());
  const cells = calendarCells(shown, weekStartDay);
  const days = cells.filter((c): c is string => c !== null);
  const stop = days.includes(active) ? active : days.includes(selected) ? selected : days[0];

  useEffect(() => {
    if (!open || !focusActive.current) return;
    focusActive.current = false;
    grid.current?.querySelector<HTMLButtonElement>(`[data-day="${stop}"]`)?.focus();
  });

  const toggle = () => {
    if (disabled) return;
    if (!open && button.current) setUpward(opensUpward(button.current.getBoundingClientRect(), window.innerHeight));
    if (!open) {
      setActive(selected);
      focusActive.current = true;
    }
    setOpen(!open);
  };
  const step = (n: number) => setShown((m) => addMonths(m || currentMonthKey(), n));
  const pick = (day: string) => {
    onChange(day);
    setOpen(false);
    button.current?.focus();
  };
  const onGridKey = (event: KeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey || !stop) return;
    const next = calendarKeyTarget(event.key, event.shiftKey, stop, weekStartDay);
    if (next === null) return;
    event.preventDefault();
    setShown(monthOf(next));
    setActive(next);
    focusActive.current = true;
  };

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
          {/* eslint-disable-next-line jsx-a11y/interactive-supports-focus -- The day buttons hold the grid's one Tab stop and take the focus; their keys bubble up to it. */}
          <div
            ref={grid}
            role="grid"
            aria-label={shown ? monthTitle(shown, dateFormat) : undefined}
            className="flex flex-col gap-0.5 text-center text-sm"
            onKeyDown={onGridKey}
          >
            {/* The day grid's gaps, so that three-letter names never touch. */}
            <div role="row" className="grid grid-cols-7 gap-0.5 text-sm uppercase text-zinc-500" data-testid="calendar-weekdays">
              {weekdayNames(weekStartDay, dateFormat).map((name) => (
                <span key={name} role="columnheader">
                  {name}
                </span>
              ))}
            </div>
            {weeksOf(cells).map((week, w) => (
              <div key={w} role="row" className="grid grid-cols-7 gap-0.5">
                {week.map((day, i) =>
                  day === null ? (
                    <span key={`blank-${i}`} role="gridcell" />
                  ) : (
                    <span key={day} role="gridcell" aria-selected={day === selected} className="flex">
                      <button
                        type="button"
                        data-day={day}
                        tabIndex={day === stop ? 0 : -1}
                        // The day the keys are on shows whenever it has the focus, as the active
                        // item of a menu does: WebKitGTK does not count a scripted focus as visible.
                        className={`w-full rounded py-0.5 focus:outline focus:outline-2 focus:outline-offset-1 focus:outline-slate-900 ${day === selected ? 'bg-slate-900 font-semibold text-white' : 'hover:bg-zinc-100'}`}
                        onClick={() => pick(day)}
                      >
                        {Number(day.slice(8))}
                      </button>
                    </span>
                  ),
                )}
              </div>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
