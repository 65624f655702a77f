// The locale the page writes money, numbers and dates in when nothing names another: the system's.
// A system locale without number and date formats (C or POSIX) reaches the page as ICU's POSIX
// variant of US English, which writes "$ 42087.50" without grouping; the page then writes as US
// English does.

const plainUsEnglish = 'en-US';

/** Whether a language tag stands for the C or POSIX locale rather than a language of its own. */
export function isPosixTag(tag: string): boolean {
  const lower = tag.toLowerCase();
  return /(^|[-_])posix($|[-_.])/.test(lower) || /^(c|posix)([-_.@]|$)/.test(lower);
}

/** The tag itself, or US English in place of the C or POSIX locale. */
export function usableLocale(tag: string): string {
  return isPosixTag(tag) ? plainUsEnglish : tag;
}

let system: string | undefined;

/** The system's locale as the page's formatting resolves it, read once for the page's life. */
export function systemLocale(): string {
  system ??= usableLocale(new Intl.NumberFormat().resolvedOptions().locale);
  return system;
}

const decimalMarks = new Map<string, string>();

/** The mark the locale writes between whole and fraction: "," in German and Polish, "." in English. */
export function decimalMark(locale: string = systemLocale()): string {
  let mark = decimalMarks.get(locale);
  if (mark === undefined) {
    mark = new Intl.NumberFormat(locale).formatToParts(1.5).find((part) => part.type === 'decimal')?.value ?? '.';
    decimalMarks.set(locale, mark);
  }
  return mark;
}
