import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { dayTotal, formatHours, parseHours, rowTotal, weekTotal } from '../../src/lib/hours';
import { makeRow } from '../support/fakeCore';

interface HoursCase {
  text: string;
  hours: number;
}

const fixture = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/hours-cases.json'), 'utf8'),
) as { cases: HoursCase[]; typed: { typed: string; hours: number }[]; refused: { typed: string }[] };

describe('parseHours', () => {
  it('reads every text as the core does', () => {
    expect(fixture.cases.length).toBeGreaterThan(0);
    for (const c of fixture.cases) {
      expect(parseHours(c.text), JSON.stringify(c.text)).toBeCloseTo(c.hours, 12);
    }
    for (const c of fixture.typed) expect(parseHours(c.typed), c.typed).toBeCloseTo(c.hours, 12);
  });

  it('counts nothing for a text the cell marks', () => {
    expect(fixture.refused.length).toBeGreaterThan(0);
    for (const c of fixture.refused) expect(parseHours(c.typed), c.typed).toBe(0);
    for (const text of [null, undefined]) expect(parseHours(text)).toBe(0);
  });
});

describe('formatHours', () => {
  it('writes hours and minutes, rounding to the nearest minute', () => {
    const cases: [number, string][] = [
      [0, ''],
      [-1, ''],
      [Number.NaN, ''],
      [Number.POSITIVE_INFINITY, ''],
      [1.5, '1h 30m'],
      [2, '2h'],
      [0.75, '45m'],
      [1.999, '2h'],
      [0.004, '0m'],
      [1 / 120, '1m'], // exactly half a minute rounds up
      [24, '24h'],
      [100.25, '100h 15m'],
    ];
    for (const [hours, want] of cases) expect(formatHours(hours), String(hours)).toBe(want);
  });
});

describe('totals', () => {
  const rows = [
    makeRow({ days: ['1h 30m', '2', '', '45m', '', '', ''] }),
    makeRow({ days: ['30m', '', 'abc', '1h', '', '', '0.25'] }),
  ];

  it('adds the parsed cells of a row, a day and the week', () => {
    expect(rowTotal(rows[0].days)).toBe('4h 15m');
    expect(rowTotal(['', '', '', '', '', '', ''])).toBe('');
    expect([0, 1, 2, 3, 6].map((d) => dayTotal(rows, d))).toEqual(['2h', '2h', '', '1h 45m', '15m']);
    expect(weekTotal(rows)).toBe('6h');
    expect(weekTotal([])).toBe('');
  });

  it('counts nothing for a cell whose text is not hours', () => {
    const days = ['2', '-2', '25', '1h 30m', '24.5', 'abc', ''];
    expect(rowTotal(days)).toBe('3h 30m');
    expect(dayTotal([makeRow({ days }), makeRow({ days })], 1)).toBe('');
    expect(weekTotal([makeRow({ days })])).toBe('3h 30m');
  });

  it('counts a week from a backup as the core bills it', () => {
    // The core's invoice test of this week bills 4.75 hours.
    const days = ['0:15', '1,5', '25', '-2', '1h 30m', '1:30h', ''];
    expect(rowTotal(days)).toBe('4h 45m');
    expect(days.map(parseHours).reduce((a, b) => a + b, 0)).toBe(4.75);
  });

  it('reads a list of day texts again after it was changed in place', () => {
    const days = ['1h', '', '', '', '', '', ''];
    const row = makeRow({ days });
    expect(rowTotal(days)).toBe('1h');
    days[1] = '30m';
    expect(rowTotal(days)).toBe('1h 30m');
    expect(dayTotal([row], 1)).toBe('30m');
    expect(weekTotal([row])).toBe('1h 30m');
  });
});
