import { describe, expect, it } from 'vitest';
import { destinationLabel, folderOfPath, pdfCharacterWarning, pdfCharacterWarningText } from '../../src/lib/exports';

describe('destinationLabel', () => {
  it('names the folder, or the default folders when there is none', () => {
    const cases: [string | undefined | null, string][] = [
      ['  /home/ada/Exports ', '/home/ada/Exports'],
      ['', 'your default Downloads/Documents folder'],
      ['   ', 'your default Downloads/Documents folder'],
      [undefined, 'your default Downloads/Documents folder'],
      [null, 'your default Downloads/Documents folder'],
    ];
    for (const [folder, want] of cases) expect(destinationLabel(folder), String(folder)).toBe(want);
  });
});

describe('pdfCharacterWarning', () => {
  const lead = `${pdfCharacterWarningText} Characters the PDF's fonts cannot draw (printed as "?"): `;

  it('names the characters the core could not draw, and only warns when there are any', () => {
    const cases: [string[] | null | undefined, string | undefined][] = [
      [[], undefined],
      [null, undefined],
      [undefined, undefined],
      [['東', '京'], `${lead}東 京`],
      [['😀'], `${lead}😀`],
      // A character that would show as nothing is named by its code.
      [['\u0301', '\u200b', '\u3000'], `${lead}U+0301 U+200B U+3000`],
    ];
    for (const [undrawable, want] of cases) expect(pdfCharacterWarning(undrawable), JSON.stringify(undrawable)).toBe(want);
  });

  it('counts what it does not name of a long list', () => {
    const many = Array.from({ length: 25 }, (_, i) => String.fromCodePoint(0x4e00 + i));
    expect(pdfCharacterWarning(many)).toBe(`${lead}${many.slice(0, 20).join(' ')} (and 5 more)`);
  });
});

describe('folderOfPath', () => {
  it('cuts at the last separator of either kind and keeps the path whole without a folder', () => {
    const cases: [string, string][] = [
      ['/home/ada/Invoices/invoice.pdf', '/home/ada/Invoices'],
      ['C:\\Users\\ada\\invoice.pdf', 'C:\\Users\\ada'],
      ['C:\\Users/ada\\Invoices/invoice.pdf', 'C:\\Users/ada\\Invoices'],
      ['invoice.pdf', 'invoice.pdf'],
      ['/invoice.pdf', '/invoice.pdf'],
      ['\\invoice.pdf', '\\invoice.pdf'],
      ['', ''],
    ];
    for (const [path, want] of cases) expect(folderOfPath(path), path).toBe(want);
  });
});
