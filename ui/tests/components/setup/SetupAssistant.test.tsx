import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { SetupAssistant } from '../../../src/components/setup/SetupAssistant';
import { firstClientRecord, newClientDefaults } from '../../../src/lib/clientForm';
import { basicsConfigValues, basicsFrom, moneyExample } from '../../../src/lib/setupBasics';
import { currencyOptions } from '../../../src/lib/currency';
import type { Client, ConfigPublic } from '../../../src/lib/types';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider, useAppState } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient } from '../../support/fakeCore';

// Typing through user-event is slow on a busy machine; the default 5 s is too tight for a form.
vi.setConfig({ testTimeout: 20_000 });

/** The assistant as the frame shows it: only while showOnboarding is on. */
function Shown() {
  const show = useAppState((s) => s.showOnboarding);
  return show ? <SetupAssistant /> : null;
}

const freshConfig = () => defaultConfig({ consultantName: '', onboardingCompleted: false });

function setup(opts: { loaded?: ConfigPublic | null; clients?: Client[] } = {}) {
  const stored = freshConfig();
  const fake = new FakeCore({ config: stored, clients: opts.clients ?? [] }).install();
  const loaded = opts.loaded === undefined ? stored : opts.loaded;
  const app: AppState = createAppState({ config: loaded, clients: opts.clients ?? [], showOnboarding: true });
  const user = userEvent.setup({ delay: null });
  render(
    <AppStateProvider value={app}>
      <Shown />
    </AppStateProvider>,
  );
  return { fake, app, user };
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const alertText = () => screen.queryByRole('alert')?.textContent ?? null;

async function passBasics(user: ReturnType<typeof userEvent.setup>, name = 'Jane Consulting') {
  await user.type(field('Consultant name'), name);
  await user.click(button('Save basics'));
  await screen.findByRole('heading', { name: 'First client' });
}

describe('SetupAssistant: basics', () => {
  it('refuses a blank name, then saves the sixteen values and refills the basics from the saved settings', async () => {
    const { fake, user } = setup();
    expect(screen.getByRole('dialog', { name: 'Setup assistant' })).toBeInTheDocument();
    await user.type(field('Consultant name'), '   ');
    await user.click(button('Save basics'));
    expect(alertText()).toBe('Consultant name is required.');
    expect(fake.callsOf('save_config')).toEqual([]);

    await user.type(field('Consultant name'), 'Jane  ');
    await user.type(field('Consultant address'), '1 Main St');
    await user.selectOptions(field('Date format'), 'iso');
    await user.selectOptions(field('Week starts on'), 'Sunday');
    // The stored settings trim the name, as the core does.
    fake.on('save_config', (a) => {
      fake.data.config = { ...fake.data.config, ...(a as Partial<ConfigPublic>), consultantName: String(a.consultantName).trim() };
      return null;
    });
    await user.click(button('Save basics'));
    await screen.findByRole('heading', { name: 'First client' });
    expect(alertText()).toBeNull();
    expect(fake.callsOf('save_config')).toEqual([basicsConfigValues(
      { consultantName: '   Jane  ', consultantAddress: '1 Main St', dateFormat: 'iso', weekStartDay: 0, currencyCode: 'USD', currencySymbol: '$' },
      freshConfig(),
    )]);
    expect(screen.getByRole('listitem', { current: 'step' })).toHaveTextContent('2First client');
    expect(screen.getByText('✓').closest('li')).toHaveTextContent('Basics');

    await user.click(button('Back'));
    expect(field('Consultant name').value).toBe('Jane');
    expect(field('Date format').value).toBe('iso');
    expect(field('Week starts on').value).toBe('0');
  });

  it('sends the loaded settings for the rest, or the defaults when none are loaded', () => {
    const basics = basicsFrom(null);
    expect(basics).toEqual({
      consultantName: '', consultantAddress: '', dateFormat: 'local', weekStartDay: 1, currencyCode: 'USD', currencySymbol: '$',
    });
    expect(basicsConfigValues({ ...basics, consultantName: 'Jane' }, null)).toEqual({
      checkUpdates: true, consultantName: 'Jane', consultantLogoPath: '', exportFolder: '', updateSourceUrl: '',
      dateFormat: 'local', weekStartDay: 1, currencyCode: 'USD', currencySymbol: '$', consultantAddress: '',
      invoiceTerms: 'Due on receipt', taxLabel: 'Tax', taxRate: 0, paymentInstructions: '',
      invoiceNumberPrefix: 'INV', nextInvoiceNumber: 1,
    });
    const loaded = defaultConfig({
      checkUpdates: false, invoiceTerms: 'Net 30', taxLabel: 'VAT', taxRate: 20, invoiceNumberPrefix: 'JC', nextInvoiceNumber: 42,
      exportFolder: '/home/j/out', paymentInstructions: 'IBAN 1',
    });
    expect(basicsConfigValues(basicsFrom(loaded), loaded)).toMatchObject({
      checkUpdates: false, invoiceTerms: 'Net 30', taxLabel: 'VAT', taxRate: 20, invoiceNumberPrefix: 'JC',
      nextInvoiceNumber: 42, exportFolder: '/home/j/out', paymentInstructions: 'IBAN 1',
    });
  });

  it('opened with no settings loaded sends checkUpdates true and the defaults', async () => {
    const { fake, user } = setup({ loaded: null });
    await passBasics(user);
    expect(fake.callsOf('save_config')[0]).toMatchObject({
      checkUpdates: true, invoiceTerms: 'Due on receipt', taxLabel: 'Tax', taxRate: 0, invoiceNumberPrefix: 'INV', nextInvoiceNumber: 1,
    });
  });

  it("shows the core's refusal raw and keeps the step and the values", async () => {
    const { fake, user } = setup();
    fake.fail('save_config', 'Logo file not found');
    await user.type(field('Consultant name'), 'Jane');
    await user.click(button('Save basics'));
    await waitFor(() => expect(alertText()).toBe('Logo file not found'));
    expect(screen.getByRole('heading', { name: 'Consultant basics' })).toBeInTheDocument();
    expect(field('Consultant name').value).toBe('Jane');
  });

  it('changes the invoice preview with the currency at once', async () => {
    const { user } = setup();
    expect(screen.getByTestId('invoice-preview')).toHaveTextContent('Amounts will use USD: $1,234.00');
    await user.selectOptions(field('Currency'), 'EUR');
    expect(screen.getByTestId('invoice-preview')).toHaveTextContent('Amounts will use EUR: €1,234.00');
  });

  it('offers only the listed currencies and keeps a stored code that is none of them until one is picked', async () => {
    const stored = { ...freshConfig(), currencyCode: 'XYZ', currencySymbol: 'x$' };
    const { fake, user } = setup({ loaded: stored });
    const choice = field('Currency') as unknown as HTMLSelectElement;
    expect([...choice.options].map((o) => o.value)).toEqual(currencyOptions().map((o) => o.code));
    expect(choice.selectedIndex).toBe(0);
    expect(screen.getByTestId('invoice-preview')).toHaveTextContent('Amounts will use XYZ:');
    await user.type(field('Consultant name'), 'Jane');
    await user.click(button('Save basics'));
    await waitFor(() => expect(fake.callsOf('save_config')).toHaveLength(1));
    expect(fake.callsOf('save_config')[0]).toMatchObject({ currencyCode: 'XYZ', currencySymbol: 'x$' });
  });

  it('formats the example amount, falling back to the symbol or the code', () => {
    const cases = [
      { code: 'USD', symbol: '$', want: '$1,234.00' },
      { code: 'GBP', symbol: '£', want: '£1,234.00' },
      { code: 'not a code', symbol: 'R', want: 'R 1,234.00' },
      { code: 'not a code', symbol: '', want: 'not a code 1,234.00' },
    ];
    for (const c of cases) expect(moneyExample(c.code, c.symbol)).toBe(c.want);
  });
});

describe('SetupAssistant: first client', () => {
  it('builds the project list from the primary project', () => {
    const cases = [
      { project: ' Website ', want: { project: 'Website', projects: ['Website', 'General'] } },
      { project: 'General', want: { project: 'General', projects: ['General'] } },
      { project: '', want: { project: 'General', projects: ['General'] } },
      { project: '   ', want: { project: 'General', projects: ['General'] } },
    ];
    for (const c of cases) {
      expect(firstClientRecord({ ...newClientDefaults, name: ' Acme ', project: c.project })).toEqual({
        ...newClientDefaults, name: 'Acme', retainerHours: 0, ...c.want,
      });
    }
  });

  it('gives included hours only to a retainer, whose editor shows them', () => {
    const cases = [
      { billingModel: 'hourly', retainerHours: 0 },
      { billingModel: 'retainerFlat', retainerHours: 20 },
      { billingModel: 'retainerPlusOverage', retainerHours: 20 },
    ];
    for (const c of cases) {
      const sent = firstClientRecord({ ...newClientDefaults, name: 'Acme', billingModel: c.billingModel, retainerFee: 500 });
      expect(sent.retainerHours, c.billingModel).toBe(c.retainerHours);
    }
  });

  it('refuses a blank name, then saves the client and completes the setup', async () => {
    const { fake, app, user } = setup();
    await passBasics(user);
    await user.type(field('Client name'), '  ');
    await user.click(button('Save first client'));
    expect(alertText()).toBe('Client name is required.');
    expect(fake.callsOf('save_client')).toEqual([]);

    await user.type(field('Client name'), 'Acme');
    await user.clear(field('Primary project'));
    await user.type(field('Primary project'), ' Website ');
    await user.clear(field('Hourly rate'));
    await user.click(button('Save first client'));
    await waitFor(() => expect(app.get().showOnboarding).toBe(false));
    expect(fake.callsOf('save_client')).toEqual([{
      client: { ...newClientDefaults, name: 'Acme', project: 'Website', projects: ['Website', 'General'], hourlyRate: 0, retainerHours: 0 },
    }]);
    expect(fake.callsOf('set_onboarding_completed')).toHaveLength(1);
    expect(fake.data.config.onboardingCompleted).toBe(true);
    expect(app.get().activeTab).toBe('work');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it("shows the retainer fee refusal raw and completes nothing", async () => {
    const { fake, user } = setup();
    await passBasics(user);
    expect(screen.queryByLabelText('Monthly retainer fee')).not.toBeInTheDocument();
    const refusal = 'Monthly retainer fee is required for retainer billing models';
    fake.on('save_client', (a) => {
      if (!((a.client as Client).retainerFee > 0)) throw refusal;
      return a.client;
    });
    for (const [model, rateLabel] of [['retainerFlat', 'Overage rate'], ['retainerPlusOverage', 'Overage rate'], ['hourly', 'Hourly rate']]) {
      await user.selectOptions(field('Billing model'), model);
      expect(field(rateLabel)).toBeInTheDocument();
    }
    await user.selectOptions(field('Billing model'), 'retainerFlat');
    expect(field('Monthly retainer fee').value).toBe('0.00');
    await user.type(field('Client name'), 'Acme');
    await user.click(button('Save first client'));
    await waitFor(() => expect(alertText()).toBe(refusal));
    expect(fake.callsOf('set_onboarding_completed')).toEqual([]);
    expect(field('Client name').value).toBe('Acme');
    // The error stays across Back until the next save attempt.
    await user.click(button('Back'));
    expect(alertText()).toBe(refusal);
  });

  it('saves no client while an amount it did not take stands, and shows the amount as stored once left', async () => {
    const { fake, app, user } = setup();
    await passBasics(user);
    await user.type(field('Client name'), 'Acme');
    await user.clear(field('Hourly rate'));
    await user.type(field('Hourly rate'), '95,50');
    await user.click(button('Save first client'));
    expect(alertText()).toBe('Hourly rate: "95,50" reads two ways: write 95.50 (decimal mark ".").');
    expect(field('Hourly rate').value).toBe('95,50');
    expect(fake.callsOf('save_client')).toEqual([]);

    await user.clear(field('Hourly rate'));
    await user.type(field('Hourly rate'), '1,295.5');
    await user.tab();
    expect(field('Hourly rate').value).toBe('1,295.50');
    await user.click(button('Save first client'));
    await waitFor(() => expect(app.get().showOnboarding).toBe(false));
    expect(fake.callsOf('save_client')[0].client).toMatchObject({ name: 'Acme', hourlyRate: 1295.5 });
  });

  it('retries only the completion after it failed, and updates the same client after an edit', async () => {
    const { fake, app, user } = setup();
    await passBasics(user);
    await user.type(field('Client name'), 'Acme');
    fake.fail('set_onboarding_completed', 'disk full');
    await user.click(button('Save first client'));
    await waitFor(() => expect(alertText()).toBe('disk full'));
    await user.click(button('Save first client'));
    await waitFor(() => expect(fake.callsOf('set_onboarding_completed')).toHaveLength(2));
    expect(fake.callsOf('save_client')).toHaveLength(1);

    await user.type(field('Client name'), ' Ltd');
    await user.click(button('Save first client'));
    await waitFor(() => expect(fake.callsOf('save_client')).toHaveLength(2));
    const id = fake.data.clients[0].id;
    expect(fake.callsOf('save_client')[1].client).toMatchObject({ id, name: 'Acme Ltd' });

    fake.succeed('set_onboarding_completed');
    await user.click(button('Save first client'));
    await waitFor(() => expect(app.get().showOnboarding).toBe(false));
    expect(fake.callsOf('save_client')).toHaveLength(2);
    expect(fake.data.clients.map((c) => c.name)).toEqual(['Acme Ltd']);
  });

  it('keeps the other buttons usable while a save runs; only the main button waits', async () => {
    const { fake, app, user } = setup();
    fake.hold('save_config');
    await user.type(field('Consultant name'), 'Jane');
    await user.click(button('Save basics'));
    expect(button('Saving...')).toBeDisabled();
    for (const name of ['Remind me later', 'Skip setup', 'Close setup assistant']) expect(button(name)).toBeEnabled();
    await fake.pending('save_config')[0].release();
    await screen.findByRole('heading', { name: 'First client' });
    await user.click(button('Open full Clients'));
    expect(app.get().showOnboarding).toBe(false);
    expect(app.get().showClients).toBe(true);
  });
});

describe('SetupAssistant: putting it off', () => {
  it('"Remind me later" closes it without saving or completing; "×" and the backdrop ask first, as Escape does', async () => {
    for (const close of ['Remind me later', 'Close setup assistant', 'backdrop']) {
      const { fake, app, user } = setup({ clients: [makeClient()] });
      await user.type(field('Consultant name'), 'Jane');
      await user.click(close === 'backdrop' ? screen.getByTestId('assistant-backdrop') : button(close));
      if (close !== 'Remind me later') {
        const question = screen.getByRole('dialog', { name: 'Discard unsaved changes?' });
        expect(app.get().showOnboarding, close).toBe(true);
        await user.click(within(question).getByRole('button', { name: 'Discard changes' }));
      }
      expect(app.get().showOnboarding).toBe(false);
      expect(fake.commandNames().filter((c) => c.startsWith('save') || c === 'set_onboarding_completed')).toEqual([]);
      app.actions.setShowOnboarding(true);
      // Opened again, it starts over at the first step.
      expect(await screen.findByRole('heading', { name: 'Consultant basics' })).toBeInTheDocument();
      app.actions.setShowOnboarding(false);
    }
  });

  it('"Skip setup" stores the completed mark; a failed skip shows nothing and stays open', async () => {
    const { fake, app, user } = setup();
    expect(button('Skip setup')).toHaveAttribute('title', "Won't show again");
    fake.fail('set_onboarding_completed', 'disk full');
    await user.click(button('Skip setup'));
    await waitFor(() => expect(fake.callsOf('set_onboarding_completed')).toHaveLength(1));
    expect(alertText()).toBeNull();
    expect(app.get().showOnboarding).toBe(true);

    fake.succeed('set_onboarding_completed');
    await user.click(button('Skip setup'));
    await waitFor(() => expect(app.get().showOnboarding).toBe(false));
    expect(fake.data.config.onboardingCompleted).toBe(true);
    expect(app.get().status).toBe('Setup assistant skipped.');
  });
});
