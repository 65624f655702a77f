// Parts of the page far from the week's rows show their changes a few frames late, each part in
// a frame of its own. WebKitGTK, drawing on the processor, draws one box per frame: the box around
// everything that frame changed. A keystroke changes its row, and with it the status line, the
// burn cards and the header's Save at the window's other edges; drawn in one frame, the box would
// be most of the window. Shown one part per frame, each box is only as large as the part. No value
// waits longer than a few frames (at 60 frames a second, 50 ms at most).

import { useEffect, useRef, useState } from 'react';

/**
 * How many frames after the one in which a value changed each far part shows it. The header comes
 * last: its buttons fade in and out over the next few frames (the buttons' own transition), and a
 * fade frame that meets another part's change would draw the box around both.
 */
export const frameLanes = {
  status: 1,
  burn: 2,
  header: 3,
} as const;

export type FrameLane = keyof typeof frameLanes;

/**
 * `value`, shown the given number of frames after the frame in which it changed (the one that
 * draws the row). Changes that come meanwhile join the one already waiting, so a steady stream
 * of them still shows the latest.
 */
export function useLaterFrame<T>(value: T, lane: FrameLane, same: (a: T, b: T) => boolean = Object.is): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  const waiting = useRef(0);
  latest.current = value;
  const changed = !same(value, shown);
  useEffect(() => {
    if (!changed || waiting.current !== 0) return;
    // A callback asked for now runs before the frame that draws the change; each further one
    // before the frame after.
    let frames = frameLanes[lane];
    const step = () => {
      if (frames-- > 0) {
        waiting.current = requestAnimationFrame(step);
        return;
      }
      waiting.current = 0;
      setShown(latest.current);
    };
    waiting.current = requestAnimationFrame(step);
  });
  useEffect(() => () => cancelAnimationFrame(waiting.current), []);
  return shown;
}

/** Resolves once every far part shows what changed before the call (for tests and tools). */
export function afterFrameLanes(): Promise<void> {
  const frames = Math.max(...Object.values(frameLanes)) + 1;
  return new Promise((resolve) => {
    let left = frames;
    const step = () => (left-- > 0 ? requestAnimationFrame(step) : resolve());
    requestAnimationFrame(step);
  });
}
