// The application icon of the page: a 1024-pixel, 8-bit RGBA PNG rendered from the program's one
// icon drawing (../resources/icons/tallyvane-icon.svg) whenever the page is built or tested, as
// the window shell's build renders its sizes. Drawn again only when the drawing is newer.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, renameSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

export const appIconSize = 1024;
// Vite's config loader and Vitest give this file its folder as __dirname; a plain ES module
// has only its URL.
const here = typeof __dirname === 'string' ? __dirname : path.dirname(fileURLToPath(import.meta.url));
const drawing = path.resolve(here, '../../resources/icons/tallyvane-icon.svg');
export const appIconFile = path.resolve(here, '../src/assets/app_icon.png');

function hasProgram(name: string): boolean {
  try {
    execFileSync('which', [name], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

export function renderAppIcon(): void {
  if (existsSync(appIconFile) && statSync(appIconFile).mtimeMs >= statSync(drawing).mtimeMs) return;
  // Written beside the icon and renamed over it, so a build running at the same time never
  // reads half a file.
  const temporary = `${appIconFile}.${process.pid}.tmp`;
  const size = String(appIconSize);
  // The folder holds only this generated icon, so a fresh clone does not have it.
  mkdirSync(path.dirname(appIconFile), { recursive: true });
  try {
    if (hasProgram('rsvg-convert')) {
      execFileSync('rsvg-convert', ['-w', size, '-h', size, '-o', temporary, drawing]);
    } else {
      execFileSync('convert', ['-background', 'none', '-density', '768', drawing, '-resize', `${size}x${size}`,
        `PNG32:${temporary}`]);
    }
    renameSync(temporary, appIconFile);
  } finally {
    rmSync(temporary, { force: true });
  }
}

export function appIcon(): Plugin {
  return { name: 'tallyvane-app-icon', config: () => renderAppIcon() };
}
