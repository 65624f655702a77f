// One day cell of the weekly grid: the text stays as typed, every change goes straight to the
// week's rows in the form the core reads, and the text is tidied when the focus leaves the cell;
// the row's hours show with the user's decimal mark.
// A text that is not hours is marked, with its reason hung below the cell. Memoised: a keystroke
// in one cell leaves the row's other cells alone. The field sits in a box of the cell's height
// whose size nothing inside it changes (gridLooks' `dayBox`), so a keystroke, the placeholder
// coming and going included, lays out that box alone, never the week's table.

import { memo, useId, useLayoutEffect, useState, type KeyboardEvent } from 'react';
import { hoursProblem, shownHoursText, storedHoursText, tidyHoursText } from '../../lib/hourInput';
import { dayBox } from './gridLooks';

export interface HourCellProps {
  address: string;
  value: string;
  onChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  compactView: boolean;
}

const problemLook = 'bg-red-50 text-red-700 shadow-[inset_0_0_0_2px_theme(colors.red.600)]';
// Hung below the cell, over the next row, in the cell's red: the row keeps its height. It lies
// beside the field's box, not in it, since the box is a stacking context of its own; the cell
// holding it is positioned for it, and its row then stops being a stacking context (GridRow).
const reasonLook =
  'absolute inset-x-0 top-full z-10 rounded-b bg-red-50 px-1 pb-1 pt-0.5 text-center text-[11px] font-medium leading-tight text-red-700 shadow-[inset_2px_0_0_theme(colors.red.600),inset_-2px_-2px_0_theme(colors.red.600)]';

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

  return (
    <>
      <div className={`${compactView ? dayBox.compact : dayBox.normal} ${problem ? problemLook : ''}`}>
        <input
          type="text"
          inputMode="decimal"
          data-grid-cell={address}
          value={shown}
          placeholder="0"
          aria-invalid={problem ? true : undefined}
          aria-describedby={problem ? reasonId : undefined}
          className="block h-full w-full bg-transparent px-1 text-center tabular-nums outline-none focus:bg-zinc-50 focus:shadow-[inset_0_0_0_2px_theme(colors.slate.700)]"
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
      </div>
      {problem && (
        <p id={reasonId} className={reasonLook}>
          {problem}
        </p>
      )}
    </>
  );
});
