import { describe, expect, it } from 'vitest';
import { besideKeyTarget } from '../../src/lib/keys';

describe('besideKeyTarget', () => {
  it('moves along a row or a column, round past either end, Home and End to the ends', () => {
    const cases: [key: string, at: number, along: 'row' | 'column', want: number | null][] = [
      ['ArrowRight', 0, 'row', 1],
      ['ArrowRight', 2, 'row', 0],
      ['ArrowLeft', 0, 'row', 2],
      ['ArrowLeft', 2, 'row', 1],
      ['ArrowDown', 2, 'column', 0],
      ['ArrowUp', 1, 'column', 0],
      // Nothing focused yet: down to the first, up to the last.
      ['ArrowDown', -1, 'column', 0],
      ['ArrowUp', -1, 'column', 2],
      ['Home', 2, 'row', 0],
      ['End', 0, 'column', 2],
      // The arrows across the items, and other keys, are left alone.
      ['ArrowDown', 0, 'row', null],
      ['ArrowRight', 0, 'column', null],
      ['Enter', 0, 'row', null],
    ];
    for (const [key, at, along, want] of cases) expect(besideKeyTarget(key, at, 3, along), `${key} from ${at} in a ${along}`).toBe(want);
    expect(besideKeyTarget('ArrowDown', -1, 0, 'column')).toBeNull();
  });
});
