// One day cell of the weekly grid: the text stays as typed, every change goes straight to the
// week's rows in the form the core reads, and the text is tidied when the focus leaves the cell;
// the row's hours show with the user's decimal mark.
// A text that is not hours is marked, with its reason beside it. Memoised: a keystroke in one cell
// leaves the row's other cells alone.

import { memo, useId, useLayoutEffect, useState, type KeyboardEvent } from 'react';
import { hoursProblem, shownHoursText, storedHoursText, tidyHoursText } from '../../lib/hourInput';

export interface HourCellProps {
  address: string;
  value: string;
  onChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  compactView: boolean;
}

export const HourCell = memo(function HourCell({ address, value, onChange, onKeyDown, compactView }: HourCellProps) {
  const [shown, setShown] = useState(() => shownHoursText(value));
  // Typed into since the focus came: a text that more keys may still make hours is not marked yet.
  const [typing, setTyping] = useState(false);
  const reasonId = useId();

  // A new value of the row (a loaded week, undo, redo) replaces the text, unless it is what the
  // text on screen is stored as: "1:30" stays as typed while the row holds "1h 30m".
  useLayoutEffect(() => {
    setShown((text) => (storedHoursText(text) === value ? text : shownHoursText(value)));
  }, [value]);

  const problem = hoursProblem(shown, typing);

  // A flex column, so the field sits without a baseline gap below it, as it would alone in the cell.
  return (
    <div className={`flex flex-col ${problem ? 'bg-red-50 text-red-700 shadow-[inset_0_0_0_2px_theme(colors.red.600)]' : ''}`}>
      <input
        type="text"
        inputMode="decimal"
        data-grid-cell={address}
        value={shown}
        placeholder="0"
        aria-invalid={problem ? true : undefined}
        aria-describedby={problem ? reasonId : undefined}
        className={`w-full bg-transparent px-1 text-center tabular-nums outline-none focus:bg-zinc-50 focus:shadow-[inset_0_0_0_2px_theme(colors.slate.700)] ${
          compactView ? 'py-1' : 'py-2'
        }`}
        onChange={(event) => {
          const text = event.target.value;
          setTyping(true);
          setShown(text);
          onChange(storedHoursText(text));
        }}
        onBlur={() => {
          // A cell only passed through keeps its text, however it is spelled.
          if (!typing) return;
          setTyping(false);
          const tidy = tidyHoursText(shown);
          setShown(shownHoursText(tidy));
          onChange(tidy);
        }}
        onKeyDown={onKeyDown}
      />
      {problem && (
        <p id={reasonId} className="px-1 pb-1 text-center text-[11px] font-medium leading-tight">
          {problem}
        </p>
      )}
    </div>
  );
});
