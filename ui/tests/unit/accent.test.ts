import { describe, expect, it } from 'vitest';
import { accentFor, accentIndex, accentPalette } from '../../src/lib/accent';

describe('accentFor', () => {
  it('hashes the id unsigned over UTF-16 code units', () => {
    const cases: [string, number][] = [
      ['', 0],
      ['abc', 2], // h = 96354
      ['client-1765000000000', 1], // h = 4076090345: wrong with signed 32-bit arithmetic
      ['😀', (0xd83d * 31 + 0xde00) % 8], // two code units, not one code point
    ];
    for (const [id, want] of cases) expect(accentIndex(id), id).toBe(want);
  });

  it('gives an entry of the palette for every id', () => {
    for (const id of ['', 'abc', 'client-1765000000000', 'x'.repeat(500), 'ünïcödé-名前']) {
      expect(accentPalette).toContain(accentFor(id));
    }
    expect(accentFor('abc')).toEqual({
      background: '#f7fee7',
      surface: '#ecfccb',
      border: '#d9f99d',
      accent: '#65a30d',
      text: '#365314',
    });
    expect(accentFor('client-1765000000000').accent).toBe('#0d9488');
  });
});
