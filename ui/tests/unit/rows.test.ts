import { describe, expect, it } from 'vitest';
import {
  clientProjects,
  cloneRows,
  emptyRow,
  firstFreeProject,
  isProjectTaken,
  rowsEqual,
  withSavedTexts,
} from '../../src/lib/rows';
import type { RowData } from '../../src/lib/types';
import { makeClient, makeRow } from '../support/fakeCore';

describe('clientProjects', () => {
  it('trims, drops blanks and exact repeats, and falls back to the project or "General"', () => {
    const cases = [
      { projects: [' A ', 'a', 'A', ''], project: '', want: ['A', 'a'] },
      { projects: [], project: '', want: ['General'] },
      { projects: [], project: ' Build ', want: ['Build'] },
      { projects: ['Dev', 'Ops'], project: 'Ignored', want: ['Dev', 'Ops'] },
      { projects: ['  ', ''], project: 'Main', want: [] },
    ];
    for (const c of cases) {
      expect(clientProjects(makeClient({ projects: c.projects, project: c.project })), JSON.stringify(c)).toEqual(c.want);
    }
  });
});

describe('projects on the week', () => {
  const rows = [
    makeRow({ clientId: 'c1', project: ' dev ' }),
    makeRow({ clientId: 'c1', project: 'Ops' }),
    makeRow({ clientId: 'c2', project: 'Dev' }),
  ];

  it('finds a project of the same client on another row, trimmed and in any case', () => {
    const cases: [string, string, number, boolean][] = [
      ['c1', 'Dev', -1, true],
      ['c1', 'DEV ', -1, true],
      ['c1', 'Dev', 0, false], // the row itself is left out
      ['c1', 'Design', -1, false],
      ['c3', 'Dev', -1, false],
      ['', 'Dev', -1, false],
      ['c1', '   ', -1, false],
    ];
    for (const [id, project, skip, want] of cases) {
      expect(isProjectTaken(rows, id, project, skip), `${id}/${project}/${skip}`).toBe(want);
    }
  });

  it('picks the first project not yet on the week', () => {
    const client = makeClient({ id: 'c1', projects: ['Dev', 'Ops', 'Support'] });
    expect(firstFreeProject(client, rows)).toBe('Support');
    expect(firstFreeProject(client, rows, 1)).toBe('Ops');
    expect(firstFreeProject(makeClient({ id: 'c1', projects: ['Dev', 'Ops'] }), rows)).toBe('');
  });
});

describe('rows', () => {
  it('starts a row empty, with the keys in the stored order', () => {
    expect(JSON.stringify(emptyRow())).toBe(
      '{"clientId":"","clientName":"","project":"","notes":"","days":["","","","","","",""]}',
    );
  });

  it('copies deeply', () => {
    const rows = [makeRow({ days: ['1', '', '', '', '', '', ''] })];
    const copy = cloneRows(rows);
    copy[0].days[0] = '5';
    copy[0].notes = 'changed';
    expect(rows[0].days[0]).toBe('1');
    expect(rows[0].notes).toBe('');
    expect(rowsEqual(rows, cloneRows(rows))).toBe(true);
  });

  it('counts rows that differ only in key order as different', () => {
    const row = makeRow();
    const reordered = { clientName: row.clientName, clientId: row.clientId, project: row.project, notes: row.notes, days: row.days };
    expect(rowsEqual([row], [reordered])).toBe(false);
    expect(rowsEqual([row], [{ ...row, project: row.project }])).toBe(true);
    expect(rowsEqual([row], [{ ...row, days: [...row.days.slice(0, 6), '1'] }])).toBe(false);
  });
});

describe('withSavedTexts', () => {
  const days = (monday: string, tuesday = '') => [monday, tuesday, '', '', '', '', ''];

  it('sends a cell that is not hours with the text its row was saved with', () => {
    const saved = [
      makeRow({ project: 'Build', days: days('2', '1') }),
      makeRow({ project: 'Run', days: days('3') }),
      makeRow({ clientId: '', clientName: '', project: '', days: days('abc') }),
    ];
    const cases: { name: string; rows: RowData[]; sent: string[][]; held: number }[] = [
      {
        name: 'cells that read as hours go as they are, in the same rows',
        rows: [makeRow({ project: 'Build', days: days('2.5', '1') }), makeRow({ project: 'Run', days: days('3') })],
        sent: [days('2.5', '1'), days('3')],
        held: 0,
      },
      {
        name: 'a row removed above and its own place changed: still its saved self',
        rows: [makeRow({ project: 'Run', days: days('25', '4') })],
        sent: [days('3', '4')],
        held: 1,
      },
      {
        name: 'a row never saved sends the cell empty',
        rows: [makeRow({ project: 'Design', days: days('-2') })],
        sent: [days('')],
        held: 1,
      },
      {
        name: 'a text that was stored as it is counts as kept, not held',
        rows: [makeRow({ clientId: '', clientName: '', project: '', days: days('abc', 'x') })],
        sent: [days('abc', '')],
        held: 1,
      },
    ];
    for (const c of cases) {
      const out = withSavedTexts(c.rows, saved);
      expect(out.rows.map((r) => r.days), c.name).toEqual(c.sent);
      expect(out.held, c.name).toBe(c.held);
      expect(out.rows.map((r) => r.project), c.name).toEqual(c.rows.map((r) => r.project));
    }
  });

  it('takes rows of the same client and project in turn', () => {
    const saved = [makeRow({ clientId: '', project: 'X', days: days('1') }), makeRow({ clientId: '', project: 'X', days: days('2') })];
    const rows = [makeRow({ clientId: '', project: 'X', days: days('1') }), makeRow({ clientId: '', project: 'X', days: days('nope') })];
    expect(withSavedTexts(rows, saved).rows.map((r) => r.days[0])).toEqual(['1', '2']);
  });
});
