import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SettingsDialog } from '../../../src/components/settings/SettingsDialog';
import { settingsForm } from '../../../src/components/settings/settingsForm';
import type { BrandingValidation, ConfigPublic } from '../../../src/lib/types';
import { createAppState, type AppState } from '../../../src/state/appState';
import { AppStateProvider, useAppState } from '../../../src/state/react';
import { defaultConfig, FakeCore } from '../../support/fakeCore';

// Typing through user-event is slow on a busy machine; the default 5 s is too tight for a form.
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 20, 9, 0));
});

// A container of a finished test must not autosave into the next test's core.
const started: AppState[] = [];

afterEach(() => {
  for (const app of started.splice(0)) app.actions.dropAutosave();
  vi.useRealTimers();
});

/** The dialog as the frame shows it: built afresh at each opening. */
function Shown() {
  const show = useAppState((s) => s.showSettings);
  return show ? <SettingsDialog /> : null;
}

function setup(overrides: Partial<ConfigPublic> = {}) {
  const config = defaultConfig({
    consultantName: 'Ada Consulting',
    updateSourceUrl: 'https://updates.tallyvane.example/feed.json',
    taxRate: 5,
    nextInvoiceNumber: 7,
    ...overrides,
  });
  const fake = new FakeCore({ config }).install();
  const app: AppState = createAppState({ config, showSettings: true, appVersion: '0.1.0' });
  started.push(app);
  const user = userEvent.setup({ delay: null });
  render(
    <AppStateProvider value={app}>
      <Shown />
    </AppStateProvider>,
  );
  return { fake, app, user };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const openTab = (user: ReturnType<typeof userEvent.setup>, name: string) =>
  user.click(screen.getByRole('tab', { name }));

const badLogo: BrandingValidation = {
  ok: false,
  errors: ['Logo must be at least 256x256 pixels'],
  warnings: ['Logo is not square; it will be padded'],
  width: 120,
  height: 80,
  format: 'png',
  iconPath: '/data/branding/consultant-icon.png',
  invoiceLogoPath: '/data/branding/consultant-invoice-logo.png',
};

describe('SettingsDialog: values', () => {
  it('starts each opening on Profile from the stored settings, dropping abandoned edits', async () => {
    const { app, user } = setup();
    await user.clear(field('Consultant name'));
    await user.type(field('Consultant name'), 'Abandoned');
    await openTab(user, 'Invoicing');
    await user.clear(field('Invoice terms'));
    await user.click(button('Cancel'));
    expect(screen.queryByRole('dialog')).toBeNull();

    act(() => app.set({ showSettings: true }));
    expect(screen.getByRole('tab', { name: 'Profile' })).toHaveAttribute('aria-selected', 'true');
    expect(field('Consultant name').value).toBe('Ada Consulting');
    await openTab(user, 'Invoicing');
    expect(field('Invoice terms').value).toBe('Net 30');
  });

  it('falls back to fixed values without loaded settings', () => {
    expect(settingsForm(null)).toEqual({
      checkUpdates: false, consultantName: '', consultantLogoPath: '', exportFolder: '', dateFormat: 'local',
      weekStartDay: 1, currencyCode: 'USD', currencySymbol: '$', consultantAddress: '',
      invoiceTerms: 'Due on receipt', taxLabel: 'Tax', taxRate: 0, paymentInstructions: '',
      invoiceNumberPrefix: 'INV', nextInvoiceNumber: 1,
    });
  });

  it('saves the sixteen values with numbers as numbers, then closes', async () => {
    const { fake, app, user } = setup();
    await openTab(user, 'App');
    await user.selectOptions(field('Week starts on'), 'Sunday');
    await user.selectOptions(field('Date format'), 'ISO: 2026-05-18');
    await openTab(user, 'Invoicing');
    await user.selectOptions(field('Currency'), 'GBP');
    // An emptied rate shows the current one again once left; one above 100 shows 100.
    await user.clear(field('Tax %'));
    await user.tab();
    expect(field('Tax %').value).toBe('5');
    await user.clear(field('Tax %'));
    await user.type(field('Tax %'), '150');
    await user.tab();
    expect(field('Tax %').value).toBe('100');
    await user.clear(field('Next invoice #'));
    await user.type(field('Next invoice #'), '12.9');
    await user.tab();
    expect(field('Next invoice #').value).toBe('12');
    await user.clear(field('Invoice number prefix'));
    await user.type(field('Invoice number prefix'), '  ACME  ');
    expect(screen.getByTestId('invoice-example')).toHaveTextContent(/^New invoices get numbers like ACME-012 and/);
    await user.click(button('Save'));

    const [sent] = fake.callsOf('save_config');
    expect(Object.keys(sent)).toEqual([
      'checkUpdates', 'consultantName', 'consultantLogoPath', 'exportFolder', 'updateSourceUrl', 'dateFormat',
      'weekStartDay', 'currencyCode', 'currencySymbol', 'consultantAddress', 'invoiceTerms', 'taxLabel', 'taxRate',
      'paymentInstructions', 'invoiceNumberPrefix', 'nextInvoiceNumber',
    ]);
    expect(sent).toMatchObject({
      weekStartDay: 0, dateFormat: 'iso', currencyCode: 'GBP', currencySymbol: '£', taxRate: 100,
      nextInvoiceNumber: 12, invoiceNumberPrefix: '  ACME  ',
      updateSourceUrl: 'https://updates.tallyvane.example/feed.json',
    });
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(app.get().showSettings).toBe(false);
  });

  it('keeps a stored code that is no choice until the user picks one', async () => {
    const { fake, user } = setup({ currencyCode: 'XYZ', currencySymbol: 'x$' });
    await openTab(user, 'Invoicing');
    expect((field('Currency') as unknown as HTMLSelectElement).selectedIndex).toBe(0);
    await user.click(button('Save'));
    expect(fake.callsOf('save_config')[0]).toMatchObject({ currencyCode: 'XYZ', currencySymbol: 'x$' });
  });

  it('shows a failed save in the box, alone, and keeps the dialog and its values', async () => {
    const { fake, user } = setup();
    fake.fail('save_config', 'nextInvoiceNumber must be at most 4294967295');
    await user.type(field('Consultant name'), ' Ltd');
    await user.click(button('Save'));
    expect(await screen.findByRole('alert')).toHaveTextContent(/^nextInvoiceNumber must be at most 4294967295$/);
    expect(field('Consultant name').value).toBe('Ada Consulting Ltd');
    expect(button('Save')).toBeEnabled();
  });

  it('saves nothing while a number it did not take stands, also from another tab, nor checks for updates', async () => {
    const { fake, user } = setup();
    await openTab(user, 'Invoicing');
    await user.clear(field('Tax %'));
    await user.type(field('Tax %'), '7,25');
    await openTab(user, 'App');
    const refusal = 'Tax %: "7,25" reads two ways: write 7.25 (decimal mark ".").';
    await user.click(button('Save'));
    expect(screen.getByRole('alert')).toHaveTextContent(refusal);
    await user.click(button('Check for updates now'));
    expect(fake.callsOf('save_config')).toEqual([]);
    expect(fake.callsOf('check_for_update')).toEqual([]);

    // Kept across the change of tab, and mended there.
    await openTab(user, 'Invoicing');
    expect(field('Tax %').value).toBe('7,25');
    expect(field('Tax %')).toHaveAttribute('aria-invalid', 'true');
    await user.clear(field('Tax %'));
    await user.type(field('Tax %'), '7.25');
    await user.click(button('Save'));
    expect(fake.callsOf('save_config')[0]).toMatchObject({ taxRate: 7.25 });
  });
});

describe('SettingsDialog: logo', () => {
  it('keeps Save disabled after a refused logo until Browse picks an accepted one', async () => {
    const { fake, user } = setup();
    fake.data.dialogAnswer = '/home/ada/small.png';
    fake.on('validate_branding_image', () => badLogo);
    await user.click(button('Browse'));

    expect(field('Consultant logo path').value).toBe('/home/ada/small.png');
    const box = await screen.findByTestId('logo-check');
    expect(box).toHaveTextContent('Logo needs attention');
    expect(box).toHaveTextContent('Source image: 120x80 · png');
    expect(box).toHaveClass('bg-red-50');
    expect(screen.getByText('Logo is not square; it will be padded')).toHaveClass('text-amber-700');
    expect(fake.callsOf('validate_branding_image')).toEqual([{ path: '/home/ada/small.png' }]);
    expect(fake.callsOf('plugin:dialog|open')[0]).toEqual({
      options: {
        multiple: false,
        directory: false,
        filters: [{ name: 'Images', extensions: ['png', 'jpg', 'jpeg', 'webp', 'svg', 'gif', 'ico'] }],
      },
    });
    expect(button('Save')).toBeDisabled();

    await user.clear(field('Consultant logo path'));
    expect(button('Save')).toBeDisabled();

    fake.on('validate_branding_image', () => ({ ...badLogo, ok: true, errors: [], warnings: [], width: 512, height: 512 }));
    await user.click(button('Browse'));
    expect(await screen.findByText('Logo accepted')).toBeInTheDocument();
    expect(button('Save')).toBeEnabled();
  });

  it('gives the focus back to the field a chooser fills, whatever it answers, also after the page lost it', async () => {
    const { fake, user } = setup();
    fake.on('validate_branding_image', () => ({ ...badLogo, ok: true, errors: [], warnings: [] }));
    const fields: [string, string][] = [
      ['Profile', 'Consultant logo path'],
      ['App', 'CSV export folder'],
    ];
    for (const [tab, label] of fields) {
      await openTab(user, tab);
      for (const answer of ['/home/ada/picked', null, 'fails']) {
        // The chooser is a window of its own: while it is open the page's focus may be gone.
        fake.on('plugin:dialog|open', () => {
          (document.activeElement as HTMLElement | null)?.blur();
          if (answer === 'fails') throw new Error('no portal');
          return answer;
        });
        await user.click(within(screen.getByRole('tabpanel')).getByRole('button', { name: 'Browse' }));
        await vi.waitFor(() => expect(document.activeElement, `${label} after ${answer}`).toBe(field(label)));
      }
      expect(field(label).value).toBe('/home/ada/picked');
    }
  });

  it('shows the check of the logo chosen last, whichever answer comes in last', async () => {
    const { fake, user } = setup();
    fake.hold('validate_branding_image');
    fake.on('validate_branding_image', (a) =>
      a.path === '/home/ada/small.png' ? badLogo : { ...badLogo, ok: true, errors: [], warnings: [], width: 2048, height: 2048 },
    );
    fake.data.dialogAnswer = '/home/ada/small.png';
    await user.click(button('Browse'));
    fake.data.dialogAnswer = '/home/ada/large.png';
    await user.click(button('Browse'));
    await vi.waitFor(() => expect(fake.pending('validate_branding_image')).toHaveLength(2));
    const [first, second] = fake.pending('validate_branding_image');
    await act(() => second.release());
    expect(await screen.findByText('Logo accepted')).toBeInTheDocument();
    await act(() => first.release());
    expect(screen.getByTestId('logo-check')).toHaveTextContent('Source image: 2048x2048');
    expect(screen.queryByText('Logo needs attention')).toBeNull();
    expect(field('Consultant logo path').value).toBe('/home/ada/large.png');
  });

  it('shows no box for a check that fails, nor for a cancelled choice', async () => {
    const { fake, user } = setup();
    await user.click(button('Browse'));
    expect(fake.callsOf('validate_branding_image')).toHaveLength(0);
    fake.data.dialogAnswer = '/home/ada/logo.svg';
    fake.fail('validate_branding_image', 'Unsupported image format');
    await user.click(button('Browse'));
    await vi.waitFor(() => expect(fake.callsOf('validate_branding_image')).toHaveLength(1));
    expect(screen.queryByTestId('logo-check')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(button('Save')).toBeEnabled();
  });

  it('previews only the icon of the stored settings', async () => {
    const { fake, user } = setup({ consultantLogoIconPath: '/data/branding/consultant-icon.png' });
    fake.data.dialogAnswer = '/home/ada/other.png';
    await user.click(button('Browse'));
    await screen.findByTestId('logo-check');
    expect(screen.getByAltText('Logo preview')).toHaveAttribute(
      'src',
      `asset://localhost/${encodeURIComponent('/data/branding/consultant-icon.png')}`,
    );
    expect(screen.getByAltText('Logo preview')).toHaveClass('h-10', 'w-10', 'object-cover', 'bg-slate-100');
    expect(screen.getByText('Toolbar preview')).toHaveClass('text-sm', 'text-gray-500');
  });
});

describe('SettingsDialog: while open', () => {
  it('keeps values, the logo check and a waiting restore across tabs and later settings', async () => {
    const { fake, app, user } = setup();
    fake.data.dialogAnswer = '/home/ada/small.png';
    fake.on('validate_branding_image', () => badLogo);
    await user.click(button('Browse'));
    await screen.findByTestId('logo-check');
    await user.clear(field('Consultant name'));
    await user.type(field('Consultant name'), 'Typed');
    await openTab(user, 'App');
    fake.data.dialogAnswer = '/home/ada/backup.json';
    await user.click(button('Restore backup'));
    expect(screen.getByTestId('restore-confirmation')).toBeInTheDocument();

    // Settings read again meanwhile (after a restore, say): the form stays, the preview and the
    // update check follow them.
    act(() =>
      app.set({
        config: defaultConfig({
          consultantName: 'Reloaded', updateSourceUrl: '', consultantLogoIconPath: '/data/branding/consultant-icon.png',
        }),
      }),
    );
    expect(button('Check for updates now')).toBeDisabled();
    await openTab(user, 'Profile');
    expect(field('Consultant name').value).toBe('Typed');
    expect(screen.getByTestId('logo-check')).toHaveTextContent('Logo needs attention');
    expect(screen.getByAltText('Logo preview')).toBeInTheDocument();
    expect(button('Save')).toBeDisabled();
    await openTab(user, 'App');
    expect(screen.getByTestId('restore-confirmation')).toHaveTextContent('/home/ada/backup.json');
  });
});

describe('SettingsDialog: app tab', () => {
  it('"Check for updates now" saves, stays open on App with its values, then checks', async () => {
    const { fake, app, user } = setup();
    await openTab(user, 'App');
    await user.click(screen.getByRole('checkbox', { name: 'Check for updates on startup' }));
    fake.hold('check_for_update');
    await user.click(button('Check for updates now'));

    await vi.waitFor(() => expect(fake.pending('check_for_update')).toHaveLength(1));
    expect(fake.callsOf('save_config')).toHaveLength(1);
    expect(fake.callsOf('save_config')[0]).toMatchObject({ checkUpdates: true });
    expect(fake.commandNames().indexOf('save_config')).toBeLessThan(fake.commandNames().indexOf('check_for_update'));
    expect(button(/Checking/)).toBeDisabled();
    expect(screen.getByRole('tab', { name: 'App' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('checkbox', { name: 'Check for updates on startup' })).toBeChecked();
    expect(app.get().showSettings).toBe(true);

    await act(() => fake.pending('check_for_update')[0].release());
    await vi.waitFor(() => expect(button('Check for updates now')).toBeEnabled());
    // Closing afterwards still closes.
    await user.click(button('Cancel'));
    expect(app.get().showSettings).toBe(false);
  });

  it('cannot check without an update address, and switches autosave at once', async () => {
    const { fake, app, user } = setup({ updateSourceUrl: '  ' });
    await openTab(user, 'App');
    expect(button('Check for updates now')).toBeDisabled();
    await user.click(screen.getByRole('checkbox', { name: 'Autosave weekly grid changes' }));
    expect(app.get().autoSave).toBe(false);
    await vi.waitFor(() => expect(fake.callsOf('save_ui_prefs')).toHaveLength(1));
    expect(fake.callsOf('save_config')).toHaveLength(0);
  });

  it('exports a backup into the chosen folder, and sends nothing when cancelled', async () => {
    const { fake, user } = setup();
    await openTab(user, 'App');
    await user.click(button('Export backup'));
    expect(fake.callsOf('export_data_backup')).toHaveLength(0);
    fake.data.dialogAnswer = '/home/ada/backups';
    await user.click(button('Export backup'));
    await vi.waitFor(() => expect(fake.callsOf('export_data_backup')).toEqual([{ exportFolder: '/home/ada/backups' }]));
    expect(fake.callsOf('plugin:dialog|open')[1]).toEqual({ options: { multiple: false, directory: true } });

    fake.data.dialogAnswer = '/home/ada/exports';
    await user.click(button('Browse'));
    expect(field('CSV export folder').value).toBe('/home/ada/exports');
  });

  it('asks before a restore; a refusal ends the question beside the backup, as a restore does', async () => {
    const { fake, user } = setup();
    await openTab(user, 'App');
    fake.data.dialogAnswer = '/home/ada/tallyvane-backup.json';
    await user.click(button('Restore backup'));
    expect(fake.callsOf('plugin:dialog|open')[0]).toEqual({
      options: { multiple: false, directory: false, filters: [{ name: 'Tallyvane backups', extensions: ['json'] }] },
    });
    const question = screen.getByTestId('restore-confirmation');
    expect(question).toHaveTextContent('Restore this backup?/home/ada/tallyvane-backup.json');
    // The path and the warning in small text.
    expect(within(question).getByText('/home/ada/tallyvane-backup.json')).toHaveClass('text-sm', 'break-words');
    expect(
      within(question).getByText(
        'Current local usage data, clients, invoice records, and payment records will be replaced.',
      ),
    ).toHaveClass('text-sm');
    await user.click(within(question).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByTestId('restore-confirmation')).toBeNull();
    expect(screen.getByRole('dialog')).toBeInTheDocument();

    await user.click(button('Restore backup'));
    fake.fail('restore_data_backup', 'Backup file is not valid JSON');
    await user.click(button('Restore'));
    const refused = await screen.findByRole('alert');
    expect(refused).toHaveTextContent(/^\/home\/ada\/tallyvane-backup\.jsonBackup file is not valid JSON$/);
    expect(refused).toHaveAttribute('data-testid', 'restore-refused');
    expect(screen.queryByTestId('restore-confirmation')).toBeNull();
    // The focus stays with the backup, as after a restore that went through.
    expect(button('Restore backup')).toHaveFocus();

    // Another file is chosen, asked for and restored: the refusal is gone, the outcome beside it.
    fake.data.dialogAnswer = '/home/ada/tallyvane-backup-2.json';
    fake.succeed('restore_data_backup');
    await user.click(button('Restore backup'));
    expect(screen.queryByRole('alert')).toBeNull();
    await user.click(button('Restore'));
    await vi.waitFor(() => expect(screen.queryByTestId('restore-confirmation')).toBeNull());
    expect(fake.callsOf('restore_data_backup')).toEqual([
      { backupPath: '/home/ada/tallyvane-backup.json' },
      { backupPath: '/home/ada/tallyvane-backup-2.json' },
    ]);
    expect(await screen.findByRole('status')).toHaveTextContent(/^Backup restored\. The previous ledger is kept as /);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('tab', { name: 'App' })).toHaveAttribute('aria-selected', 'true');
  });
});
