import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ModalFrame } from '../../../src/components/dialogs/ModalFrame';

function Dialog() {
  return (
    <ModalFrame title="Clients & Retainers" onClose={() => {}}>
      <label htmlFor="name">Client name</label>
      <input id="name" />
      <button type="button">Save Client</button>
    </ModalFrame>
  );
}

describe('the focus kept by a dialog frame', () => {
  // WebKitGTK reports Shift+Tab with the key "Unidentified" and the code "Tab".
  const cases = [
    { name: 'Tab from the last stop', from: 'Save Client', event: { key: 'Tab', code: 'Tab' }, to: 'Close dialog' },
    { name: 'Shift+Tab from the first stop', from: 'Close dialog', event: { key: 'Tab', code: 'Tab', shiftKey: true }, to: 'Save Client' },
    {
      name: "WebKitGTK's Shift+Tab from the first stop",
      from: 'Close dialog',
      event: { key: 'Unidentified', code: 'Tab', shiftKey: true },
      to: 'Save Client',
    },
  ];
  for (const c of cases) {
    it(`goes round on ${c.name}`, () => {
      render(<Dialog />);
      expect(screen.getByLabelText('Client name')).toHaveFocus();
      screen.getByRole('button', { name: c.from }).focus();
      fireEvent.keyDown(document.activeElement!, c.event);
      expect(screen.getByRole('button', { name: c.to })).toHaveFocus();
    });
  }

  it('gives the focus back to the opener when it closes', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const { unmount } = render(<Dialog />);
    expect(screen.getByLabelText('Client name')).toHaveFocus();
    unmount();
    expect(opener).toHaveFocus();
    opener.remove();
  });
});
