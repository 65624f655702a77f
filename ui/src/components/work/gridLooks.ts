// The weekly grid's shared looks: the columns that stick at the left and the headings at the top,
// the focused look of its choosers and notes, and the cells' padding and least widths by view.

/**
 * The client and project columns stay at the left while the week scrolls sideways, the headings
 * at the top while it scrolls down: the main area is the one scroller, so both stick natively, at
 * its edges (its padding, 1rem, taken back by the negative insets). Below a window 1280 px wide,
 * where the week can scroll sideways, the client column is exactly as wide as the project
 * column's offset says; from there on the week fits and the column takes its share of the room.
 * The project column has room for "Choose a client first". Cells that stick have a ground of
 * their own, so the scrolled cells pass under them.
 */
const stickyColumns = {
  normal: {
    client: 'w-[220px] min-w-[220px] max-w-[220px] xl:w-auto xl:max-w-none',
    projectLeft: 'left-[204px]',
    project: 'min-w-[212px]',
  },
  compact: { client: '', projectLeft: 'left-[174px]', project: '' },
};
export const stickyColumnsOf = (compactView: boolean) => (compactView ? stickyColumns.compact : stickyColumns.normal);
export const stickyClient = 'sticky -left-4';
export const headCell = 'sticky -top-4 bg-zinc-50 shadow-[inset_0_-1px_0_theme(colors.zinc.200)]';

/**
 * The focused look of the grid's choosers and notes: the day cells' zinc-50 and 2 px slate-700 ring
 * inside the edge, drawn as an outline, which WebKitGTK also draws around a native choice.
 */
export const fieldFocus = 'focus:bg-zinc-50 focus:outline-2 focus:-outline-offset-2 focus:outline-slate-700';

export const cellYOf = (compactView: boolean) => (compactView ? 'py-1' : 'py-2');

// From a window 1280 px wide the whole week fits; below that it scrolls sideways.
export const minWidthsOf = (compactView: boolean) =>
  compactView
    ? { notes: 'min-w-[180px]', day: 'min-w-[77px]', total: 'min-w-[72px]' }
    : { notes: 'min-w-[170px]', day: 'min-w-[72px]', total: 'min-w-[84px]' };
