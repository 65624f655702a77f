import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { hoursProblem, shownHoursText, storedHoursText, tidyHoursText } from '../../src/lib/hourInput';
import { decimalMark } from '../../src/lib/locale';
import { parseHours, readHoursText } from '../../src/lib/hours';

interface HoursTables {
  typed: { typed: string; stored: string; tidied: string; hours: number }[];
  refused: { typed: string; reason: string }[];
}

const tables = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/hours-cases.json'), 'utf8'),
) as HoursTables;

describe('hour cell input', () => {
  it('stores what is typed in the form the core reads, and tidies it on leaving', () => {
    expect(tables.typed.length).toBeGreaterThan(0);
    for (const c of tables.typed) {
      const reading = readHoursText(c.typed);
      expect(reading, c.typed).toEqual({ ok: true, hours: expect.closeTo(c.hours, 12) as number, stored: c.stored });
      expect(storedHoursText(c.typed), c.typed).toBe(c.stored);
      expect(tidyHoursText(c.typed), c.typed).toBe(c.tidied);
      // The page reads the stored texts as the core does.
      expect(parseHours(c.stored), c.typed).toBeCloseTo(c.hours, 12);
      expect(parseHours(c.tidied), c.typed).toBeCloseTo(c.hours, 12);
      expect(hoursProblem(c.typed, false), c.typed).toBeNull();
    }
  });

  it('shows a tidied or stored hours text with the locale\'s decimal mark, and stores the core\'s', () => {
    expect(['de-DE', 'pl-PL', 'en-US', 'en-GB'].map((l) => decimalMark(l))).toEqual([',', ',', '.', '.']);
    // Typed, tidied on leaving (the row's text), and shown under a comma and under a point.
    const cases: [string, string, string, string][] = [
      ['1,5', '1.5', '1,5', '1.5'],
      ['3,25', '3.25', '3,25', '3.25'],
      ['1.5', '1.5', '1,5', '1.5'],
      ['2,5h', '2.5h', '2,5h', '2.5h'],
      ['90m', '1h 30m', '1h 30m', '1h 30m'],
      ['1:30', '1h 30m', '1h 30m', '1h 30m'],
      ['', '', '', ''],
    ];
    for (const [typed, tidied, comma, point] of cases) {
      expect(tidyHoursText(typed), typed).toBe(tidied);
      expect([shownHoursText(tidied, ','), shownHoursText(tidied, '.')], typed).toEqual([comma, point]);
      expect(storedHoursText(shownHoursText(tidied, ',')), typed).toBe(tidied);
    }
    // A text that is not hours stays as it is, points and all.
    expect(shownHoursText('1.2.3', ',')).toBe('1.2.3');
  });

  it('keeps a text that is not hours as typed, with its reason', () => {
    expect(tables.refused.length).toBeGreaterThan(0);
    for (const c of tables.refused) {
      expect(readHoursText(c.typed), c.typed).toEqual({ ok: false, reason: c.reason });
      expect(storedHoursText(c.typed), c.typed).toBe(c.typed);
      expect(tidyHoursText(c.typed), c.typed).toBe(c.typed);
      expect(hoursProblem(c.typed, false), c.typed).toBe(c.reason);
    }
  });

  it('does not mark a text while it is typed as long as more keys can make it hours', () => {
    const cases: [string, string | null][] = [
      ['1:', null],
      ['0:1', null],
      ['.', null],
      ['90', null], // on the way to "90m"
      ['25', null],
      ['-', '- is not hours'],
      ['-2', '-2 is not hours'],
      ['24.5', 'A day holds at most 24 hours'],
      ['1500', 'A day holds at most 24 hours'],
      ['1x', '1x is not hours'],
    ];
    for (const [text, typing] of cases) {
      expect(hoursProblem(text, true), text).toBe(typing);
      expect(hoursProblem(text, false), text).not.toBeNull();
    }
  });
});
