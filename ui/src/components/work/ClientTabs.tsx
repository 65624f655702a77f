// The weekly grid's client tabs: one tab per active client, in the client's colours when chosen;
// the grid then shows only that client's rows.

import { accentFor } from '../../lib/accent';
import type { Client } from '../../lib/types';
import { useActions } from '../../state/react';

export function ClientTabs({ clients, selectedId }: { clients: Client[]; selectedId: string | undefined }) {
  const actions = useActions();
  return (
    <div className="flex gap-1 overflow-x-auto whitespace-nowrap border-b border-zinc-200 bg-zinc-50 px-3 py-2" role="tablist">
      {clients.map((client) => {
        const colors = accentFor(client.id);
        const on = selectedId === client.id;
        return (
          <button
            key={client.id}
            type="button"
            role="tab"
            aria-selected={on}
            className="shrink-0 rounded-md border px-3 py-1 text-sm font-medium"
            style={
              on
                ? { background: colors.surface, borderColor: colors.accent, color: colors.text }
                : { background: '#ffffff', borderColor: colors.border, color: '#52525b' }
            }
            onClick={() => actions.setActiveClientId(client.id)}
          >
            {client.name}
          </button>
        );
      })}
    </div>
  );
}
