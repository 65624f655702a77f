import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from '../../src/components/AppShell';
import { StatusLine } from '../../src/components/StatusLine';
import { suppressContextMenu } from '../../src/pageStart';
import { createAppState, type AppState } from '../../src/state/appState';
import { AppStateProvider } from '../../src/state/react';
import { defaultConfig, FakeCore, makeRow } from '../support/fakeCore';

// The whole frame starts against the fake core; a busy machine needs the room.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 9, 0));
});

afterEach(() => {
  vi.useRealTimers();
});

function renderShell(app: AppState) {
  return render(
    <StrictMode>
      <AppStateProvider value={app}>
        <AppShell />
      </AppStateProvider>
    </StrictMode>,
  );
}

describe('AppShell', () => {
  it('shows only "Loading app..." until start-up has finished, then the week', async () => {
    const fake = new FakeCore({
      config: defaultConfig({ dateFormat: 'europe', consultantName: 'Ada Consulting' }),
      weeks: { '2026-05-18': [makeRow({ clientName: 'Acme', project: 'Build', days: ['1h 30m', '2', '', '', '', '', ''] })] },
    }).install();
    fake.hold('get_monthly_invoices');
    const app = createAppState();
    renderShell(app);

    await vi.waitFor(() => expect(fake.pending('get_monthly_invoices')).toHaveLength(1));
    expect(screen.getByText('Loading app...')).toBeInTheDocument();
    expect(screen.queryByRole('status')).toBeNull();

    await act(() => fake.pending('get_monthly_invoices')[0].release());
    expect(await screen.findByTestId('week-label')).toHaveTextContent('18 May - 24 May 2026');
    expect(screen.queryByText('Loading app...')).toBeNull();
    expect(screen.getByTestId('consultant-name')).toHaveTextContent('Ada Consulting');
    expect(screen.getByTestId('row-total')).toHaveTextContent('3h 30m');
    expect(screen.getByRole('status')).toHaveTextContent('Loaded 1 row(s)');
    expect(screen.getByTitle('View version history')).toHaveTextContent('v0.1.0');
    // StrictMode mounts twice; start-up still ran once.
    expect(fake.callsOf('get_config')).toHaveLength(1);
  });

  it('shows the frame with the failure once start-up ends after a failed read', async () => {
    const fake = new FakeCore().install();
    fake.fail('get_week_rows', 'bridge down').fail('plugin:app|version', 'refused');
    renderShell(createAppState());
    expect(await screen.findByRole('status')).toHaveTextContent('Load failed: bridge down');
    expect(screen.getByTitle('View version history')).toHaveTextContent('v0.1.0');
  });

  it('stacks the dialogs in their order, each later one above the earlier ones', async () => {
    new FakeCore({ config: defaultConfig() }).install();
    const app = createAppState();
    renderShell(app);
    await screen.findByRole('status');
    act(() =>
      app.set({
        showClients: true,
        showSettings: true,
        showHelp: true,
        showVersionLog: true,
        pendingExport: { type: 'csv', title: 'CSV export', destination: '' },
        completedExport: { format: 'PDF', path: '/tmp/x.pdf', title: 'PDF invoice generated', message: 'Written.' },
        pendingDiscardAction: { title: 'Change week?', message: 'Unsaved.', confirmLabel: 'Go to next week', step: () => {} },
        showOnboarding: true,
      }),
    );
    const names = screen.getAllByRole('dialog').map((d) => d.querySelector('h2')?.textContent);
    expect(names).toEqual([
      'Clients & Retainers',
      'Settings',
      'Help',
      'Version History',
      'CSV export',
      'PDF invoice generated',
      'Change week?',
      'Setup assistant',
    ]);
    // Every dialog's layer: black at 40 % with a 4 px blur; the assistant's at 45 %.
    const backdrops = screen.getAllByTestId('modal-backdrop');
    expect(backdrops).toHaveLength(7);
    for (const backdrop of backdrops) expect(backdrop).toHaveClass('bg-black/40', 'backdrop-blur-sm');
    expect(screen.getByTestId('assistant-backdrop')).toHaveClass('bg-black/45', 'backdrop-blur-sm');
    // Every panel is white with a large shadow.
    for (const dialog of screen.getAllByRole('dialog')) expect(dialog).toHaveClass('bg-white', 'shadow-lg');
    act(() => app.actions.dropAutosave());
  });

  it('renders again when the state changes', async () => {
    new FakeCore().install();
    const app = createAppState();
    renderShell(app);
    await screen.findByRole('status');
    act(() => app.set({ status: 'Autosaved.', statusColor: 'green' }));
    expect(screen.getByRole('status')).toHaveTextContent('Autosaved.');
  });
});

describe('StatusLine', () => {
  it('colours the text and the dot by the status colour', () => {
    const cases = [
      ['green', 'text-green-600', 'bg-green-500'],
      ['red', 'text-red-600', 'bg-red-500'],
      ['yellow', 'text-amber-600', 'bg-amber-500'],
      ['gray', 'text-zinc-500', 'bg-zinc-400'],
      ['purple', 'text-zinc-500', 'bg-zinc-400'],
    ];
    for (const [color, text, dot] of cases) {
      const { unmount } = render(<StatusLine status="Ready" color={color} />);
      const line = screen.getByRole('status');
      expect(line, color).toHaveClass(text);
      expect(line.querySelector('[aria-hidden]'), color).toHaveClass(dot);
      unmount();
    }
  });
});

describe('page start', () => {
  it('cancels every context menu, in text fields too', () => {
    suppressContextMenu(document);
    document.body.innerHTML = '<input id="field" /><div id="area"></div>';
    for (const id of ['field', 'area']) {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById(id)!.dispatchEvent(event);
      expect(event.defaultPrevented, id).toBe(true);
    }
  });
});
