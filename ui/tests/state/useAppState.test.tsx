import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createAppState } from '../../src/state/appState';
import { AppStateProvider, shallowEqual, useAppState } from '../../src/state/react';

describe('useAppState', () => {
  it('renders a view again only when the fields it reads change', () => {
    const app = createAppState();
    let renders = 0;
    function View() {
      renders++;
      // A new object on every read: stable only through the shallow comparison.
      const { status, autoSave } = useAppState((s) => ({ status: s.status, autoSave: s.autoSave }), shallowEqual);
      return <p>{`${status} ${autoSave}`}</p>;
    }
    render(
      <AppStateProvider value={app}>
        <View />
      </AppStateProvider>,
    );
    expect(screen.getByText('Ready true')).toBeInTheDocument();
    const before = renders;
    act(() => app.set({ invoices: [] }));
    expect(renders).toBe(before);
    act(() => app.set((s) => ({ autoSave: !s.autoSave })));
    expect(screen.getByText('Ready false')).toBeInTheDocument();
  });

  it('compares shallowly', () => {
    const list: string[] = [];
    const cases: [unknown, unknown, boolean][] = [
      [{ a: 1, b: list }, { a: 1, b: list }, true],
      [{ a: 1, b: list }, { a: 1, b: [] }, false],
      [{ a: 1 }, { a: 1, b: undefined }, false],
      [[1, 2], [1, 2], true],
      [null, {}, false],
      ['x', 'x', true],
    ];
    for (const [a, b, want] of cases) expect(shallowEqual(a, b), JSON.stringify([a, b])).toBe(want);
  });
});
