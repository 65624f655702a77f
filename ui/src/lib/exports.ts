// Texts around exports: where a file goes, and the warning for characters a PDF may simplify.

import type { Client, ConfigPublic, InvoiceRecord } from './types';

export const defaultDestinationText = 'your default Downloads/Documents folder';

export const pdfCharacterWarningText =
  'Some characters in this invoice may be simplified for PDF compatibility. Verify the file before sending.';

export function destinationLabel(folder?: string | null): string {
  const trimmed = (folder ?? '').trim();
  return trimmed === '' ? defaultDestinationText : trimmed;
}

/** Beyond Latin Extended-B only these are known to come through the PDF unchanged. */
const pdfSafeAbove024F = new Set(['€', '–', '—', '‘', '’', '“', '”']);

export function pdfCharacterWarning(
  isPdf: boolean,
  config?: Partial<ConfigPublic> | null,
  invoice?: Partial<InvoiceRecord> | null,
  client?: Partial<Client> | null,
): string | undefined {
  if (!isPdf) return undefined;
  const text = [
    config?.consultantName,
    config?.consultantAddress,
    config?.invoiceTerms,
    config?.paymentInstructions,
    invoice?.clientName,
    client?.billingContact,
    client?.billingAddress,
    client?.purchaseOrder,
  ]
    .filter((t): t is string => typeof t === 'string' && t !== '')
    .join(' ');
  for (const ch of text) {
    if ((ch.codePointAt(0) ?? 0) > 0x24f && !pdfSafeAbove024F.has(ch)) return pdfCharacterWarningText;
  }
  return undefined;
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
