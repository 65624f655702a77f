import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { filterHoursInput, normalizeHoursOnBlur } from '../../src/lib/hourInput';
import { parseHours } from '../../src/lib/hours';

const atFocus = '3h';
const reverts = Symbol('reverts');

// What the user types or pastes, what the cell then shows, and what it holds after leaving it.
const cases: { typed: string; filtered: string; blurred: string | typeof reverts }[] = [
  { typed: '90m', filtered: '90m', blurred: '1h 30m' },
  { typed: '1h 30', filtered: '1h 30', blurred: '1h 30m' },
  { typed: '1h30', filtered: '1h30', blurred: '1h30m' },
  { typed: '2h 0m', filtered: '2h 0m', blurred: '2h' },
  { typed: '2h 00m', filtered: '2h 00m', blurred: '2h' },
  { typed: '60m', filtered: '60m', blurred: '1h' },
  { typed: '0h 0m', filtered: '0h 0m', blurred: '' },
  { typed: '1.5', filtered: '1.5', blurred: '1.5' },
  { typed: '45m', filtered: '45m', blurred: '45m' },
  { typed: '0', filtered: '0', blurred: '0' },
  { typed: '24.5', filtered: '24.5', blurred: '24.5' },
  { typed: '2H', filtered: '2h', blurred: '2h' },
  { typed: '1,5', filtered: '1.5', blurred: '1.5' },
  { typed: '2,25h 30', filtered: '2.25h 3', blurred: '2.25h 3m' },
  { typed: '1,5,5', filtered: '1.55', blurred: '1.55' },
  { typed: '1.5m', filtered: '1.5', blurred: '1.5' },
  { typed: '1.5h 30m', filtered: '1.5h 30', blurred: '1.5h 30m' },
  { typed: '1h 60m', filtered: '1h 6m', blurred: '1h 6m' },
  { typed: '25h', filtered: '25', blurred: reverts },
  { typed: '24h 30m', filtered: '24h 0m', blurred: '24h' },
  { typed: '1440m', filtered: '1440m', blurred: '24h' },
  { typed: '1500m', filtered: '1500m', blurred: reverts },
  { typed: '1.25h 30m', filtered: '1.25h 3', blurred: '1.25h 3m' },
  { typed: '10h 30m', filtered: '10h 30m', blurred: '10h 30m' },
  { typed: '10h 30m5', filtered: '10h 30m', blurred: '10h 30m' },
  // Letters, signs and repeats that cannot belong to an hours text.
  { typed: 'abc', filtered: '', blurred: '' },
  { typed: '-2', filtered: '2', blurred: '2' },
  { typed: '1..5', filtered: '1.5', blurred: '1.5' },
  { typed: '.5', filtered: '5', blurred: '5' },
  { typed: '2hh', filtered: '2h', blurred: '2h' },
  { typed: '2h  30m', filtered: '2h 30m', blurred: '2h 30m' },
  { typed: 'h2', filtered: '2', blurred: '2' },
  { typed: '2 h', filtered: '2h', blurred: '2h' },
  { typed: '2m5', filtered: '2m', blurred: '2m' },
  { typed: '2.h', filtered: '2.', blurred: reverts },
  { typed: '24.1h', filtered: '24.1', blurred: '24.1' },
  { typed: '24h 1m', filtered: '24h ', blurred: '24h' },
];

describe('hour cell input', () => {
  it('filters while typing and tidies on leaving', () => {
    for (const c of cases) {
      const filtered = filterHoursInput(c.typed);
      expect(filtered, c.typed).toBe(c.filtered);
      const want = c.blurred === reverts ? atFocus : c.blurred;
      expect(normalizeHoursOnBlur(filtered, atFocus), c.typed).toBe(want);
    }
  });

  it('tidies texts that did not come through the filter', () => {
    const blurCases: [string, string][] = [
      ['  ', ''],
      ['  1h 30m ', '1h 30m'],
      ['1H 30M', '1H 30M'],
      ['90M', '1h 30m'],
      ['1h 30m extra', atFocus],
      ['1,5', atFocus],
      ['25', atFocus],
      ['24.99', '24.99'],
    ];
    for (const [text, want] of blurCases) expect(normalizeHoursOnBlur(text, atFocus), text).toBe(want);
  });

  it('keeps the hours of every shared hours text it accepts', () => {
    const fixture = JSON.parse(
      readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../tests/fixtures/hours-cases.json'), 'utf8'),
    ) as { cases: { text: string; hours: number; page?: number }[] };
    for (const c of fixture.cases) {
      const t = c.text.trim().toLowerCase();
      // A text that lacks its closing "m" gains it on leaving, and so changes its reading on purpose.
      if (filterHoursInput(t) !== t || /h\s*\d+$/.test(t)) continue;
      const out = normalizeHoursOnBlur(c.text, '<at focus>');
      if (out === '<at focus>') continue;
      expect(parseHours(out), c.text).toBeCloseTo(c.page ?? c.hours, 9);
    }
  });
});
