import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  addDays,
  addMonths,
  currentMonthKey,
  currentWeekStart,
  dayHeading,
  isWeekend,
  localeFor,
  monthLabel,
  monthTitle,
  toDateKey,
  weekDays,
  weekRangeLabel,
  weekShownAfterStartDay,
} from '../../src/lib/dates';

const originalTz = process.env.TZ;

/** Runs a block of tests with the process in one time zone. */
function inZone(zone: string, body: () => void) {
  describe(`in ${zone}`, () => {
    beforeAll(() => {
      process.env.TZ = zone;
    });
    afterAll(() => {
      process.env.TZ = originalTz;
    });
    afterEach(() => {
      vi.useRealTimers();
    });
    body();
  });
}

const at = (y: number, m: number, d: number, h: number, min: number) => new Date(y, m - 1, d, h, min);

// Minutes behind UTC on 2026-05-24 at noon, to prove the zone really is in force.
const zones = { 'America/Los_Angeles': 420, 'Pacific/Auckland': -720, 'Europe/London': -60, UTC: 0 };

for (const [zone, offset] of Object.entries(zones)) {
  inZone(zone, () => {
    it('runs in the zone', () => {
      expect(new Date(2026, 4, 24, 12, 0).getTimezoneOffset()).toBe(offset);
    });

    it('a weekend is Saturday and Sunday, also on the nights the clocks change', () => {
      const week = weekDays('2026-03-23'); // Europe's spring-forward Sunday is 2026-03-29
      expect(week.map(isWeekend)).toEqual([false, false, false, false, false, true, true]);
      expect(weekDays('2026-10-26').map(isWeekend)).toEqual([false, false, false, false, false, true, true]);
      expect([isWeekend('2026-04-05'), isWeekend('2026-04-06')]).toEqual([true, false]); // Auckland's fall-back
    });

    it('keys come from the local calendar date near midnight', () => {
      const cases = [
        { now: at(2026, 5, 24, 23, 30), start: undefined, week: '2026-05-18', month: '2026-05-01', day: '2026-05-24' },
        { now: at(2026, 5, 25, 0, 30), start: undefined, week: '2026-05-25', month: '2026-05-01', day: '2026-05-25' },
        { now: at(2026, 5, 24, 23, 30), start: 0, week: '2026-05-24', month: '2026-05-01', day: '2026-05-24' },
        { now: at(2026, 5, 31, 23, 30), start: 1, week: '2026-05-25', month: '2026-05-01', day: '2026-05-31' },
        { now: at(2026, 6, 1, 0, 30), start: 1, week: '2026-06-01', month: '2026-06-01', day: '2026-06-01' },
        { now: at(2027, 1, 1, 0, 15), start: 6, week: '2026-12-26', month: '2027-01-01', day: '2027-01-01' },
        // Across the spring-forward and fall-back nights of both hemispheres.
        { now: at(2026, 3, 29, 12, 0), start: 1, week: '2026-03-23', month: '2026-03-01', day: '2026-03-29' },
        { now: at(2026, 4, 5, 3, 30), start: 1, week: '2026-03-30', month: '2026-04-01', day: '2026-04-05' },
        { now: at(2026, 11, 1, 23, 45), start: 0, week: '2026-11-01', month: '2026-11-01', day: '2026-11-01' },
      ];
      vi.useFakeTimers();
      for (const c of cases) {
        vi.setSystemTime(c.now);
        const label = `${c.day} start ${c.start}`;
        expect(currentWeekStart(c.start), label).toBe(c.week);
        expect(currentMonthKey(), label).toBe(c.month);
        expect(toDateKey(new Date()), label).toBe(c.day);
      }
    });

    it('keeps the week shown when the first day of the week changes: its own days, or today', () => {
      // Wednesday 20 May 2026; the weeks shown begin on Monday.
      vi.useFakeTimers();
      vi.setSystemTime(at(2026, 5, 20, 23, 30));
      const cases = [
        { shown: '2026-04-06', start: 1, want: '2026-04-06' },
        // The week under the new first day that holds most of the shown days (the fourth is Thursday 9 April).
        { shown: '2026-04-06', start: 0, want: '2026-04-05' },
        { shown: '2026-04-06', start: 2, want: '2026-04-07' },
        { shown: '2026-04-06', start: 4, want: '2026-04-09' },
        { shown: '2026-04-06', start: 5, want: '2026-04-03' },
        // Across the spring-forward night and a month's end.
        { shown: '2026-03-23', start: 0, want: '2026-03-22' },
        { shown: '2026-06-29', start: 6, want: '2026-06-27' },
        // The week holding today stays the week holding today, even where most of its days go elsewhere.
        { shown: '2026-05-18', start: 0, want: '2026-05-17' },
        { shown: '2026-05-18', start: 4, want: '2026-05-14' },
        { shown: '2026-05-18', start: 3, want: '2026-05-20' },
      ];
      for (const c of cases) expect(weekShownAfterStartDay(c.shown, c.start), `${c.shown} start ${c.start}`).toBe(c.want);
    });

    it('adds calendar days and months, whatever the clocks do', () => {
      const days = [
        ['2026-03-28', 7, '2026-04-04'],
        ['2026-03-29', 1, '2026-03-30'],
        ['2026-10-25', 1, '2026-10-26'],
        ['2026-04-05', 1, '2026-04-06'],
        ['2026-09-27', -1, '2026-09-26'],
        ['2026-12-29', 7, '2027-01-05'],
        ['2026-03-01', -1, '2026-02-28'],
        ['2028-02-28', 1, '2028-02-29'],
        ['2026-05-18', 0, '2026-05-18'],
      ] as const;
      for (const [key, n, want] of days) expect(addDays(key, n), `${key} + ${n}`).toBe(want);

      const months = [
        ['2026-12-15', 1, '2027-01-01'],
        ['2026-03-01', -12, '2025-03-01'],
        ['2026-01-31', 1, '2026-02-01'],
        ['2026-01-15', -1, '2025-12-01'],
        ['2026-05-31', 0, '2026-05-01'],
        ['2026-05-01', -25, '2024-04-01'],
      ] as const;
      for (const [key, n, want] of months) expect(addMonths(key, n), `${key} + ${n} months`).toBe(want);
    });

    it('labels never shift the day', () => {
      expect(weekRangeLabel('2026-05-18', 'us')).toBe('May 18 - May 24, 2026');
      expect(weekRangeLabel('2026-05-18', 'europe')).toBe('18 May - 24 May 2026');
      expect(dayHeading('2026-05-18', 'us')).toEqual({ name: 'Mon', date: 'May 18' });
      expect(monthLabel('2026-05-01')).toBe('May 2026');
    });
  });
}

describe('first day of the week', () => {
  afterEach(() => vi.useRealTimers());

  it('is cut to a whole day and clamped to Sunday..Saturday', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 4, 20, 12, 0)); // a Wednesday
    const cases: [number | undefined, string][] = [
      [undefined, '2026-05-18'],
      [1, '2026-05-18'],
      [0, '2026-05-17'],
      [-1, '2026-05-17'],
      [6, '2026-05-16'],
      [7, '2026-05-16'],
      [2.9, '2026-05-19'],
      [3, '2026-05-20'],
      [4, '2026-05-14'],
    ];
    for (const [start, want] of cases) expect(currentWeekStart(start), `start ${start}`).toBe(want);
  });
});

describe('labels by date format', () => {
  it('writes the week, the month and the day headings', () => {
    const cases = [
      { format: 'us', week: 'May 18 - May 24, 2026', month: 'May 2026', day: { name: 'Mon', date: 'May 18' } },
      { format: 'europe', week: '18 May - 24 May 2026', month: 'May 2026', day: { name: 'Mon', date: '18 May' } },
      { format: 'iso', week: '2026-05-18 - 2026-05-24', month: '2026-05', day: { name: 'Mon', date: '05-18' } },
      // The system locale of the tests is en-US.
      { format: 'local', week: 'May 18 - May 24, 2026', month: 'May 2026', day: { name: 'Mon', date: 'May 18' } },
      { format: 'nonsense', week: 'May 18 - May 24, 2026', month: 'May 2026', day: { name: 'Mon', date: 'May 18' } },
    ];
    for (const c of cases) {
      expect(weekRangeLabel('2026-05-18', c.format), c.format).toBe(c.week);
      expect(monthTitle('2026-05-18', c.format), c.format).toBe(c.month);
      expect(dayHeading('2026-05-18', c.format), c.format).toEqual(c.day);
    }
    expect(weekRangeLabel('2026-12-28', 'europe')).toBe('28 Dec - 3 Jan 2027');
    expect(monthTitle('2026-05-01')).toBe('May 2026');
  });

  it('maps formats to locales, the system locale (en-US in the tests) for the rest', () => {
    const formats = ['us', 'europe', 'iso', 'local', 'Europe', undefined];
    expect(formats.map(localeFor)).toEqual(['en-US', 'en-GB', 'en-US', 'en-US', 'en-US', 'en-US']);
  });

  it('gives the month label in the system locale and other texts unchanged', () => {
    const cases = [
      ['2026-05-01', 'May 2026'],
      ['2026-12', 'Dec 2026'],
      ['', ''],
      ['selected month', 'selected month'],
    ];
    for (const [text, want] of cases) expect(monthLabel(text), text).toBe(want);
  });

  it('lists the seven days of a week across a month end', () => {
    expect(weekDays('2026-06-29')).toEqual([
      '2026-06-29',
      '2026-06-30',
      '2026-07-01',
      '2026-07-02',
      '2026-07-03',
      '2026-07-04',
      '2026-07-05',
    ]);
  });
});
