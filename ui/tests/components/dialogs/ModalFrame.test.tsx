import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ModalFrame } from '../../../src/components/dialogs/ModalFrame';

// Typing through user-event is slow on a busy machine; the default 5 s is too tight for a form.
vi.setConfig({ testTimeout: 20_000 });

describe('ModalFrame', () => {
  it('closes on the backdrop and on "×", never on a click inside the panel', async () => {
    const user = userEvent.setup({ delay: null });
    const onClose = vi.fn();
    render(
      <ModalFrame title="Clients & Retainers" onClose={onClose}>
        <p>Body text</p>
        <button type="button">Inside</button>
      </ModalFrame>,
    );
    const dialog = screen.getByRole('dialog', { name: 'Clients & Retainers' });
    expect(dialog).toHaveTextContent('Body text');
    // A white panel with a large shadow; the title in base size, semibold, dark grey.
    expect(dialog).toHaveClass('bg-white', 'shadow-lg');
    expect(screen.getByRole('heading', { name: 'Clients & Retainers' })).toHaveClass('text-base', 'font-semibold', 'text-gray-800');

    await user.click(screen.getByText('Body text'));
    await user.click(screen.getByRole('button', { name: 'Inside' }));
    await user.click(screen.getByRole('heading', { name: 'Clients & Retainers' }));
    expect(onClose).not.toHaveBeenCalled();

    const close = screen.getByRole('button', { name: 'Close dialog' });
    expect(close).toHaveTextContent('×');
    expect(close).toHaveClass('text-lg', 'text-gray-400', 'hover:text-gray-600');
    await user.click(close);
    expect(onClose).toHaveBeenCalledTimes(1);
    await user.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('draws the narrow panel for the settings dialog', () => {
    render(
      <ModalFrame title="Settings" onClose={() => {}} size="narrow">
        x
      </ModalFrame>,
    );
    expect(screen.getByRole('dialog')).toHaveClass('max-w-[520px]', 'max-h-[88vh]', 'mx-4');
  });
});
