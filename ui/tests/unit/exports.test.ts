import { describe, expect, it } from 'vitest';
import { destinationLabel, folderOfPath, pdfCharacterWarning, pdfCharacterWarningText } from '../../src/lib/exports';
import { defaultConfig, makeClient, makeInvoice } from '../support/fakeCore';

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
  const plain = { config: defaultConfig(), invoice: makeInvoice(), client: makeClient() };

  it('warns for characters beyond Latin Extended-B other than the known ten', () => {
    const cases: [string, boolean][] = [
      ['Zoë', false],
      ['Łódź', false],
      ['€ – “ ” — ‘ ’ £ ¥', false],
      ['a\u00a0b', false],
      ['ǿ', false], // U+01FF
      ['東京', true],
      ['→', true],
      ['…', true],
      ['😀', true],
      ['Ș', false], // U+0218 still lies inside Latin Extended-B
      ['ɐ', true], // U+0250, the first character past it
    ];
    for (const [text, warns] of cases) {
      const got = pdfCharacterWarning(true, { ...plain.config, consultantName: text }, plain.invoice, plain.client);
      expect(got, text).toBe(warns ? pdfCharacterWarningText : undefined);
    }
  });

  it('looks at each of the eight texts', () => {
    const places = [
      { config: { consultantName: '→' } },
      { config: { consultantAddress: '→' } },
      { config: { invoiceTerms: '→' } },
      { config: { paymentInstructions: '→' } },
      { invoice: { clientName: '→' } },
      { client: { billingContact: '→' } },
      { client: { billingAddress: '→' } },
      { client: { purchaseOrder: '→' } },
    ];
    for (const p of places) {
      const config = { ...plain.config, ...p.config };
      const invoice = { ...plain.invoice, ...p.invoice };
      const client = { ...plain.client, ...p.client };
      expect(pdfCharacterWarning(true, config, invoice, client), JSON.stringify(p)).toBe(pdfCharacterWarningText);
    }
    // Texts that are not printed on the invoice never warn.
    expect(pdfCharacterWarning(true, { ...plain.config, taxLabel: '→' }, plain.invoice, plain.client)).toBeUndefined();
  });

  it('never warns for HTML, and copes with absent records', () => {
    expect(pdfCharacterWarning(false, { consultantName: '東京' }, null, null)).toBeUndefined();
    expect(pdfCharacterWarning(true, null, undefined, null)).toBeUndefined();
    expect(pdfCharacterWarning(true, null, { clientName: '東京' }, null)).toBe(pdfCharacterWarningText);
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
