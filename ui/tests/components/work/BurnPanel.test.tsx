import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { BurnPanel, showCompactTitle, showLargeTitle } from '../../../src/components/work/BurnPanel';
import type { BurnSummary, Client, RowData } from '../../../src/lib/types';
import { createAppState } from '../../../src/state/appState';
import { AppStateProvider } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient, makeRow } from '../../support/fakeCore';
import { shownLater } from '../../support/frames';

vi.setConfig({ testTimeout: 20_000 });

function summary(overrides: Partial<BurnSummary> = {}): BurnSummary {
  return {
    clientId: 'c1', clientName: 'Acme', project: '', periodStart: '2026-05-01', periodEnd: '2026-05-31',
    daysRemaining: 11, includedHours: 20, usedHours: 15, remainingHours: 5, overageHours: 0, overageAmount: 0,
    burnPercent: 75, expectedBurnPercent: 65, paceDeltaPercent: 10, paceStatus: 'onTrack', status: 'healthy',
    ...overrides,
  };
}

// A retainer with included hours and billed overage: the card the burn figures are made for.
const acme = makeClient({ id: 'c1', name: 'Acme', hourlyRate: 120, billingModel: 'retainerPlusOverage', retainerFee: 1000, retainerHours: 20 });
const empty = ['', '', '', '', '', '', ''];

function setup(fields: { clients?: Client[]; burnSummaries?: BurnSummary[]; rows?: RowData[]; burnCompact?: boolean } = {}) {
  const clients = fields.clients ?? [acme];
  const saved = [makeRow({ days: empty })];
  const fake = new FakeCore({ config: defaultConfig(), clients }).install();
  const app = createAppState({
    clients,
    config: defaultConfig(),
    burnSummaries: fields.burnSummaries ?? [summary()],
    weekStart: '2026-05-18',
    rowsWeek: '2026-05-18',
    rows: fields.rows ?? saved,
    savedRows: saved,
    burnCompact: fields.burnCompact ?? false,
  });
  const user = userEvent.setup({ delay: null });
  render(
    <AppStateProvider value={app}>
      <BurnPanel />
    </AppStateProvider>,
  );
  return { app, fake, user };
}

const card = () => screen.getByTestId('burn-card');
const stat = (label: string) => within(card()).getByText(label).nextElementSibling?.textContent;

describe('BurnPanel', () => {
  it('shows the core figures, then moves live with unsaved May hours', async () => {
    const { app } = setup();
    expect(within(card()).getByTestId('burn-percent')).toHaveTextContent('75%');
    // Large and bold, as the large card shows it.
    expect(within(card()).getByTestId('burn-percent')).toHaveClass('text-lg', 'font-bold', 'tabular-nums');
    expect(within(card()).getByText('General retainer')).toBeInTheDocument();
    expect(stat('Used')).toBe('15h');
    expect(stat('Left')).toBe('5h');
    expect(stat('Days left')).toBe('11 days');
    expect(stat('Overage')).toBe('$0.00');
    expect(screen.getByText('Expected 65% by now')).toBeInTheDocument();
    expect(card()).toHaveStyle({ borderTopColor: '#e4e4e7' });

    act(() => app.set({ rows: [makeRow({ days: ['6', '', '', '', '', '', ''] })] }));
    await shownLater();
    expect(within(card()).getByTestId('burn-percent')).toHaveTextContent('105%');
    expect(within(card()).getByTestId('pace-text')).toHaveTextContent('Ahead of pace by 40%');
    expect(within(card()).getByTestId('pace-dot')).toHaveClass('bg-amber-500');
    expect(within(card()).getByTestId('burn-bar')).toHaveClass('bg-red-500');
    expect(within(card()).getByTestId('burn-bar')).toHaveStyle({ width: '100%' });
    expect(card()).toHaveStyle({ borderTopColor: '#fca5a5' });
    expect(stat('Used')).toBe('21h');
    expect(stat('Left')).toBe('-');
    expect(stat('Overage')).toBe('$120.00');
  });

  it('keeps counting the unsaved hours when their save lands before the figures that count them', async () => {
    const { app } = setup();
    const typed = [makeRow({ days: ['6', '', '', '', '', '', ''] })];
    // The figures count the saved copy of the shown week as it was when they were asked for.
    act(() => app.set({ burnRows: app.get().savedRows, burnWeek: '2026-05-18', rows: typed }));
    await shownLater();
    expect(within(card()).getByTestId('burn-percent')).toHaveTextContent('105%');
    // The autosave lands: the saved copy holds the hours, the figures do not yet.
    act(() => app.set({ savedRows: typed }));
    await shownLater();
    expect(within(card()).getByTestId('burn-percent')).toHaveTextContent('105%');
    // The figures read after the save count them.
    act(() => app.set({ burnSummaries: [summary({ usedHours: 21, burnPercent: 105 })], burnRows: typed }));
    await shownLater();
    expect(within(card()).getByTestId('burn-percent')).toHaveTextContent('105%');
  });

  it('colours and texts follow status and pace', () => {
    const cases: { s: Partial<BurnSummary>; border: string; bar: string; dot: string; pace: string }[] = [
      { s: { status: 'atRisk', paceStatus: 'behind', paceDeltaPercent: -12.5 }, border: '#fcd34d', bar: 'bg-amber-500', dot: 'bg-zinc-400', pace: 'Behind pace by 13%' },
      { s: { status: 'healthy', paceStatus: 'onTrack' }, border: '#e4e4e7', bar: 'bg-emerald-500', dot: 'bg-emerald-500', pace: 'On pace' },
    ];
    for (const c of cases) {
      setup({ burnSummaries: [summary(c.s)] });
      expect(card()).toHaveStyle({ borderTopColor: c.border });
      expect(within(card()).getByTestId('burn-bar')).toHaveClass(c.bar);
      expect(within(card()).getByTestId('pace-dot')).toHaveClass(c.dot);
      expect(within(card()).getByTestId('pace-text')).toHaveTextContent(c.pace);
      document.body.innerHTML = '';
    }
  });

  it('no used hours show "-" and leave the bar empty', () => {
    setup({ burnSummaries: [summary({ usedHours: 0, remainingHours: 20, burnPercent: 0, daysRemaining: 0 })] });
    expect(stat('Used')).toBe('-');
    expect(stat('Left')).toBe('20h');
    expect(stat('Days left')).toBe('0 days');
    expect(within(card()).getByTestId('burn-bar')).toHaveStyle({ width: '0%' });
  });

  it('shows overage money only where the model bills it, and hours and amount where nothing is included', () => {
    // 12h 30m used of the month; what the core sends for each (included 0 makes every hour overage).
    const cases: {
      name: string;
      client: Partial<Client>;
      s: Partial<BurnSummary>;
      burn: string | null;
      money: [string, string];
    }[] = [
      {
        name: 'retainer plus overage bills the hours above those included',
        client: { billingModel: 'retainerPlusOverage', retainerFee: 1000, hourlyRate: 120 },
        s: { usedHours: 22.5, remainingHours: 0, overageHours: 2.5, overageAmount: 300, burnPercent: 112.5, paceStatus: 'ahead', status: 'over' },
        burn: '113%',
        money: ['Overage', '$300.00'],
      },
      {
        name: 'a flat retainer bills its fee, whatever the hours',
        client: { billingModel: 'retainerFlat', retainerFee: 3200, hourlyRate: 150 },
        s: { usedHours: 22.5, remainingHours: 0, overageHours: 2.5, overageAmount: 375, burnPercent: 112.5, paceStatus: 'ahead', status: 'over' },
        burn: '113%',
        money: ['Amount', '$3,200.00'],
      },
      {
        name: 'an hourly client bills every hour at its rate',
        client: { billingModel: 'hourly', hourlyRate: 150 },
        s: { includedHours: 0, usedHours: 12.5, remainingHours: 0, overageHours: 12.5, overageAmount: 1875, burnPercent: 0, paceDeltaPercent: -52, paceStatus: 'ahead', status: 'over' },
        burn: null,
        money: ['Amount', '$1,875.00'],
      },
      {
        name: 'hours stored as included for an hourly client count for nothing',
        client: { billingModel: 'hourly', hourlyRate: 150, retainerHours: 20 },
        s: { includedHours: 20, usedHours: 12.5, remainingHours: 7.5, overageAmount: 1875, burnPercent: 62.5, paceDeltaPercent: 52, paceStatus: 'ahead', status: 'healthy' },
        burn: null,
        money: ['Amount', '$1,875.00'],
      },
      {
        name: 'a flat retainer without included hours',
        client: { billingModel: 'retainerFlat', retainerFee: 900, hourlyRate: 150 },
        s: { includedHours: 0, usedHours: 12.5, remainingHours: 0, overageHours: 12.5, overageAmount: 1875, burnPercent: 0, paceStatus: 'ahead', status: 'over' },
        burn: null,
        money: ['Amount', '$900.00'],
      },
      {
        name: 'retainer plus overage without included hours bills the fee and every hour',
        client: { billingModel: 'retainerPlusOverage', retainerFee: 500, hourlyRate: 100 },
        s: { includedHours: 0, usedHours: 12.5, remainingHours: 0, overageHours: 12.5, overageAmount: 1250, burnPercent: 0, paceStatus: 'ahead', status: 'over' },
        burn: null,
        money: ['Amount', '$1,750.00'],
      },
    ];
    for (const c of cases) {
      setup({ clients: [makeClient({ ...acme, ...c.client })], burnSummaries: [summary(c.s)] });
      const shown = within(card());
      expect(stat(c.money[0]), c.name).toBe(c.money[1]);
      expect(shown.queryByText(c.money[0] === 'Overage' ? 'Amount' : 'Overage'), c.name).toBeNull();
      if (c.burn) {
        expect(shown.getByTestId('burn-percent'), c.name).toHaveTextContent(c.burn);
        expect(shown.getByTestId('pace-text'), c.name).toHaveTextContent(/pace/);
        expect(stat('Left'), c.name).toBe('-');
      } else {
        expect(shown.getByTestId('burn-hours'), c.name).toHaveTextContent('12h 30m');
        expect(stat('Days left'), c.name).toBe('11 days');
        for (const gone of ['burn-percent', 'pace-text', 'pace-dot', 'burn-bar']) {
          expect(shown.queryByTestId(gone), `${c.name}: ${gone}`).toBeNull();
        }
        expect(shown.queryByText('Left'), c.name).toBeNull();
        expect(shown.queryByText(/Expected/), c.name).toBeNull();
        // Hours with nothing included are no overrun.
        expect(card(), c.name).toHaveStyle({ borderTopColor: '#e4e4e7' });
      }
      document.body.innerHTML = '';
    }
  });

  it('a card without included hours moves its hours and amount live, and is compact in one line', async () => {
    const hourly = makeClient({ id: 'c1', name: 'Acme', billingModel: 'hourly', hourlyRate: 150 });
    const s = summary({ includedHours: 0, usedHours: 12.5, remainingHours: 0, overageHours: 12.5, overageAmount: 1875, burnPercent: 0, paceStatus: 'ahead', status: 'over' });
    const { app, user } = setup({ clients: [hourly], burnSummaries: [s] });
    act(() => app.set({ rows: [makeRow({ days: ['2', '', '', '', '', '', ''] })] }));
    await shownLater();
    expect(within(card()).getByTestId('burn-hours')).toHaveTextContent('14h 30m');
    expect(stat('Amount')).toBe('$2,175.00');

    await user.click(screen.getByRole('button', { name: showCompactTitle }));
    await shownLater();
    expect(within(card()).getByTestId('burn-hours')).toHaveTextContent('14h 30m');
    expect(within(card()).getByTestId('card-amount')).toHaveTextContent('$2,175.00');
    expect(within(card()).getByText('11 days left')).toBeInTheDocument();
    expect(within(card()).queryByTestId('pace-text')).toBeNull();
    expect(within(card()).queryByTestId('burn-bar')).toBeNull();
    expect(card()).toHaveAttribute('title', '$2,175.00, 11 days left');
  });

  it('the size switch toggles compact cards and their texts', async () => {
    const { app, user } = setup({ burnSummaries: [summary({ daysRemaining: 1, project: 'Build' })] });
    expect(screen.getByText('Build')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: showCompactTitle }));
    expect(app.get().burnCompact).toBe(true);
    await shownLater();
    expect(screen.getByRole('button', { name: showLargeTitle })).toHaveTextContent('Large');
    expect(within(card()).getByText('1 day left')).toBeInTheDocument();
    expect(screen.queryByText('Build')).not.toBeInTheDocument();
    expect(screen.queryByText('Used')).not.toBeInTheDocument();
  });

  it('with no client the setup card leads to the settings and the first client, whatever the summaries', async () => {
    const { app, user } = setup({ clients: [] });
    expect(screen.getByText('Set up Tallyvane')).toBeInTheDocument();
    expect(screen.queryByTestId('burn-card')).not.toBeInTheDocument();
    const steps = screen.getAllByRole('listitem');
    expect(steps.map((li) => within(li).getByText(/^\d$/).textContent)).toEqual(['1', '2', '3']);
    expect(within(steps[2]).getByText('Weekly log')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Settings' }));
    expect(app.get().showSettings).toBe(true);
    await user.click(screen.getByRole('button', { name: 'Add Client' }));
    expect(app.get()).toMatchObject({ showClients: true, editingClient: null });
  });

  it('names the month the cards count, not the month of the week the grid shows', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 11, 17, 9, 0));
    try {
      const cases = [
        { burnSummaries: [summary({ periodStart: '2026-12-01', periodEnd: '2026-12-31' })], want: 'Burn December 2026' },
        // Before the first figures arrive: today's month.
        { burnSummaries: [], want: 'Burn December 2026' },
      ];
      for (const c of cases) {
        const { app } = setup({ burnSummaries: c.burnSummaries });
        act(() => app.set({ weekStart: '2026-11-16', rowsWeek: '2026-11-16' }));
        expect(screen.getByTestId('burn-heading').textContent).toBe(c.want);
        document.body.innerHTML = '';
      }
    } finally {
      vi.useRealTimers();
    }
  });

  it('an inactive client alone shows the header and no cards', () => {
    setup({ clients: [makeClient({ active: false })], burnSummaries: [] });
    expect(screen.getByRole('heading', { name: /^Burn\b/ })).toBeInTheDocument();
    expect(screen.queryByTestId('burn-card')).not.toBeInTheDocument();
  });
});
