// The program's version, written once as the CMake project's version and handed to the page
// when it is built (Vite `define`), so the page, the core and the tests name the same one.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = typeof __dirname === 'string' ? __dirname : path.dirname(fileURLToPath(import.meta.url));

export function programVersion(cmakeLists = path.resolve(here, '../../CMakeLists.txt')): string {
  const found = /^project\(\s*tallyvane\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+)\b/m.exec(readFileSync(cmakeLists, 'utf8'));
  if (!found) throw new Error(`no "project(tallyvane VERSION x.y.z" line in ${cmakeLists}`);
  return found[1];
}

export function versionDefines(): Record<string, string> {
  return { __TALLYVANE_VERSION__: JSON.stringify(programVersion()) };
}
