import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const source = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../index.html'), 'utf8');

describe('entry document', () => {
  const doc = new DOMParser().parseFromString(source, 'text/html');

  it('declares the language, character set, icon, viewport and title in this order', () => {
    expect(source.startsWith('<!doctype html>')).toBe(true);
    expect(doc.documentElement.lang).toBe('en');
    const head = [...doc.head.children].map((el) => el.outerHTML);
    expect(head).toEqual([
      '<meta charset="UTF-8">',
      '<link rel="icon" type="image/png" href="./src/assets/app_icon.png">',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
      '<title>Tallyvane</title>',
      '<script type="module" src="./src/main.tsx"></script>',
    ]);
  });

  it('holds one empty root element in the body', () => {
    expect([...doc.body.children].map((el) => el.outerHTML)).toEqual(['<div id="root"></div>']);
  });

  it('names every asset by a relative path, so any origin of the shell can serve it', () => {
    for (const el of doc.querySelectorAll('[src], [href]')) {
      const ref = el.getAttribute('src') ?? el.getAttribute('href') ?? '';
      expect(ref.startsWith('./'), ref).toBe(true);
    }
  });
});
