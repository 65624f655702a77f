// Shared by every unit and component test: jest-dom matchers, the scrolling calls jsdom lacks
// (no layout, so nothing to scroll), and a clean page after each test.
import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

if (typeof Element.prototype.scrollIntoView !== 'function') Element.prototype.scrollIntoView = () => {};

afterEach(() => {
  cleanup();
  delete window.__TALLYVANE__;
});
