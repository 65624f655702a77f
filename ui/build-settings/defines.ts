// Values fixed when the page is built (Vite `define`), shared by the build and the unit tests.
// The support address is set with TALLYVANE_SUPPORT_EMAIL; the default lies on a reserved domain,
// so a build nobody configured never mails a real stranger.

const defaultSupportAddress = 'support@tallyvane.invalid';

// A bare address only: it is placed into a "mailto:" URL as it stands, so it must not carry
// anything that would add headers or recipients ("?", "&", ",", "%", blanks...).
const plainAddress = /^[A-Za-z0-9._+-]+@[A-Za-z0-9.-]+$/;

export function pageDefines(env: Record<string, string | undefined> = process.env): Record<string, string> {
  const address = env.TALLYVANE_SUPPORT_EMAIL?.trim() || defaultSupportAddress;
  if (!plainAddress.test(address)) {
    throw new Error(`TALLYVANE_SUPPORT_EMAIL is not a plain e-mail address: ${address}`);
  }
  return { __TALLYVANE_SUPPORT_EMAIL__: JSON.stringify(address) };
}
