// One day cell of the weekly grid: only an hours text can be typed into it, every change goes
// straight to the week's rows, and the text is tidied when the focus leaves the cell. Memoised: a
// keystroke in one cell leaves the row's other cells alone.

import { memo, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { filterHoursInput, normalizeHoursOnBlur } from '../lib/hourInput';

export interface HourCellProps {
  address: string;
  value: string;
  onChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  compactView: boolean;
}

export const HourCell = memo(function HourCell({ address, value, onChange, onKeyDown, compactView }: HourCellProps) {
  const [shown, setShown] = useState(value);
  const atFocus = useRef(value);
  const input = useRef<HTMLInputElement>(null);
  // Where the caret goes after a change: a refused character must not throw it to the end.
  const caret = useRef<number | null>(null);
  // A refused keystroke leaves the text as it was; rendering anyway puts the caret back.
  const [, setEdits] = useState(0);

  useLayoutEffect(() => {
    setShown(value);
  }, [value]);

  useLayoutEffect(() => {
    const el = input.current;
    if (caret.current === null || !el || document.activeElement !== el) return;
    el.setSelectionRange(caret.current, caret.current);
    caret.current = null;
  });

  return (
    <input
      ref={input}
      type="text"
      inputMode="decimal"
      data-grid-cell={address}
      value={shown}
      placeholder="0"
      className={`w-full bg-transparent px-1 text-center tabular-nums outline-none focus:bg-zinc-50 focus:shadow-[inset_0_0_0_1px_theme(colors.slate.700)] ${
        compactView ? 'py-1' : 'py-2'
      }`}
      onFocus={() => {
        atFocus.current = shown;
      }}
      onChange={(event) => {
        const raw = event.target.value;
        const filtered = filterHoursInput(raw);
        // Only a refused or rewritten character moves the caret; an accepted one leaves it where the
        // browser put it, and setting it anyway would lay out the whole grid once more per keystroke.
        if (filtered !== raw) {
          const at = event.target.selectionStart ?? raw.length;
          caret.current = Math.max(0, Math.min(filtered.length, at - (raw.length - filtered.length)));
        }
        setShown(filtered);
        setEdits((n) => n + 1);
        onChange(filtered);
      }}
      onBlur={() => {
        const tidy = normalizeHoursOnBlur(shown, atFocus.current);
        setShown(tidy);
        onChange(tidy);
      }}
      onKeyDown={onKeyDown}
    />
  );
});
