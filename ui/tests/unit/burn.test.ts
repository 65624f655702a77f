import { describe, expect, it } from 'vitest';
import { burnCardView, daysText, liveBurnSummaries, paceText } from '../../src/lib/burn';
import type { BurnSummary, RowData } from '../../src/lib/types';
import { makeClient, makeRow } from '../support/fakeCore';

function summary(overrides: Partial<BurnSummary> = {}): BurnSummary {
  return {
    clientId: 'c1', clientName: 'Acme', project: '', periodStart: '2026-05-01', periodEnd: '2026-05-31',
    daysRemaining: 11, includedHours: 20, usedHours: 15, remainingHours: 5, overageHours: 0, overageAmount: 0,
    burnPercent: 75, expectedBurnPercent: 65, paceDeltaPercent: 10, paceStatus: 'onTrack', status: 'healthy',
    ...overrides,
  };
}

// A retainer billing its overage: the burn cases count hours against those included.
const acme = makeClient({ id: 'c1', name: 'Acme', billingModel: 'retainerPlusOverage', hourlyRate: 120, warningPercent: 80 });
const beta = makeClient({ id: 'c2', name: 'Beta', hourlyRate: 90 });
const week = (days: string[], clientId = 'c1'): RowData => makeRow({ clientId, days });
const empty = ['', '', '', '', '', '', ''];

describe('liveBurnSummaries', () => {
  it('moves a summary by the unsaved hours with the core burn rules', () => {
    const cases: {
      name: string; s: BurnSummary; weekStart: string; rows: RowData[]; saved: RowData[];
      expect: Partial<BurnSummary>;
    }[] = [
      {
        name: 'six more hours in May go over',
        s: summary(), weekStart: '2026-05-18', rows: [week(['6', '', '', '', '', '', ''])], saved: [week(empty)],
        expect: { usedHours: 21, remainingHours: 0, overageHours: 1, overageAmount: 120, burnPercent: 105,
          paceDeltaPercent: 40, paceStatus: 'ahead', status: 'over' },
      },
      {
        name: 'one hour reaches the warning percent',
        s: summary(), weekStart: '2026-05-18', rows: [week(['1', '', '', '', '', '', ''])], saved: [week(empty)],
        expect: { usedHours: 16, remainingHours: 4, burnPercent: 80, paceDeltaPercent: 15, status: 'atRisk', paceStatus: 'ahead' },
      },
      {
        name: 'a removed saved row lowers the card, never below zero',
        s: summary({ usedHours: 3 }), weekStart: '2026-05-18', rows: [], saved: [week(['8', '', '', '', '', '', ''])],
        expect: { usedHours: 0, remainingHours: 20, burnPercent: 0, paceDeltaPercent: -65, paceStatus: 'behind', status: 'healthy' },
      },
      {
        name: 'included 0: no burn, every hour is overage',
        s: summary({ includedHours: 0, usedHours: 0, expectedBurnPercent: 50 }), weekStart: '2026-05-18',
        rows: [week(['2', '', '', '', '', '', ''])], saved: [week(empty)],
        expect: { usedHours: 2, remainingHours: 0, burnPercent: 0, paceDeltaPercent: -50, overageHours: 2, overageAmount: 240, status: 'over', paceStatus: 'ahead' },
      },
      {
        name: 'a week crossing into the month counts only its days inside it',
        s: summary(), weekStart: '2026-04-27', rows: [week(['', '', '', '9', '2', '', ''])], saved: [week(empty)],
        expect: { usedHours: 17, remainingHours: 3, burnPercent: 85, paceDeltaPercent: 20, paceStatus: 'ahead', status: 'atRisk' },
      },
    ];
    for (const c of cases) {
      const [out] = liveBurnSummaries([c.s], [acme, beta], c.weekStart, c.rows, c.saved);
      expect(out, c.name).toEqual({ ...c.s, ...c.expect });
    }
  });

  it('leaves the summaries untouched when nothing counts', () => {
    const s = summary();
    const cases: { name: string; weekStart: string; rows: RowData[]; saved: RowData[] }[] = [
      { name: 'rows equal the saved rows', weekStart: '2026-05-18', rows: [week(['4', ...empty.slice(1)])], saved: [week(['4', ...empty.slice(1)])] },
      { name: 'a week of April', weekStart: '2026-04-13', rows: [week(['6', ...empty.slice(1)])], saved: [week(empty)] },
      { name: 'notes only', weekStart: '2026-05-18', rows: [{ ...week(empty), notes: 'x' }], saved: [week(empty)] },
      { name: 'another client without a summary', weekStart: '2026-05-18', rows: [week(['5', ...empty.slice(1)], 'c9')], saved: [] },
    ];
    for (const c of cases) {
      expect(liveBurnSummaries([s], [acme], c.weekStart, c.rows, c.saved)[0], c.name).toBe(s);
    }
  });

  it('moving a row from one client to another moves both cards', () => {
    const a = summary();
    const b = summary({ clientId: 'c2', clientName: 'Beta', usedHours: 0, remainingHours: 20, burnPercent: 0 });
    const saved = [week(['4', ...empty.slice(1)], 'c1')];
    const rows = [week(['4', ...empty.slice(1)], 'c2')];
    const [outA, outB] = liveBurnSummaries([a, b], [acme, beta], '2026-05-18', rows, saved);
    expect([outA.usedHours, outB.usedHours]).toEqual([11, 4]);
    // Beta is billed by the hour: its four hours are 360.00, though 16 of its 20 hours are left.
    expect(outB.overageAmount).toBe(360);
  });

  it('counts hours in whole minutes and the overage amount in cents, as the core bills them', () => {
    const gamma = makeClient({ id: 'c3', name: 'Gamma', hourlyRate: 125 });
    const s = summary({ clientId: 'c3', includedHours: 0, usedHours: 0, remainingHours: 0, burnPercent: 0 });
    const live = (rows: RowData[], saved: RowData[] = [], base = s, client = gamma) =>
      liveBurnSummaries([base], [client], '2026-05-18', rows, saved)[0];
    // 80 minutes (1.33 hours) and 10: an hourly client is billed line by line, 166.67 + 20.83.
    expect(live([week(['1.33', '10m', ...empty.slice(2)], 'c3')])).toMatchObject({
      usedHours: 1.5, overageHours: 1.5, overageAmount: 187.5,
    });
    // Twice 10 minutes bill 41.66; joined into one cell of 20 minutes, 41.67, though no minute moved.
    const twice = week(['10m', '10m', ...empty.slice(2)], 'c3');
    const saved = summary({ ...s, usedHours: 20 / 60, overageHours: 20 / 60, overageAmount: 41.66 });
    expect(live([week(['20m', ...empty.slice(1)], 'c3')], [twice], saved).overageAmount).toBe(41.67);
    // A retainer bills its overage minutes at once: 20 minutes over at 125 are 41.67.
    const retainer = makeClient({ id: 'c3', hourlyRate: 125, billingModel: 'retainerPlusOverage' });
    expect(live([twice], [], summary({ ...s, includedHours: 0.0001 }), retainer).overageAmount).toBe(41.67);
  });

  it('moves an hourly client\'s amount by the cents of its lines, whatever hours it has included', () => {
    // 13 + 0.5 saved at 95.50 (1,289.25); 1.25 more typed: 1,408.63 as the invoice's lines add
    // up, not 14.75 hours at once (1,408.62). Included hours bill nothing for an hourly client.
    const hourly = makeClient({ id: 'c4', hourlyRate: 95.5, retainerHours: 20 });
    const saved = [week(['13', '0.5', ...empty.slice(2)], 'c4')];
    const s = summary({ clientId: 'c4', includedHours: 20, usedHours: 13.5, remainingHours: 6.5, overageAmount: 1289.25 });
    const [typed] = liveBurnSummaries([s], [hourly], '2026-05-18', [week(['13', '0.5', '1.25', ...empty.slice(3)], 'c4')], saved);
    expect(typed).toMatchObject({ usedHours: 14.75, overageHours: 0, overageAmount: 1408.63 });
    expect(burnCardView(typed, hourly)).toMatchObject({ moneyLabel: 'Amount', money: 1408.63 });
    // Every hour removed: nothing to bill.
    const [none] = liveBurnSummaries([s], [hourly], '2026-05-18', [], saved);
    expect(none).toMatchObject({ usedHours: 0, overageAmount: 0 });
  });

  it('counts an unknown client with rate 0 and warning 80', () => {
    const [out] = liveBurnSummaries([summary({ includedHours: 10, usedHours: 5 })], [], '2026-05-18',
      [week(['3', ...empty.slice(1)])], [week(empty)]);
    expect(out).toMatchObject({ usedHours: 8, status: 'atRisk' });
    const [over] = liveBurnSummaries([summary({ includedHours: 10, usedHours: 5 })], [], '2026-05-18',
      [week(['9', ...empty.slice(1)])], [week(empty)]);
    expect(over).toMatchObject({ overageHours: 4, overageAmount: 0 });
  });
});

describe('card texts', () => {
  it('pace and days texts', () => {
    const cases: [Partial<BurnSummary>, string][] = [
      [{ paceStatus: 'ahead', paceDeltaPercent: 12.5 }, 'Ahead of pace by 13%'],
      [{ paceStatus: 'behind', paceDeltaPercent: -20.4 }, 'Behind pace by 20%'],
      [{ paceStatus: 'behind', paceDeltaPercent: -10.5 }, 'Behind pace by 11%'],
      [{ paceStatus: 'onTrack', paceDeltaPercent: 3 }, 'On pace'],
    ];
    for (const [s, text] of cases) expect(paceText(summary(s))).toBe(text);
    expect([0, 1, 2].map(daysText)).toEqual(['0 days', '1 day', '2 days']);
  });
});
