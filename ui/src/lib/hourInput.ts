// What an hour cell of the weekly grid does with the text typed into it: the text stays as typed,
// the row gets the form the core reads ("1:30" is stored as "1h 30m", "1,5" as "1.5"), and leaving
// the cell tidies an hours text. A text that is not hours is never turned into another number: it
// stays on screen and in the row, marked with its reason, and the week's saves keep it out.

import { formatHours, readHoursText } from './hours';

/** The text the row holds for a typed text: its stored form when it is hours, else the text itself. */
export function storedHoursText(typed: string): string {
  const reading = readHoursText(typed);
  return reading.ok ? reading.stored : typed;
}

const minutesPart = /(?:^|h )(\d+)m$/;

/**
 * The cell's text once the focus leaves it: an hours text in its stored form, with minutes beyond
 * an hour and an empty minute part written out ("90m" is "1h 30m", "2h 0m" is "2h"); any other
 * text stays as it was typed.
 */
export function tidyHoursText(text: string): string {
  const reading = readHoursText(text);
  if (!reading.ok) return text;
  const minutes = minutesPart.exec(reading.stored);
  const hasHours = reading.stored.includes('h');
  if (minutes && (Number(minutes[1]) > 59 || (hasHours && Number(minutes[1]) === 0))) return formatHours(reading.hours);
  return reading.stored;
}

/** More keys that may complete a text still being typed ("1:" before "1:00", "25" before "25m"). */
const completions = ['0', '00', 'm'];

/**
 * Why the cell's text is not hours, or null when it is. While the cell is being typed in, a text
 * that more keys can still make hours is not marked yet, so "90m" does not flash red at "90";
 * a cell only entered shows its mark and reason.
 */
export function hoursProblem(text: string, typing: boolean): string | null {
  const reading = readHoursText(text);
  if (reading.ok) return null;
  if (typing && completions.some((more) => readHoursText(text + more).ok)) return null;
  return reading.reason;
}
