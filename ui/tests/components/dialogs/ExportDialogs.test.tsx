import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from '../../../src/components/frame/AppShell';
import { ExportDestinationDialog } from '../../../src/components/dialogs/ExportDestinationDialog';
import { ExportDoneDialog } from '../../../src/components/dialogs/ExportDoneDialog';
import { pdfCharacterWarningText } from '../../../src/lib/exports';
import { createAppState, type AppState } from '../../../src/state/appState';
import type { CompletedExport, PendingExport } from '../../../src/state/fields';
import { AppStateProvider } from '../../../src/state/react';
import { defaultConfig, FakeCore, makeClient, makeInvoice, settle, type FakeCoreData } from '../../support/fakeCore';

// Some cases start the whole container against the fake core; a busy machine needs the room.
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

/** The two dialogs alone on a container holding the given request or finished export. */
function renderDialogs(fields: { pendingExport?: PendingExport; completedExport?: CompletedExport }, data: Partial<FakeCoreData> = {}) {
  const core = new FakeCore({ invoices: [makeInvoice()], ...data }).install();
  const app = createAppState({ config: core.data.config, invoices: core.data.invoices, ...fields });
  started.push(app);
  render(
    <AppStateProvider value={app}>
      <ExportDestinationDialog />
      <ExportDoneDialog />
    </AppStateProvider>,
  );
  return { app, core, user: userEvent.setup({ delay: null }) };
}

const invoiceRequest = (over: Partial<PendingExport> = {}): PendingExport => ({
  type: 'invoice',
  title: 'Create invoice PDF',
  destination: '',
  clientId: 'c1',
  month: '2026-05-01',
  locked: false,
  format: 'pdf',
  ...over,
});

const finished = (over: Partial<CompletedExport> = {}): CompletedExport => ({
  format: 'PDF',
  path: '/home/ada/Invoices/tallyvane-invoice-202605-acme.pdf',
  title: 'PDF invoice generated',
  message: 'Acme invoice for May 2026 was created.',
  ...over,
});

/** A key pressed with the focus nowhere in particular: it goes to the page's body. */
function press(key: string) {
  act(() => void document.body.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })));
}

describe('ExportDestinationDialog', () => {
  it('words the question and its button for each kind of request', () => {
    const cases: { request: PendingExport; message: string; button: string }[] = [
      {
        request: invoiceRequest(),
        message: 'Choose where to create the PDF invoice. You will get a confirmation with an Open button after export.',
        button: 'Create PDF',
      },
      {
        request: invoiceRequest({ title: 'Create invoice HTML', format: 'html' }),
        message: 'Choose where to create the HTML invoice. You will get a confirmation with an Open button after export.',
        button: 'Create HTML',
      },
      {
        request: invoiceRequest({ title: 'Create invoice HTML', format: undefined }),
        message: 'Choose where to create the HTML invoice. You will get a confirmation with an Open button after export.',
        button: 'Create HTML',
      },
      {
        request: invoiceRequest({ title: 'Re-export locked invoice', locked: true }),
        message:
          'This invoice is already sent and locked. Re-exporting keeps the invoice number but may overwrite the existing PDF invoice file in the destination folder.',
        button: 'Re-export',
      },
      {
        request: invoiceRequest({ title: 'Re-export locked invoice', locked: true, format: 'html' }),
        message:
          'This invoice is already sent and locked. Re-exporting keeps the invoice number but may overwrite the existing HTML invoice file in the destination folder.',
        button: 'Re-export',
      },
      {
        request: { type: 'csv', title: 'CSV export', destination: '' },
        message: 'Choose the folder for this export. This does not change the default export folder in Settings.',
        button: 'Create file',
      },
    ];
    for (const c of cases) {
      const { app } = renderDialogs({ pendingExport: c.request });
      const dialog = screen.getByRole('dialog', { name: c.request.title });
      expect(dialog, c.button).toHaveTextContent(c.message);
      expect([...dialog.querySelectorAll('button')].map((b) => b.textContent), c.request.title).toEqual(['Browse', 'Cancel', c.button]);
      act(() => app.set({ pendingExport: null }));
      expect(screen.queryByRole('dialog')).toBeNull();
      document.body.innerHTML = '';
    }
  });

  it('names the month a CSV export writes, in the date format of the settings', () => {
    const cases = [
      { request: { type: 'csv', title: 'CSV export', destination: '', month: '2026-11-01' }, format: 'us', want: 'The file lists the hours of November 2026.' },
      { request: { type: 'csv', title: 'CSV export', destination: '', month: '2026-12-14' }, format: 'iso', want: 'The file lists the hours of 2026-12.' },
      { request: invoiceRequest({ month: '2026-11-01' }), format: 'us', want: null },
    ] as const;
    for (const c of cases) {
      renderDialogs({ pendingExport: c.request }, { config: defaultConfig({ dateFormat: c.format }) });
      expect(screen.queryByTestId('export-month')?.textContent ?? null, c.want ?? 'invoice').toBe(c.want);
      document.body.innerHTML = '';
    }
  });

  it('keeps the typed folder exactly and shows it trimmed, or the default when blank', async () => {
    const { app, user } = renderDialogs({ pendingExport: { type: 'csv', title: 'CSV export', destination: '' } });
    const field = screen.getByLabelText('Destination folder') as HTMLInputElement;
    const shown = screen.getByTestId('export-destination-shown');
    expect(field).toHaveAttribute('placeholder', 'Default: Downloads/Documents');
    expect(shown).toHaveTextContent('Default: Downloads/Documents');
    await user.type(field, '   ');
    expect(app.get().pendingExport?.destination).toBe('   ');
    expect(field.value).toBe('   ');
    expect(shown).toHaveTextContent('Default: Downloads/Documents');
    await user.clear(field);
    await user.type(field, ' /home/ada/Exports ');
    expect(app.get().pendingExport?.destination).toBe(' /home/ada/Exports ');
    expect(shown.textContent).toBe('/home/ada/Exports');
  });

  it('"Browse" asks for one folder; a chosen one replaces the field, a cancelled or failed picker changes nothing', async () => {
    const { app, core, user } = renderDialogs({ pendingExport: invoiceRequest({ destination: '/typed' }) });
    const before = { status: app.get().status, statusColor: app.get().statusColor };
    const field = screen.getByLabelText('Destination folder') as HTMLInputElement;
    const browse = screen.getByRole('button', { name: 'Browse' });

    await user.click(browse);
    await act(() => settle());
    expect(core.callsOf('plugin:dialog|open')).toEqual([{ options: { multiple: false, directory: true } }]);
    expect(field.value).toBe('/typed');
    // Whatever the picker answers, the focus comes back to the field it fills.
    expect(document.activeElement).toBe(field);

    core.fail('plugin:dialog|open', 'no portal');
    await user.click(browse);
    await act(() => settle());
    expect(field.value).toBe('/typed');
    expect(app.get()).toMatchObject(before);
    expect(document.activeElement).toBe(field);

    core.succeed('plugin:dialog|open');
    core.data.dialogAnswer = '/home/ada/Picked';
    await user.click(browse);
    await act(() => settle());
    expect(field.value).toBe('/home/ada/Picked');
    expect(app.get().pendingExport).toMatchObject({ destination: '/home/ada/Picked', clientId: 'c1', format: 'pdf' });
    expect(document.activeElement).toBe(field);
  });

  it('"Cancel", the backdrop and Escape cancel the request', async () => {
    for (const close of ['Cancel', 'backdrop', 'Escape'] as const) {
      const { app, core, user } = renderDialogs({ pendingExport: invoiceRequest() });
      if (close === 'Escape') await user.keyboard('{Escape}');
      else await user.click(close === 'Cancel' ? screen.getByRole('button', { name: 'Cancel' }) : screen.getByTestId('modal-backdrop'));
      expect(screen.queryByRole('dialog'), close).toBeNull();
      expect(app.get(), close).toMatchObject({ pendingExport: null, status: 'Invoice export cancelled', statusColor: 'yellow' });
      expect(core.callsOf('export_invoice_pdf')).toHaveLength(0);
      document.body.innerHTML = '';
    }
  });
});

describe('ExportDoneDialog', () => {
  it('shows the folder and the full path, and the warning only when there is one', () => {
    const cases: { done: CompletedExport; folder: string; warning: boolean }[] = [
      { done: finished(), folder: '/home/ada/Invoices', warning: false },
      { done: finished({ warning: pdfCharacterWarningText }), folder: '/home/ada/Invoices', warning: true },
      { done: finished({ path: 'C:\\Users\\ada\\invoice.pdf' }), folder: 'C:\\Users\\ada', warning: false },
      { done: finished({ path: 'invoice.pdf' }), folder: 'invoice.pdf', warning: false },
    ];
    for (const c of cases) {
      renderDialogs({ completedExport: c.done });
      const dialog = screen.getByRole('dialog', { name: 'PDF invoice generated' });
      expect(dialog).toHaveTextContent('Acme invoice for May 2026 was created.');
      const savedIn = [...screen.getByTestId('export-saved-in').children].map((e) => e.textContent);
      expect(savedIn, c.done.path).toEqual(['Saved in', c.folder, c.done.path]);
      expect(dialog.textContent?.includes(pdfCharacterWarningText), c.done.path).toBe(c.warning);
      expect([...dialog.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Dismiss', 'Show in folder', 'Open file']);
      document.body.innerHTML = '';
    }
  });

  it('"Show in folder" falls back to opening the file and the dialog stays; both failing is red', async () => {
    const { app, core, user } = renderDialogs({ completedExport: finished() });
    const path = finished().path;
    core.fail('plugin:opener|reveal_item_in_dir', 'no file manager');
    await user.click(screen.getByRole('button', { name: 'Show in folder' }));
    await act(() => settle());
    expect(core.callsOf('plugin:opener|reveal_item_in_dir')).toEqual([{ paths: [path] }]);
    expect(core.callsOf('plugin:opener|open_path')).toEqual([{ path }]);
    expect(app.get()).toMatchObject({ status: 'Shown in folder.', statusColor: 'green' });
    expect(screen.getByRole('dialog')).toBeInTheDocument();

    core.fail('plugin:opener|open_path', 'no viewer');
    await user.click(screen.getByRole('button', { name: 'Show in folder' }));
    await act(() => settle());
    expect(app.get()).toMatchObject({ status: 'Show in folder failed: no viewer', statusColor: 'red' });
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('"Open file" opens the written file through the core and keeps the dialog; a failure is red', async () => {
    const { app, core, user } = renderDialogs({ completedExport: finished({ format: 'HTML', title: 'HTML invoice generated' }) });
    await user.click(screen.getByRole('button', { name: 'Open file' }));
    await act(() => settle());
    expect(core.callsOf('open_export_file')).toEqual([{ path: finished().path }]);
    expect(app.get()).toMatchObject({ status: 'Opened HTML invoice in the default app.', statusColor: 'green' });
    core.fail('open_export_file', 'not exported by this run');
    await user.click(screen.getByRole('button', { name: 'Open file' }));
    await act(() => settle());
    expect(app.get()).toMatchObject({ status: 'Open file failed: not exported by this run', statusColor: 'red' });
    expect(screen.getByRole('dialog', { name: 'HTML invoice generated' })).toBeInTheDocument();
  });

  it('closes on "Dismiss", the backdrop and Escape anywhere, and listens for Escape only while shown', async () => {
    for (const close of ['Dismiss', 'backdrop', 'Escape'] as const) {
      const { app, user } = renderDialogs({ completedExport: finished() });
      if (close === 'Escape') press('Escape');
      else await user.click(close === 'Dismiss' ? screen.getByRole('button', { name: 'Dismiss' }) : screen.getByTestId('modal-backdrop'));
      expect(app.get().completedExport, close).toBeNull();
      expect(screen.queryByRole('dialog'), close).toBeNull();
      document.body.innerHTML = '';
    }
    const { app } = renderDialogs({});
    const dismiss = vi.spyOn(app.actions, 'dismissCompletedExport');
    press('Escape');
    expect(dismiss).not.toHaveBeenCalled();
  });
});

describe('exporting from the billing tab', () => {
  async function renderFrame(config = defaultConfig()) {
    const core = new FakeCore({
      config,
      clients: [makeClient({ name: 'Acme' })],
      invoices: [makeInvoice({ clientName: 'Acme', amountDue: 1000 })],
    }).install();
    const app = createAppState();
    started.push(app);
    render(
      <AppStateProvider value={app}>
        <AppShell />
      </AppStateProvider>,
    );
    await screen.findByRole('status');
    const user = userEvent.setup({ delay: null });
    await user.click(screen.getByRole('tab', { name: 'Billing' }));
    await screen.findByTestId('invoice-card');
    return { app, core, user };
  }

  it('without an export folder asks, writes to the typed folder with "Create PDF", then reports the file', async () => {
    const { app, core, user } = await renderFrame();
    await user.click(within(screen.getByTestId('invoice-card')).getByRole('button', { name: 'PDF' }));
    const question = screen.getByRole('dialog', { name: 'Create invoice PDF' });
    expect(app.get()).toMatchObject({ status: 'Confirm invoice export to your default Downloads/Documents folder', statusColor: 'yellow' });
    expect(core.callsOf('export_invoice_pdf')).toHaveLength(0);
    await user.type(within(question).getByLabelText('Destination folder'), ' /home/ada/Invoices ');
    await user.click(within(question).getByRole('button', { name: 'Create PDF' }));

    const done = await screen.findByRole('dialog', { name: 'PDF invoice generated' });
    expect(core.callsOf('export_invoice_pdf')).toEqual([{ clientId: 'c1', month: '2026-05-01', exportFolder: '/home/ada/Invoices' }]);
    expect(done).toHaveTextContent('Acme invoice for May 2026 was created.');
    expect(within(done).getByTestId('export-saved-in')).toHaveTextContent('/home/ada/Invoices/home/ada/Invoices/tallyvane-invoice-c1.pdf');
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(app.get().status).toBe('PDF invoice generated for Acme May 2026.');
    // The file is shown only on request.
    expect(core.callsOf('plugin:opener|reveal_item_in_dir')).toHaveLength(0);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a locked invoice asks again even with an export folder, offering that folder', async () => {
    const { app, core, user } = await renderFrame(defaultConfig({ exportFolder: '/home/ada/Invoices' }));
    core.data.invoices[0].locked = true;
    await act(() => app.actions.refreshInvoices());
    await user.click(within(screen.getByTestId('invoice-card')).getByRole('button', { name: 'HTML' }));
    const question = screen.getByRole('dialog', { name: 'Re-export locked invoice' });
    expect(within(question).getByLabelText('Destination folder')).toHaveValue('/home/ada/Invoices');
    await user.click(within(question).getByRole('button', { name: 'Re-export' }));
    await screen.findByRole('dialog', { name: 'HTML invoice generated' });
    expect(core.callsOf('export_invoice_html')).toEqual([
      { clientId: 'c1', month: '2026-05-01', exportFolder: '/home/ada/Invoices', autoPrint: false },
    ]);
  });
});
