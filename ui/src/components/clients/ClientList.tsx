// The client editor's list: "+ New client" and one entry per client with what its model bills by.

import { isRetainerModel } from '../../lib/clientForm';
import { formatMoney, formatRate } from '../../lib/money';
import type { Client } from '../../lib/types';
import { shallowEqual, useActions, useAppState } from '../../state/react';

/** `onNewClient` is what "+ New client" does: the editor loads a new client and takes its name next. */
export function ClientList({ currentId, onNewClient }: { currentId: string; onNewClient: () => void }) {
  const actions = useActions();
  const clients = useAppState((s) => s.clients);
  const money = useAppState(
    (s) => ({
      code: s.config?.currencyCode?.trim() || 'USD',
      symbol: s.config?.currencySymbol?.trim() || '$',
    }),
    shallowEqual,
  );
  // What the client's model bills by: an hourly client's included hours count for nothing.
  const second = (c: Client) =>
    isRetainerModel(c.billingModel)
      ? `${formatMoney(c.retainerFee, money.code, money.symbol)} / month`
      : `${formatRate(c.hourlyRate, money.code, money.symbol)}/h`;
  return (
    <nav className="w-[180px] shrink-0 border-r border-gray-200 pr-3">
      <button
        type="button"
        className="mb-2 w-full rounded-md px-2 py-1.5 text-left text-sm font-medium text-slate-800 hover:bg-gray-100"
        onClick={onNewClient}
      >
        + New client
      </button>
      <ul className="max-h-[420px] space-y-1 overflow-y-auto">
        {clients.map((c) => {
          const current = c.id === currentId;
          return (
            <li key={c.id}>
              <button
                type="button"
                aria-current={current ? 'true' : undefined}
                className={`w-full rounded-md px-2 py-1.5 text-left focus-visible:-outline-offset-2 ${
                  current ? 'bg-slate-900 text-white focus-visible:outline-white' : 'text-gray-700 hover:bg-gray-100'
                }`}
                onClick={() => actions.setEditingClient(c)}
              >
                <span className="block truncate text-sm font-medium" title={c.name}>
                  {c.name}
                </span>
                <span className={`block text-xs ${current ? 'text-white/70' : 'text-gray-500'}`}>{second(c)}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
