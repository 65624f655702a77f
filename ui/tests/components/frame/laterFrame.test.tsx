import { act, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { type FrameLane, useLaterFrame } from '../../../src/components/frame/laterFrame';

/** Shows one value at once and again through each far part's lane. */
function Parts({ value }: { value: string }) {
  const lanes: FrameLane[] = ['status', 'burn', 'header'];
  return (
    <>
      <span data-testid="row">{value}</span>
      {lanes.map((lane) => (
        <Part key={lane} lane={lane} value={value} />
      ))}
    </>
  );
}

function Part({ lane, value }: { lane: FrameLane; value: string }) {
  return <span data-testid={lane}>{useLaterFrame(value, lane)}</span>;
}

let change: (value: string) => void = () => {};
function Host() {
  const [value, setValue] = useState('a');
  change = setValue;
  return <Parts value={value} />;
}

const frame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
const shown = () => ['row', 'status', 'burn', 'header'].map((id) => screen.getByTestId(id).textContent).join(' ');

describe('far parts of the page', () => {
  it('show a change one part per frame after the row: the status line, then the burn cards, then the header', async () => {
    render(<Host />);
    expect(shown()).toBe('a a a a');
    act(() => change('b'));
    // The frame that draws the row.
    expect(shown()).toBe('b a a a');
    await frame();
    expect(shown()).toBe('b a a a');
    await frame();
    expect(shown()).toBe('b b a a');
    await frame();
    expect(shown()).toBe('b b b a');
    await frame();
    expect(shown()).toBe('b b b b');
  });

  it('show the latest of changes that come while one waits, and nothing of a change taken back', async () => {
    render(<Host />);
    act(() => change('b'));
    await frame();
    act(() => change('c'));
    for (let i = 0; i < 4; i++) await frame();
    expect(shown()).toBe('c c c c');
    act(() => change('d'));
    act(() => change('c'));
    for (let i = 0; i < 4; i++) await frame();
    expect(shown()).toBe('c c c c');
  });
});
