// What an hour cell of the weekly grid lets the user type, and how it tidies the text when the
// focus leaves it. The filter walks the text one character at a time: a pattern on the final
// text would let through texts such as "1h 60m", "25h" or "1.5m".

import { formatHours, parseHours } from './hours';

/** The longest text an hour cell holds while typing ("10h 30m"). */
export const hourCellMaxLength = 7;

const isDigit = (ch: string) => ch >= '0' && ch <= '9';

/**
 * The typed or pasted text, lower-cased, a comma read as the decimal point, with every character
 * that cannot belong to an hours text dropped.
 */
export function filterHoursInput(text: string): string {
  let out = '';
  let last = '';
  let hasH = false;
  let hasM = false;
  let hasPoint = false;
  let hoursText = '';
  let minutesText = '';
  const take = (ch: string) => {
    out += ch;
    last = ch;
  };
  for (const typed of text.toLowerCase()) {
    // A comma is the decimal mark as many users type it; the cell stores the point form.
    const ch = typed === ',' ? '.' : typed;
    if (isDigit(ch)) {
      if (hasM) continue;
      if (!hasH) {
        hoursText += ch;
        take(ch);
        continue;
      }
      const minutes = Number(minutesText + ch);
      if (minutes <= 59 && Number(hoursText) + minutes / 60 <= 24) {
        minutesText += ch;
        take(ch);
      }
    } else if (ch === '.') {
      if (isDigit(last) && !hasH && !hasM && !hasPoint) {
        hasPoint = true;
        hoursText += ch;
        take(ch);
      }
    } else if (ch === 'h') {
      if (isDigit(last) && !hasH && !hasM && Number(hoursText) <= 24) {
        hasH = true;
        take(ch);
      }
    } else if (ch === ' ') {
      if (last === 'h' && !hasM) take(ch);
    } else if (ch === 'm') {
      // Minutes are whole: a point is only allowed in the hours before an "h".
      if (isDigit(last) && !hasM && (!hasPoint || hasH)) {
        hasM = true;
        take(ch);
      }
    }
  }
  return out.slice(0, hourCellMaxLength);
}

const num = String.raw`\d+(?:\.\d+)?`;
const missingMinuteLetter = new RegExp(`^${num}h\\s*${num}$`, 'i');
const hoursForms = [
  new RegExp(`^${num}h\\s*${num}m$`, 'i'),
  new RegExp(`^${num}m$`, 'i'),
  new RegExp(`^${num}h$`, 'i'),
  new RegExp(`^${num}$`),
];
const wholeMinutes = /^(\d+)m$/i;
const zeroMinutes = /h\s*0+m$/i;

/**
 * The cell's text once the focus leaves it: tidied when it reads as fewer than 25 hours, else the
 * text the cell had when it received the focus.
 */
export function normalizeHoursOnBlur(text: string, textAtFocus: string): string {
  let t = text.trim();
  if (t === '') return '';
  if (missingMinuteLetter.test(t)) t += 'm';
  if (!hoursForms.some((form) => form.test(t)) || !(parseHours(t) < 25)) return textAtFocus;
  const minutes = wholeMinutes.exec(t);
  if ((minutes && Number(minutes[1]) > 59) || zeroMinutes.test(t)) return formatHours(parseHours(t));
  return t;
}
