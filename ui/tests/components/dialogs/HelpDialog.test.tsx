import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { HelpDialog } from '../../../src/components/dialogs/HelpDialog';
import { buildReportMailto, systemText } from '../../../src/lib/problemReport';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider, useAppState } from '../../../src/state/react';
import { defaultConfig, FakeCore } from '../../support/fakeCore';

// Clicking through user-event is slow on a busy machine; the default 5 s is too tight here.
vi.setConfig({ testTimeout: 20_000 });

/** Help as the frame shows it: only while showHelp is on, with the assistant above it. */
function Shown() {
  const help = useAppState((s) => s.showHelp);
  const assistant = useAppState((s) => s.showOnboarding);
  return (
    <>
      {help && <HelpDialog />}
      {assistant && <div data-testid="assistant-stand-in" />}
    </>
  );
}

function setup(appVersion = '1.2.3') {
  const fake = new FakeCore({ config: defaultConfig() }).install();
  const app: AppState = createAppState({ config: defaultConfig(), showHelp: true, appVersion });
  const user = userEvent.setup({ delay: null });
  render(
    <AppStateProvider value={app}>
      <Shown />
    </AppStateProvider>,
  );
  return { fake, app, user };
}

const reportButton = () => screen.getByRole('button', { name: 'Report a problem' });
const shownHeading = () => screen.getByRole('heading', { level: 3 }).textContent;

describe('HelpDialog', () => {
  it('shows each page from the navigation and reopens on Start', async () => {
    const { app, user } = setup();
    const nav = within(screen.getByRole('navigation', { name: 'Help pages' }));
    expect(shownHeading()).toBe('Getting Started');
    expect(nav.getByRole('button', { name: 'Start' })).toHaveAttribute('aria-current', 'page');

    const cases = [
      { label: 'Weekly Grid', heading: 'Weekly Grid', text: 'Ctrl/Cmd+Shift+Z' },
      { label: 'Billing', heading: 'Billing', text: 'Paid' },
      { label: 'Settings', heading: 'Settings', text: 'Set your consultant or company name.' },
      { label: 'Start', heading: 'Getting Started', text: 'Clients' },
    ];
    for (const c of cases) {
      await user.click(nav.getByRole('button', { name: c.label }));
      expect(shownHeading()).toBe(c.heading);
      expect(nav.getByRole('button', { name: c.label })).toHaveAttribute('aria-current', 'page');
      expect(screen.getByText(c.text)).toBeInTheDocument();
    }

    await user.click(nav.getByRole('button', { name: 'Billing' }));
    await user.click(screen.getByRole('button', { name: 'Close help' }));
    expect(app.get().showHelp).toBe(false);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    app.actions.setShowHelp(true);
    expect(await screen.findByRole('heading', { level: 3 })).toHaveTextContent('Getting Started');
  });

  it('sends the prefilled mailto address, and the version fallback when none is known', async () => {
    const cases = [
      { version: '1.2.3', want: 'v1.2.3' },
      { version: '', want: 'v0.1.0' },
    ];
    for (const c of cases) {
      const { fake, user } = setup(c.version);
      await user.click(reportButton());
      expect(fake.callsOf('plugin:opener|open_url')).toEqual([{ url: buildReportMailto(c.version, systemText()) }]);
      const url = fake.callsOf('plugin:opener|open_url')[0].url as string;
      expect(url.startsWith('mailto:support@tallyvane.invalid?subject=')).toBe(true);
      expect(decodeURIComponent(url)).toContain(`Tallyvane Bug Report - ${c.want}`);
      expect(reportButton()).toHaveAttribute('title', 'Open a prefilled bug report email');
      cleanup();
    }
  });

  it('shows a failed report in the strip and clears it before the next attempt', async () => {
    const { fake, user } = setup();
    fake.fail('plugin:opener|open_url', 'No handler for mailto');
    await user.click(reportButton());
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not open your email app: No handler for mailto');

    fake.succeed('plugin:opener|open_url').hold('plugin:opener|open_url');
    await user.click(reportButton());
    // Cleared at the start of the attempt, while the opener has not answered yet.
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    void fake.pending('plugin:opener|open_url')[0].fail('Still no handler');
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not open your email app: Still no handler');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(fake.callsOf('plugin:opener|open_url')).toHaveLength(2);
  });

  it('opens the setup assistant above from Start and Settings and stays open under it', async () => {
    for (const page of ['Start', 'Settings']) {
      const { app, user } = setup();
      await user.click(within(screen.getByRole('navigation')).getByRole('button', { name: page }));
      await user.click(screen.getByRole('button', { name: 'Open setup assistant' }));
      expect(app.get().showOnboarding).toBe(true);
      expect(app.get().showHelp).toBe(true);
      expect(screen.getByTestId('assistant-stand-in')).toBeInTheDocument();
      expect(screen.getByRole('dialog')).toBeInTheDocument();
      cleanup();
    }
  });

  it('closes on a backdrop click and on Escape, but not on a click inside', async () => {
    for (const close of ['backdrop', 'Escape'] as const) {
      const { app, user } = setup();
      await user.click(screen.getByRole('heading', { name: 'Getting Started' }));
      expect(app.get().showHelp).toBe(true);
      if (close === 'Escape') await user.keyboard('{Escape}');
      else await user.click(screen.getByTestId('modal-backdrop'));
      expect(app.get().showHelp, close).toBe(false);
      cleanup();
    }
  });
});
