// What an hour cell of the weekly grid does with the text typed into it: the text stays as typed,
// the row gets the form the core reads ("1:30" is stored as "1h 30m", "1,5" as "1.5"), and leaving
// the cell tidies an hours text, shown with the user's decimal mark. A text that is not hours is
// never turned into another number: it stays on screen and in the row, marked with its reason, and
// the week's saves keep it out.

import { formatHours, readHoursText } from './hours';
import { decimalMark } from './locale';

/** The text the row holds for a typed text: its stored form when it is hours, else the text itself. */
export function storedHoursText(typed: string): string {
  const reading = readHoursText(typed);
  return reading.ok ? reading.stored : typed;
}

/**
 * What a day cell shows for the text its row holds: an hours text with the locale's decimal mark
 * ("1,5" in German for the stored "1.5"), so that hours read back as the user writes them; any
 * other text as it is. Its stored form is the row's text again.
 */
export function shownHoursText(text: string, mark: string = decimalMark()): string {
  return mark !== '.' && readHoursText(text).ok ? text.replace(/\./g, mark) : text;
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
