// Rows of a week and the projects of clients. Rows keep the key order clientId, clientName,
// project, notes, days, because `rowsEqual` compares JSON texts.

import { readHoursText } from './hours';
import type { Client, RowData } from './types';

export const defaultProjectName = 'General';

/** Where a row is: its client and project, all of a row that the choosers and "Add" look at. */
export type RowPlace = Pick<RowData, 'clientId' | 'project'>;

export function emptyRow(): RowData {
  return { clientId: '', clientName: '', project: '', notes: '', days: ['', '', '', '', '', '', ''] };
}

/** The client's project names: trimmed, blanks dropped, exact repeats dropped (first one stays). */
export function clientProjects(client: Pick<Client, 'project' | 'projects'>): string[] {
  const source =
    client.projects && client.projects.length > 0
      ? client.projects
      : [client.project || defaultProjectName];
  const names: string[] = [];
  for (const raw of source) {
    const name = (raw ?? '').trim();
    if (name !== '' && !names.includes(name)) names.push(name);
  }
  return names;
}

const sameProject = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

/** Whether a row other than `skip` already holds this client and project (trimmed, any case). */
export function isProjectTaken(rows: readonly RowPlace[], clientId: string, project: string, skip: number = -1): boolean {
  if (clientId === '' || project.trim() === '') return false;
  return rows.some((row, i) => i !== skip && row.clientId === clientId && sameProject(row.project, project));
}

export function firstFreeProject(client: Client, rows: readonly RowPlace[], skip: number = -1): string {
  return clientProjects(client).find((p) => !isProjectTaken(rows, client.id, p, skip)) ?? '';
}

/** Whether the core keeps the row when the week is saved: it names a client by id or by name. */
export function namesClient(row: RowData): boolean {
  return row.clientId !== '' || row.clientName.trim() !== '';
}

/**
 * The rows as a save sends them: a day cell whose text is not hours keeps the text it was last
 * saved with, so nothing of it is stored; `held` counts the cells whose text differs from what is
 * sent. A row's saved self is the saved row with the same client and project, taken in turn when
 * several have them, so a row added or removed above it changes nothing; a row never saved sends
 * such a cell empty.
 */
export function withSavedTexts(rows: RowData[], savedRows: RowData[]): { rows: RowData[]; held: number } {
  const identity = (row: RowData) => JSON.stringify([row.clientId, row.clientName, row.project]);
  const savedById = new Map<string, RowData[]>();
  for (const row of savedRows) savedById.set(identity(row), [...(savedById.get(identity(row)) ?? []), row]);
  const taken = new Map<string, number>();
  let held = 0;
  const sent = rows.map((row) => {
    const id = identity(row);
    const turn = taken.get(id) ?? 0;
    taken.set(id, turn + 1);
    if (row.days.every((text) => readHoursText(text).ok)) return row;
    const saved = savedById.get(id)?.[turn];
    const days = row.days.map((text, day) => {
      if (readHoursText(text).ok) return text;
      const kept = saved?.days[day] ?? '';
      if (kept !== text) held += 1;
      return kept;
    });
    return { ...row, days };
  });
  return { rows: sent, held };
}

export function cloneRows(rows: RowData[]): RowData[] {
  return rows.map((row) => ({ ...row, days: [...row.days] }));
}

/** The page's only test of whether rows changed. */
export function rowsEqual(a: RowData[], b: RowData[]): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}
