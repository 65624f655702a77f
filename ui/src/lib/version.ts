// The program's version as the build gave it (see build-settings/version.ts): shown where the
// shell does not tell its own.

declare const __TALLYVANE_VERSION__: string;

export const programVersion: string = __TALLYVANE_VERSION__;
