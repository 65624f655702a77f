// What the header and the weekly grid offer for the week's rows: the active clients, the client
// the client tabs select, each client's projects not yet on the week, and where "Add" goes.

import { clientProjects, isProjectTaken, type RowPlace } from './rows';
import type { Client } from './types';

/**
 * The rows' places spelled out as one text: everything of the rows that the offered clients,
 * projects and "Add" depend on, so typing hours or notes leaves it unchanged. `assignedPlaces`
 * reads it back.
 */
export function rowAssignment(rows: readonly RowPlace[]): string {
  return JSON.stringify(rows.map((r) => [r.clientId, r.project]));
}

/** The places that `rowAssignment` spelled out, one per row. */
export function assignedPlaces(assignment: string): RowPlace[] {
  return (JSON.parse(assignment) as [string, string][]).map(([clientId, project]) => ({ clientId, project }));
}

export function activeClients(clients: Client[]): Client[] {
  return clients.filter((c) => c.active);
}

/** The active client of the id, else the first active client; null when none is active. */
export function selectedClient(clients: Client[], activeClientId: string): Client | null {
  const active = activeClients(clients);
  return active.find((c) => c.id === activeClientId) ?? active[0] ?? null;
}

/** The client's projects that no row of the week holds, row `skip` left out. */
export function freeProjects(client: Client, rows: readonly RowPlace[], skip: number = -1): string[] {
  return clientProjects(client).filter((p) => !isProjectTaken(rows, client.id, p, skip));
}

export function hasFreeProject(client: Client, rows: readonly RowPlace[], skip: number = -1): boolean {
  return freeProjects(client, rows, skip).length > 0;
}

export interface AddTarget {
  /** The client the new row is for; undefined for an empty row. */
  client: Client | undefined;
  /** Whether "+ Add row" is offered: with client tabs the selected client, else any active client, has a free project. */
  enabled: boolean;
  /** Client tabs are on and a client is selected. */
  tabbed: boolean;
}

/** Where an added row goes under the current view. */
export function addTarget(clients: Client[], rows: readonly RowPlace[], clientTabs: boolean, activeClientId: string): AddTarget {
  if (clientTabs) {
    const client = selectedClient(clients, activeClientId);
    return { client: client ?? undefined, enabled: client !== null && hasFreeProject(client, rows), tabbed: client !== null };
  }
  return { client: undefined, enabled: activeClients(clients).some((c) => hasFreeProject(c, rows)), tabbed: false };
}
