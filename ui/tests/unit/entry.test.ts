import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const source = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../index.html'), 'utf8');

describe('entry document', () => {
  const doc = new DOMParser().parseFromString(source, 'text/html');

  it('declares the language, character set, viewport and the title', () => {
    expect(source.startsWith('<!doctype html>')).toBe(true);
    expect(doc.documentElement.lang).toBe('en');
    expect(doc.querySelector('meta[charset]')?.getAttribute('charset')).toBe('UTF-8');
    expect(doc.querySelector('meta[name="viewport"]')?.getAttribute('content')).toBe(
      'width=device-width, initial-scale=1.0',
    );
    expect(doc.title).toBe('Tallyvane');
    expect(doc.querySelectorAll('title')).toHaveLength(1);
  });

  it('loads the application script as a module, with its stylesheet, and the icon', () => {
    const scripts = [...doc.querySelectorAll('script')];
    expect(scripts.map((s) => [s.type, s.getAttribute('src')])).toEqual([['module', './src/main.tsx']]);
    // The build turns the script's stylesheet import into the document's stylesheet link.
    const script = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../src/main.tsx'), 'utf8');
    expect(script).toMatch(/^import '\.\/styles\.css';$/m);
    const icons = [...doc.querySelectorAll('link[rel="icon"]')];
    expect(icons.map((l) => [l.getAttribute('type'), l.getAttribute('href')])).toEqual([
      ['image/png', './src/assets/app_icon.png'],
    ]);
  });

  it('holds one empty root element in the body', () => {
    expect(doc.body.children).toHaveLength(1);
    const root = doc.getElementById('root');
    expect(root?.parentElement).toBe(doc.body);
    expect(root?.tagName).toBe('DIV');
    expect(root?.childNodes).toHaveLength(0);
  });

  it('names every asset by a relative path, so any origin of the shell can serve it', () => {
    for (const el of doc.querySelectorAll('[src], [href]')) {
      const ref = el.getAttribute('src') ?? el.getAttribute('href') ?? '';
      expect(ref.startsWith('./'), ref).toBe(true);
    }
  });
});
