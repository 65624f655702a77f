import { describe, expect, it } from 'vitest';
import { rowChoices, weekRowChoices } from '../../src/lib/rowChoices';
import { makeClient, makeRow } from '../support/fakeCore';

const acme = makeClient({ id: 'c1', name: 'Acme', projects: ['Build', 'Run'] });
const beta = makeClient({ id: 'c2', name: 'Beta', projects: ['General'] });
const gone = makeClient({ id: 'c3', name: 'Gone', projects: ['Old'], active: false });
const clients = [acme, beta, gone];
const active = [acme, beta];

describe('rowChoices', () => {
  it('offers the row its own project and the free ones; a client with none left is full', () => {
    const rows = [makeRow({ clientId: 'c1', project: ' Build ' }), makeRow({ clientId: 'c2', project: 'General' })];
    expect(rowChoices(rows[0], 0, clients, active, rows)).toEqual({
      clientOffered: true,
      clients: [
        { id: 'c1', name: 'Acme', full: false },
        { id: 'c2', name: 'Beta', full: true },
      ],
      projects: ['Build', 'Run'],
    });
  });

  it('disables the projects of an unknown client and leaves an inactive one unoffered', () => {
    const rows = [makeRow({ clientId: 'nobody', project: 'X' }), makeRow({ clientId: 'c3', project: 'Old' })];
    expect(rowChoices(rows[0], 0, clients, active, rows)).toMatchObject({ clientOffered: false, projects: null });
    expect(rowChoices(rows[1], 1, clients, active, rows)).toMatchObject({ clientOffered: false, projects: ['Old'] });
  });

  it('keeps the object of a row whose choices are unchanged', () => {
    const rows = [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: 'c2', project: 'General' })];
    const first = weekRowChoices({ choices: [], texts: [] }, rows, clients, active);
    const moved = [rows[0], makeRow({ clientId: 'c1', project: 'Run' })];
    const second = weekRowChoices(first, moved, clients, active);
    expect(second.choices[0]).not.toBe(first.choices[0]); // row 1 took Run, and Beta is free again
    const again = weekRowChoices(second, moved, clients, active);
    expect(again.choices[0]).toBe(second.choices[0]);
    expect(again.choices[1]).toBe(second.choices[1]);
  });
});
