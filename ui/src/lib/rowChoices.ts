// What the weekly grid's row choosers offer: the active clients (those with no project left for
// the row shown as full) and the projects of the row's client not on another row of the week.

import type { RowPlace } from './rows';
import type { Client } from './types';
import { freeProjects, hasFreeProject } from './weekChoices';

/** What a row's two choosers offer; it depends on the clients and every row's client and project. */
export interface RowChoices {
  /** The row's client is among the active clients, so its chooser shows it. */
  clientOffered: boolean;
  /** One entry per active client; `full` when it has no project left for this row. */
  clients: { id: string; name: string; full: boolean }[];
  /** The project chooser's options; null when the row's client is not known (chooser disabled). */
  projects: string[] | null;
}

/** The row's own project first, then the client's free ones: trimmed, blank and repeated left out. */
function projectOptions(row: RowPlace, rowIndex: number, client: Client, rows: readonly RowPlace[]): string[] {
  const options: string[] = [];
  for (const raw of [row.project, ...freeProjects(client, rows, rowIndex)]) {
    const name = raw.trim();
    if (name !== '' && !options.includes(name)) options.push(name);
  }
  return options;
}

export function rowChoices(row: RowPlace, index: number, clients: Client[], active: Client[], rows: readonly RowPlace[]): RowChoices {
  const rowClient = clients.find((c) => c.id === row.clientId);
  return {
    clientOffered: active.some((c) => c.id === row.clientId),
    clients: active.map((c) => ({ id: c.id, name: c.name, full: c.id !== row.clientId && !hasFreeProject(c, rows, index) })),
    projects: rowClient ? projectOptions(row, index, rowClient, rows) : null,
  };
}

/** The choices of every row, with the text each was compared by. */
export interface WeekRowChoices {
  choices: RowChoices[];
  texts: string[];
}

/**
 * The choices of every row, computed again; a row whose choices come out as `before` had them
 * keeps its previous object, so a row memoised on it does not render again.
 */
export function weekRowChoices(before: WeekRowChoices, rows: readonly RowPlace[], clients: Client[], active: Client[]): WeekRowChoices {
  const texts: string[] = [];
  const choices = rows.map((row, index) => {
    const next = rowChoices(row, index, clients, active, rows);
    const text = JSON.stringify(next);
    texts.push(text);
    return before.texts[index] === text ? before.choices[index] : next;
  });
  return { choices, texts };
}
