// The header, the burn cards and the status line show a change a few frames after it is made
// (src/components/frame/laterFrame.ts); a test that reads them waits for those frames.
import { act } from '@testing-library/react';
import { afterFrameLanes } from '../../src/components/frame/laterFrame';

/** Resolves once the header, the burn cards and the status line show the state as it is now. */
export const shownLater = () => act(() => afterFrameLanes());
