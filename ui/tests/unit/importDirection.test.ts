// The page's layers import downwards only, as the build holds the core's folders: `lib` (pure
// rules) <- `ipc` (the core's commands) <- `state` (the container) <- `components` (the views) <-
// the entry files at the top of src/. Read from the sources, without running them.

import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const src = resolve(dirname(fileURLToPath(import.meta.url)), '../../src');
const layers = ['lib', 'ipc', 'state', 'components'];

/**
 * The rank of a file's layer. The entry files (main.tsx, pageStart.ts, the style sheet) rank above
 * every layer; the built assets (the icon) below them all, as data any layer may take.
 */
function rankOf(file: string): number {
  const parts = file.split('/');
  if (parts.length === 1) return layers.length;
  return layers.indexOf(parts[0]);
}

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) ? [path] : [];
  });
}

/** The project files a source imports (static, re-exported or dynamic), relative to src/. */
function importsOf(file: string, text: string): string[] {
  const specs = [...text.matchAll(/(?:\bfrom\s*|\bimport\s*\(\s*|^\s*import\s+)['"]([^'"]+)['"]/gm)].map((m) => m[1]);
  return specs
    .filter((spec) => spec.startsWith('.'))
    .map((spec) => relative(src, resolve(dirname(join(src, file)), spec)));
}

/** Every import that runs from a lower layer to a higher one, as "file -> imported module". */
function upwardImports(): string[] {
  const found: string[] = [];
  for (const path of sourceFiles(src)) {
    const file = relative(src, path);
    for (const target of importsOf(file, readFileSync(path, 'utf8'))) {
      if (rankOf(target) > rankOf(file)) found.push(`${file} -> ${target}`);
    }
  }
  return found;
}

describe('the page imports downwards only', () => {
  it('finds the imports of a source', () => {
    const text = [
      "import { a } from '../lib/a';",
      "import type { B } from '../state/b';",
      "export { c } from './c';",
      "import './styles.css';",
      "const d = await import('../components/d');",
      "import { useState } from 'react';",
    ].join('\n');
    expect(importsOf('ipc/x.ts', text)).toEqual(['lib/a', 'state/b', 'ipc/c', 'ipc/styles.css', 'components/d']);
  });

  it('refuses an import that runs up: lib <- ipc <- state <- components <- the entry', () => {
    expect(upwardImports()).toEqual([]);
  });
});
