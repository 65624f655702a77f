// Texts around exports: where a file goes, and the warning for characters a PDF cannot draw.

export const defaultDestinationText = 'your default Downloads/Documents folder';

export const pdfCharacterWarningText =
  'Some characters in this invoice may be simplified for PDF compatibility. Verify the file before sending.';

/** How many characters the warning names before it counts the rest. */
const namedCharacters = 20;

export function destinationLabel(folder?: string | null): string {
  const trimmed = (folder ?? '').trim();
  return trimmed === '' ? defaultDestinationText : trimmed;
}

/** A character as the warning names it: as itself, or by its code when it would show as nothing. */
function namedCharacter(ch: string): string {
  if (!/^[\p{M}\p{C}\p{Z}]$/u.test(ch)) return ch;
  return `U+${(ch.codePointAt(0) ?? 0).toString(16).toUpperCase().padStart(4, '0')}`;
}

/**
 * The warning of a written PDF: the characters of the invoice that its fonts cannot draw, as the
 * core answered them with the file (each printed as "?"), or nothing when there are none. The
 * core knows the fonts; the page only names what it was told.
 */
export function pdfCharacterWarning(undrawable: readonly string[] | null | undefined): string | undefined {
  if (!undrawable || undrawable.length === 0) return undefined;
  const named = undrawable.slice(0, namedCharacters).map(namedCharacter).join(' ');
  const more = undrawable.length > namedCharacters ? ` (and ${undrawable.length - namedCharacters} more)` : '';
  return `${pdfCharacterWarningText} Characters the PDF's fonts cannot draw (printed as "?"): ${named}${more}`;
}

/**
 * The folder a written file lies in, for the finished-export dialog. Backslashes count as
 * separators too, so a path of either kind reads; the folder keeps the path's own separators.
 * A path with no separator, or only one in front, is shown whole.
 */
export function folderOfPath(path: string): string {
  const last = path.replace(/\\/g, '/').lastIndexOf('/');
  return last <= 0 ? path : path.slice(0, last);
}
