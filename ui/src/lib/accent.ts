// The accent colours of clients: each client id picks one of eight fixed colour sets.

export interface AccentColors {
  background: string;
  surface: string;
  border: string;
  accent: string;
  text: string;
}

const entry = (background: string, surface: string, border: string, accent: string, text: string) =>
  ({ background, surface, border, accent, text }) satisfies AccentColors;

export const accentPalette: readonly AccentColors[] = [
  entry('#eff6ff', '#dbeafe', '#bfdbfe', '#2563eb', '#1e3a8a'), // blue
  entry('#f0fdfa', '#ccfbf1', '#99f6e4', '#0d9488', '#134e4a'), // teal
  entry('#f7fee7', '#ecfccb', '#d9f99d', '#65a30d', '#365314'), // lime
  entry('#fff7ed', '#ffedd5', '#fed7aa', '#ea580c', '#7c2d12'), // orange
  entry('#fdf2f8', '#fce7f3', '#fbcfe8', '#db2777', '#831843'), // pink
  entry('#f5f3ff', '#ede9fe', '#ddd6fe', '#7c3aed', '#4c1d95'), // violet
  entry('#ecfeff', '#cffafe', '#a5f3fc', '#0891b2', '#164e63'), // cyan
  entry('#fefce8', '#fef9c3', '#fde68a', '#ca8a04', '#713f12'), // yellow
];

/** Index of a client's colour set: an unsigned 32-bit hash over the id's UTF-16 code units. */
export function accentIndex(id: string): number {
  let h = 0;
  for (let i = 0; i < id.length; i++) {
    // h * 31 stays below 2^37, so the remainder is exact in doubles; it never turns negative.
    h = (h * 31 + id.charCodeAt(i)) % 4294967296;
  }
  return h % accentPalette.length;
}

export function accentFor(id: string): AccentColors {
  return accentPalette[accentIndex(id)];
}
