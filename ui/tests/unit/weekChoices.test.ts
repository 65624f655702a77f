import { describe, expect, it } from 'vitest';
import { assignedPlaces, rowAssignment } from '../../src/lib/weekChoices';
import { makeRow } from '../support/fakeCore';

describe('rowAssignment', () => {
  it('changes with a row\'s client or project, or the number of rows, and not with its hours or notes', () => {
    const base = [makeRow({ clientId: 'c1', project: 'Build' }), makeRow({ clientId: 'c2', project: 'General' })];
    const same = [
      makeRow({ clientId: 'c1', project: 'Build', notes: 'design', days: ['1', '', '', '', '', '', ''] }),
      makeRow({ clientId: 'c2', project: 'General', clientName: 'Beta' }),
    ];
    expect(rowAssignment(same)).toBe(rowAssignment(base));
    const others = [
      [base[0]],
      [...base, makeRow({ clientId: '', project: '' })],
      [base[1], base[0]],
      [base[0], makeRow({ clientId: 'c2', project: 'Run' })],
      [base[0], makeRow({ clientId: 'c3', project: 'General' })],
    ];
    for (const rows of others) expect(rowAssignment(rows), JSON.stringify(rows)).not.toBe(rowAssignment(base));
  });

  it('tells rows apart whatever characters their texts hold, and reads back as the rows\' places', () => {
    const pairs = [
      // One row whose project holds what could join two rows, and those two rows.
      [[makeRow({ clientId: 'c1', project: 'a\u0001c2\u0000b' })], [makeRow({ clientId: 'c1', project: 'a' }), makeRow({ clientId: 'c2', project: 'b' })]],
      [[makeRow({ clientId: 'c1\u0000x', project: 'y' })], [makeRow({ clientId: 'c1', project: 'x\u0000y' })]],
      [[makeRow({ clientId: 'c1', project: '"],["' })], [makeRow({ clientId: 'c1', project: '' }), makeRow({ clientId: '', project: '' })]],
    ];
    for (const [one, other] of pairs) {
      expect(rowAssignment(one), JSON.stringify(one)).not.toBe(rowAssignment(other));
      for (const rows of [one, other]) {
        const places = rows.map(({ clientId, project }) => ({ clientId, project }));
        expect(assignedPlaces(rowAssignment(rows))).toEqual(places);
      }
    }
    expect(assignedPlaces(rowAssignment([]))).toEqual([]);
  });
});
