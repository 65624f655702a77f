// The weekly grid's shared looks: the columns that stick at the left and the headings at the top,
// the focused look of its choosers and notes, the cells' padding and least widths by view, and the
// boxes that keep a keystroke's layout inside a cell.

import type { CSSProperties } from 'react';

/**
 * The client and project columns stay at the left while the week scrolls sideways, the headings
 * at the top while it scrolls down: the page scrolls as a whole, so both stick natively, at the
 * window's left edge and under the frame's top part (`--frame-top`). The week scrolls sideways
 * only in a window narrower than its table's least width (`gridTableClassOf`), where the client
 * column is exactly as wide as the project column's offset says (16 % of 900 px). From a window
 * 1280 px wide the client column takes its share of the room. The project column has room for
 * "Choose a client first" from a window 1024 px wide (`GridColumns`). Cells that stick have a
 * ground of their own, so the scrolled cells pass under them.
 */
const stickyColumns = {
  normal: { client: 'xl:min-w-[220px]', projectLeft: 'left-[144px] xl:left-[220px]', project: 'xl:min-w-[212px]' },
  compact: { client: '', projectLeft: 'left-[144px] xl:left-[190px]', project: '' },
};
export const stickyColumnsOf = (compactView: boolean) => (compactView ? stickyColumns.compact : stickyColumns.normal);
export const stickyClient = 'sticky left-0';
export const headCell = 'sticky top-[var(--frame-top,0px)] bg-zinc-50 shadow-[inset_0_-1px_0_theme(colors.zinc.200)]';

/**
 * The focused look of the grid's choosers and notes: the day cells' zinc-50 and 2 px slate-700 ring
 * inside the edge, drawn as an outline, which WebKitGTK also draws around a native choice.
 */
export const fieldFocus = 'focus:bg-zinc-50 focus:outline-2 focus:-outline-offset-2 focus:outline-slate-700';

export const cellYOf = (compactView: boolean) => (compactView ? 'py-1' : 'py-2');

/**
 * The least widths of the normal view's columns from a window 1280 px wide, where the table lays
 * itself out by its content: together they fit 1280 px beside a scroll bar that takes room.
 * Below 1280 px, and in the compact view, the columns' widths are set (`GridColumns`).
 */
export const minWidthsOf = (compactView: boolean) =>
  compactView
    ? { notes: '', day: '', total: '' }
    : { notes: 'xl:min-w-[160px]', day: 'xl:min-w-[72px]', total: 'xl:min-w-[84px]' };

/**
 * The table: below a window 1280 px wide its columns' widths are set (`GridColumns`) and its text
 * is the extra-small size, so that the whole week, its totals and every remove button fit a window
 * 960 px wide, the least a 1920 x 1200 screen at twice the scale leaves; narrower still it scrolls
 * sideways from 900 px. From 1280 px the normal view lays itself out by its content, the compact
 * view keeps its set widths and scrolls sideways below their sum (190 + 212 + 146 + 7 x 77 + 88 +
 * 44 px; 77 px is the least a day column needs to show a daily total such as "50h 45m" apart from
 * its neighbours, 88 px the total column a week total such as "117h 45m").
 */
export const gridTableClassOf = (compactView: boolean) =>
  `min-w-[900px] table-fixed text-xs ${compactView ? 'xl:min-w-[1219px]' : 'xl:table-auto'} xl:text-sm`;

/**
 * The daily and weekly totals below 1280 px: 11 px, so "50h 40m" stands apart from its neighbours
 * in a day column of 62 px, in which a day cell shows "10h 30m" whole.
 */
export const footTextClass = 'text-[11px] xl:text-sm';

/**
 * A total sits in a box of one line that its text does not resize (size and layout containment),
 * so a keystroke that changes a total has that box laid out alone, not the week's table. For the
 * table's column widths the box counts as wide as its text's characters, a digit's width each,
 * and at least its room (`totalWidth`): so the columns move only when a total grows past its room
 * by a character or shrinks back, not with every keystroke.
 */
export const totalBox = 'block h-[1lh] [contain:size_layout_style]';

/**
 * Each kind of total's room, in characters: what its column holds at its least width, a character
 * more for a row's total, whose column takes "10h 30m" at 2 px more. Totals that stay within their
 * room, as a week's typing mostly does, leave every column's width and the boxes' styles as they
 * were: a keystroke that moved a column would have the browser lay out and draw the whole table.
 */
export const totalRoom = { row: 7, day: 6, week: 7 };

/** The width a total's box counts as for the table's columns. */
export function totalWidth(text: string, room: number): CSSProperties {
  return { containIntrinsicWidth: `${Math.max(room, text.length)}ch` };
}

/**
 * A day cell's field sits in a box of the cell's height that nothing inside it can resize (size
 * and layout containment), the height its field had alone in the cell: 36 px, 28 px compact. So
 * the field's keystrokes, its placeholder included, lay out the box alone. For the table's column
 * widths the box counts as nothing; the day's heading asks for the room a field asks for instead
 * (`DayWidth` in GridEdges).
 */
export const dayBox = {
  normal: 'block h-9 [contain:size_layout_style]',
  compact: 'block h-7 [contain:size_layout_style]',
};
