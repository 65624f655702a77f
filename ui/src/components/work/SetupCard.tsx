// The first-run card the burn panel shows while there is no client: the three steps of setting up,
// with the way into the settings and the client editor.

import { useActions } from '../../state/react';

export const setupTitle = 'Set up Tallyvane';
export const setupLine = 'Start with your billing identity, then add the first retainer.';
export const setupSteps = [
  { title: 'Billing identity', detail: 'Add your consultant name, logo, currency, and payment terms.' },
  { title: 'First retainer', detail: 'Create a client with hourly rate, retainer hours, and invoice email.' },
  { title: 'Weekly log', detail: "Enter this week's hours in the grid and save or enable autosave." },
] as const;
export function SetupCard() {
  const actions = useActions();
  return (
    <section className="rounded-xl border border-zinc-200 bg-white p-4" data-testid="setup-card">
      <div className="flex flex-col gap-3 lg:flex-row lg:items-start lg:justify-between">
        <div>
          <h2 className="text-sm font-semibold text-zinc-800">{setupTitle}</h2>
          <p className="text-sm text-zinc-500">{setupLine}</p>
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            className="rounded-md border border-zinc-200 bg-zinc-100 px-3 py-1.5 text-sm text-zinc-800 hover:bg-zinc-200"
            onClick={() => actions.setShowSettings(true)}
          >
            Settings
          </button>
          <button
            type="button"
            className="rounded-md bg-slate-900 px-3 py-1.5 text-sm text-white hover:bg-slate-800"
            onClick={() => actions.setEditingClient(null)}
          >
            Add Client
          </button>
        </div>
      </div>
      <ol className="mt-3 grid grid-cols-1 gap-2 md:grid-cols-3">
        {setupSteps.map((step, i) => (
          <li key={step.title} className="flex gap-2 rounded-lg border border-slate-200 bg-slate-50 p-2">
            <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-slate-900 text-[11px] font-semibold text-white">
              {i + 1}
            </span>
            <div>
              <div className="text-sm font-semibold text-zinc-800">{step.title}</div>
              <div className="text-xs text-zinc-500">{step.detail}</div>
            </div>
          </li>
        ))}
      </ol>
    </section>
  );
}
