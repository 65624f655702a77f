// The prefilled problem report the help dialog opens in the user's e-mail program.

import { programVersion } from './version';

declare const __TALLYVANE_SUPPORT_EMAIL__: string;

/** Fixed when the page is built; see build-settings/defines.ts. */
export const supportAddress: string = __TALLYVANE_SUPPORT_EMAIL__;

export const fallbackReportVersion = programVersion;

/** The web view's user-agent text, else its platform text, else "Unknown". */
export function systemText(nav: { userAgent?: string; platform?: string } = navigator): string {
  return nav.userAgent || nav.platform || 'Unknown';
}

/** The "mailto:" address of a report: only the fixed support address, subject and body encoded. */
export function buildReportMailto(version: string, system: string, address: string = supportAddress): string {
  const v = version || fallbackReportVersion;
  const subject = `Tallyvane Bug Report - v${v}`;
  const body = [
    `App version: ${v}`,
    `OS: ${system || 'Unknown'}`,
    '',
    'What happened:',
    '',
    'What I expected:',
    '',
    'Steps to reproduce:',
    '',
    '[Attach screenshot if relevant]',
  ].join('\n');
  return `mailto:${address}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}
