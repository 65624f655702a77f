import { describe, expect, it } from 'vitest';
import { totalRoom, totalWidth } from '../../../src/components/work/gridLooks';

// A total's box keeps its style while the total stays within its room, so a keystroke leaves the
// table's columns alone; past the room the column grows with the text.
describe('totalWidth', () => {
  const cases = [
    { kind: 'row', room: totalRoom.row, within: ['', '45m', '7h 45m', '10h 45m'], past: '100h 45m' },
    { kind: 'day', room: totalRoom.day, within: ['', '9h', '90h', '7h 30m'], past: '10h 30m' },
    { kind: 'week', room: totalRoom.week, within: ['', '465h', '46h 30m'], past: '465h 30m' },
  ];
  it.each(cases)('keeps the $kind total box as it is within its room', ({ room, within, past }) => {
    const styles = within.map((text) => totalWidth(text, room));
    for (const style of styles) expect(style).toEqual(styles[0]);
    expect(totalWidth(past, room)).not.toEqual(styles[0]);
    expect(totalWidth(past, room)).toEqual({ containIntrinsicWidth: `${past.length}ch` });
  });
});
