// "Help": four short pages of guidance, a way back into the setup assistant and "Report a
// problem", which opens the user's e-mail program with a prefilled report. The frame shows it
// afresh at each opening, so it always starts on the first page with no error strip.

import { useId, useState, type ReactNode } from 'react';
import { openUrl } from '../../ipc/shell';
import { errorText } from '../../ipc/transport';
import { buildReportMailto, systemText } from '../../lib/problemReport';
import { useActions, useAppState } from '../../state/react';
import { DialogLayer, DialogTitleBar } from './DialogLayer';

export const helpTitle = 'Help';
export const reportButtonText = 'Report a problem';
export const reportButtonTooltip = 'Open a prefilled bug report email';
export const reportFailedPrefix = 'Could not open your email app: ';
export const openAssistantText = 'Open setup assistant';

type HelpPage = 'start' | 'grid' | 'billing' | 'settings';

const pages: [HelpPage, string][] = [
  ['start', 'Start'],
  ['grid', 'Weekly Grid'],
  ['billing', 'Billing'],
  ['settings', 'Settings'],
];

const Heading = ({ children }: { children: ReactNode }) => (
  <h3 className="text-lg font-semibold text-gray-900">{children}</h3>
);

const Paragraph = ({ children }: { children: ReactNode }) => (
  <p className="leading-relaxed text-gray-600">{children}</p>
);

const Key = ({ children }: { children: ReactNode }) => (
  <kbd className="rounded border border-gray-200 bg-gray-100 px-1.5 py-0.5 font-mono text-xs text-gray-800">
    {children}
  </kbd>
);

function Section({ title, steps }: { title: string; steps: ReactNode[] }) {
  return (
    <section>
      <h4 className="mb-2 font-semibold text-gray-800">{title}</h4>
      <ol className="space-y-2">
        {steps.map((step, i) => (
          <li key={i} className="flex items-start gap-3">
            <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-slate-900 text-xs text-white">
              {i + 1}
            </span>
            <p className="leading-relaxed text-gray-600">{step}</p>
          </li>
        ))}
      </ol>
    </section>
  );
}

const Note = ({ children }: { children: ReactNode }) => (
  <div className="rounded-lg border border-sky-100 bg-sky-50 px-4 py-3 text-sm text-sky-800">{children}</div>
);

const smallButton =
  'rounded-md border border-slate-200 bg-white px-3 py-1.5 text-xs font-semibold text-slate-700 hover:bg-slate-50';

function OpenAssistant() {
  const actions = useActions();
  return (
    <div>
      <button type="button" className={smallButton} onClick={() => actions.setShowOnboarding(true)}>
        {openAssistantText}
      </button>
    </div>
  );
}

function PageContent({ page }: { page: HelpPage }) {
  switch (page) {
    case 'start':
      return (
        <>
          <Heading>Getting Started</Heading>
          <Paragraph>
            Tallyvane tracks weekly consultant work against monthly retainers, then turns those hours into burn
            status and billing records.
          </Paragraph>
          <OpenAssistant />
          <Section
            title="First setup"
            steps={[
              <>
                Use the setup assistant to set consultant basics and add the first client, or open <Key>Clients</Key>{' '}
                for the full editor.
              </>,
              'Add one or more projects under the client. The first project is used for new rows by default.',
              'Use the weekly grid to enter hours and a short notes field for the work summary.',
              <>
                Switch to <Key>Billing</Key> to review the monthly invoice record, export it, and mark it paid.
              </>,
            ]}
          />
          <Note>Data is stored locally on this computer. There is no hosted account or remote database in the current app.</Note>
        </>
      );
    case 'grid':
      return (
        <>
          <Heading>Weekly Grid</Heading>
          <Paragraph>
            Each row is a client/project work stream. Each day cell accepts formats like <Key>1.5</Key>,{' '}
            <Key>1h 30m</Key>, or <Key>90m</Key>.
          </Paragraph>
          <Section
            title="Fast entry"
            steps={[
              <>
                Press <Key>Enter</Key> to move to the next editable cell.
              </>,
              'Use arrow keys inside hour cells to move across the week.',
              <>
                Use <Key>Copy Last Week</Key> to bring recurring client/project rows forward with hours cleared.
              </>,
              'Use the compact grid button when the notes column makes the table too wide.',
            ]}
          />
          <Section
            title="Keyboard shortcuts"
            steps={[
              <>
                Press <Key>Ctrl/Cmd+S</Key> to save the current week.
              </>,
              <>
                Press <Key>Ctrl/Cmd+Z</Key> to undo the last grid edit.
              </>,
              <>
                Press <Key>Ctrl/Cmd+Shift+Z</Key> or <Key>Ctrl+Y</Key> to redo.
              </>,
            ]}
          />
        </>
      );
    case 'billing':
      return (
        <>
          <Heading>Billing</Heading>
          <Paragraph>
            The Billing tab keeps a month cursor separate from the work-week cursor, so checking older weeks does not
            silently move invoice history.
          </Paragraph>
          <Section
            title="Invoice workflow"
            steps={[
              'Track work in the weekly grid.',
              'Open Billing and choose the billing month.',
              <>
                Use <Key>PDF</Key> for a client-ready invoice, or <Key>HTML</Key> when you want a browser-editable
                archive copy.
              </>,
              <>
                Mark the invoice <Key>Paid</Key> when money comes in.
              </>,
            ]}
          />
          <Note>
            Invoice exports use the configured currency, payment terms, consultant address, and payment instructions
            from Settings.
          </Note>
        </>
      );
    case 'settings':
      return (
        <>
          <Heading>Settings</Heading>
          <Section
            title="Branding"
            steps={[
              'Set your consultant or company name.',
              'Pick a local logo image. The app validates the size and prepares app/invoice branding assets.',
            ]}
          />
          <OpenAssistant />
        </>
      );
  }
}

export function HelpDialog() {
  const actions = useActions();
  const appVersion = useAppState((s) => s.appVersion);
  const [page, setPage] = useState<HelpPage>('start');
  const [reportError, setReportError] = useState('');
  const titleId = useId();
  // Without fields, the dialog starts on the shown page's button in the navigation (`focusKey`).
  const close = () => actions.setShowHelp(false);

  const report = async () => {
    setReportError('');
    try {
      await openUrl(buildReportMailto(appVersion, systemText()));
    } catch (error) {
      setReportError(errorText(error));
    }
  };

  return (
    <DialogLayer
      titleId={titleId}
      onClose={close}
      layerClass="items-center"
      panelClass="mx-4 flex h-[82vh] w-full max-w-3xl flex-col overflow-hidden"
      focusKey={page}
    >
      <DialogTitleBar
        titleId={titleId}
        title={helpTitle}
        onClose={close}
        closeLabel="Close help"
        closeSize="text-xl"
        className="border-b border-gray-200 px-5 py-3.5"
        extra={
          <button type="button" title={reportButtonTooltip} className={smallButton} onClick={() => void report()}>
            {reportButtonText}
          </button>
        }
      />
      {reportError !== '' && (
        <div role="alert" className="border-b border-red-100 bg-red-50 px-5 py-2 text-xs text-red-700">
          {reportFailedPrefix}
          {reportError}
        </div>
      )}
      <div className="flex min-h-0 flex-1">
        <nav aria-label="Help pages" className="w-40 shrink-0 overflow-y-auto border-r border-gray-200">
          {pages.map(([id, label]) => {
            const shown = id === page;
            return (
              <button
                key={id}
                type="button"
                aria-current={shown ? 'page' : undefined}
                data-dialog-main={shown ? '' : undefined}
                className={`block w-full border-l-2 px-4 py-2 text-left text-sm focus-visible:-outline-offset-2 ${
                  shown
                    ? 'border-slate-900 bg-slate-50 font-semibold text-slate-900'
                    : 'border-transparent bg-white text-gray-600 hover:bg-gray-50'
                }`}
                onClick={() => setPage(id)}
              >
                {label}
              </button>
            );
          })}
        </nav>
        <div className="flex min-w-0 flex-1 flex-col gap-5 overflow-y-auto px-6 py-5 text-sm text-gray-700">
          <PageContent page={page} />
        </div>
      </div>
    </DialogLayer>
  );
}
