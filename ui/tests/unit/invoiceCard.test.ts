import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  calendarCells,
  cardSentDate,
  invoiceBalance,
  isMonthAndNameNumber,
  modelSummary,
  monthTotals,
  paidAmountWithin,
  readPaidAmount,
  sentDateKey,
  sentDay,
  shortSentDate,
  weekdayNames,
} from '../../src/lib/invoiceCard';
import { makeInvoice } from '../support/fakeCore';
import type { InvoiceRecord } from '../../src/lib/types';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 15, 23, 30));
});
afterEach(() => vi.useRealTimers());

/** Runs `body` with the process in the time zone `tz`, then puts the zone back. */
function inZone(tz: string, body: () => void) {
  const zone = process.env.TZ;
  process.env.TZ = tz;
  try {
    body();
  } finally {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  }
}

describe('invoice card rules', () => {
  it('recognises a month-and-name number on the whole joined text', () => {
    const cases: [string, string, string, boolean][] = [
      ['2026-05-Acme Ltd', '2026-05-01', 'ACME LTD ', true],
      [' 2026-05-acme ltd ', '2026-05-01', 'Acme Ltd', true],
      ['2026-05-Acme Ltd', '2026-05-01', ' ACME LTD', false],
      ['', '2026-05-01', '', false],
      ['INV-0001', '2026-05-01', 'Acme Ltd', false],
    ];
    for (const [number, month, name, want] of cases) {
      expect(isMonthAndNameNumber(number, month, name), `${number}|${name}`).toBe(want);
    }
  });

  it('reads a paid amount as every number field reads, the currency around it, and clamps it to what is due', () => {
    const amount = (text: string, locale: string, currency: string[] = []) => {
      const read = readPaidAmount(text, currency, locale);
      return 'amount' in read ? read.amount : read.reason;
    };
    const cases: [string, string, number | string][] = [
      ['2.380,00', 'de-DE', 2380], ['2.380,00', 'en-US', 2380], ['2,380.00', 'en-US', 2380], ['1.250', 'de-DE', 1250],
      ['1.250', 'en-US', 1.25], ['$12,000.00', 'en-US', 12000], ['99,9 \u20ac', 'de-DE', 99.9], ['$-3', 'en-US', -3],
      ['', 'de-DE', 'no amount was typed'], ['  ', 'en-US', 'no amount was typed'], ['$', 'en-US', '"$" is not a number'],
      ['12abc', 'en-US', '"12abc" is not a number'], ['99.90', 'de-DE', '"99.90" reads two ways: write 99,90 (decimal mark ",")'],
    ];
    for (const [text, locale, want] of cases) expect(amount(text, locale), `${text} ${locale}`).toBe(want);
    // The configured symbol and code, in any case, may stand around the figures.
    const currency = ['F CFA', 'XOF'];
    const withCurrency: [string, number | string][] = [
      ['F CFA 5,460,000', 5460000], ['5 460 000 f cfa', 5460000], ['XOF 1.250', 1.25], ['1250 xof', 1250],
      ['F CFA', '"F CFA" is not a number'], ['EUR 12', '"EUR 12" is not a number'],
    ];
    for (const [text, want] of withCurrency) expect(amount(text, 'en-US', currency), text).toBe(want);
    const clamps: [number, number, number][] = [[-3, 2000, 0], [5000, 2000, 2000], [250, 2000, 250], [10, Number.NaN, 0]];
    for (const [read, due, want] of clamps) expect(paidAmountWithin(read, due), `${read}/${due}`).toBe(want);
  });

  it('offers today as the sent date of a card without one, whatever its month, else the stored or picked day', () => {
    const cases: [Partial<InvoiceRecord>, string | undefined, string][] = [
      [{ month: '2026-12-01' }, undefined, '2026-12-15'],
      [{ month: '2026-11-01' }, undefined, '2026-12-15'],
      [{ month: '2027-01-01' }, undefined, '2026-12-15'],
      [{ month: 'junk' }, undefined, '2026-12-15'],
      [{ month: '2026-11-01', sentAt: '2026-11-28' }, undefined, '2026-11-28'],
      [{ month: '2026-11-01', sentAt: '2026-11-28' }, '2026-12-02', '2026-12-02'],
    ];
    for (const [fields, picked, want] of cases) expect(cardSentDate(makeInvoice(fields), picked), JSON.stringify(fields)).toBe(want);
    // What the actions store: the day given when it is one, else today.
    const keys: [string | undefined, string][] = [
      ['2026-11-30', '2026-11-30'], ['2028-02-29', '2028-02-29'], ['2026-02-30', '2026-12-15'], ['2026-5-20', '2026-12-15'],
      ['2026-11-30T12:00:00.000Z', '2026-12-15'], [undefined, '2026-12-15'],
    ];
    for (const [date, want] of keys) expect(sentDateKey(date), String(date)).toBe(want);
  });

  it('lays out a month calendar from the week start', () => {
    const blanks = (month: string, start: number) => calendarCells(month, start).filter((c) => c === null).length;
    expect(blanks('2026-06-01', 1)).toBe(0);
    expect(blanks('2026-06-01', 0)).toBe(1);
    expect(blanks('2026-11-01', 1)).toBe(6);
    expect(calendarCells('2028-02-01', 1).at(-1)).toBe('2028-02-29');
    expect(calendarCells('bad', 1)).toEqual([]);
    expect(weekdayNames(0, 'us')[0]).toBe('Sun');
    expect(weekdayNames(1, 'us')).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
  });

  it('shows a short sent date as the calendar date itself', () => {
    const cases: [string, string, string][] = [
      ['2026-05-05T23:30:00.000Z', 'us', 'May 5'],
      ['2026-05-05', 'europe', '5 May'],
      ['2026-05-05T00:10:00Z', 'iso', '2026-05-05'],
      ['someday soon', 'us', 'someday so'],
    ];
    inZone('UTC', () => {
      for (const [text, fmt, want] of cases) expect(shortSentDate(text, fmt), text).toBe(want);
    });
  });

  it("reads an older file's sent moment as the day the user's clock showed then", () => {
    // Noon of 30 November in each zone, as earlier versions stored a payment's sent date there.
    const cases: [string, string, string][] = [
      ['Pacific/Auckland', '2026-11-29T23:00:00.000Z', '2026-11-30'],
      ['America/Los_Angeles', '2026-11-30T20:00:00.000Z', '2026-11-30'],
      ['Europe/Berlin', '2026-11-30T11:00:00.000Z', '2026-11-30'],
      // "Mark sent" without a date stored the moment: 00:30 on 1 December in Berlin.
      ['Europe/Berlin', '2026-11-30T23:30:00.000Z', '2026-12-01'],
      ['Europe/Berlin', '2026-11-30T23:30:00+00:00', '2026-12-01'],
      ['Europe/Berlin', ' 2026-11-30 ', '2026-11-30'],
      ['Europe/Berlin', 'someday soon', 'someday so'],
    ];
    for (const [tz, stored, want] of cases) {
      inZone(tz, () => {
        expect(sentDay(stored), `${stored} in ${tz}`).toBe(want);
        expect(cardSentDate(makeInvoice({ sentAt: stored }), undefined), `${stored} in ${tz}`).toBe(want);
      });
    }
    inZone('Pacific/Auckland', () => expect(shortSentDate('2026-11-29T23:00:00.000Z', 'europe')).toBe('30 Nov'));
  });

  it('summarises each billing model, billed hours as the invoice prints them', () => {
    const base = { usedHours: 12.25, includedHours: 10, overageHours: 2.25, retainerFee: 2500, hourlyRate: 150 };
    // A flat retainer's hours bill nothing: hours and minutes, as its burn card shows them.
    const flat: [Partial<InvoiceRecord>, string][] = [
      [base, '$2,500.00 flat retainer \u00b7 12h 15m used of 10h'],
      [{ usedHours: 15.75, includedHours: 18.5 }, '$2,500.00 flat retainer \u00b7 15h 45m used of 18h 30m'],
      [{ usedHours: 0, includedHours: 20 }, '$2,500.00 flat retainer \u00b7 0h used of 20h'],
    ];
    for (const [fields, want] of flat) {
      expect(modelSummary(makeInvoice({ ...base, ...fields, billingModel: 'retainerFlat' }), 'USD', '$')).toBe(want);
    }
    expect(modelSummary(makeInvoice({ ...base, billingModel: 'retainerPlusOverage' }), 'USD', '$')).toBe(
      '$2,500.00 retainer + 2.25h overage at $150.00/h',
    );
    expect(modelSummary(makeInvoice({ ...base, billingModel: 'hourly' }), 'USD', '$')).toBe('12.25h at $150.00/h');
    // Hours that are no whole hundredth multiply out as hours and minutes; a rate keeps its decimals.
    const odd = { ...base, usedHours: 130 / 60, overageHours: 130 / 60, hourlyRate: 123.456 };
    expect(modelSummary(makeInvoice({ ...odd, billingModel: 'hourly' }), 'USD', '$')).toBe('2h 10m at $123.456/h');
    expect(modelSummary(makeInvoice({ ...odd, billingModel: 'retainerPlusOverage' }), 'USD', '$')).toBe(
      '$2,500.00 retainer + 2h 10m overage at $123.456/h',
    );
  });

  it('totals a month on its sums', () => {
    const t = monthTotals([
      makeInvoice({ clientId: 'a', amountDue: 100, amountPaid: 150 }),
      makeInvoice({ clientId: 'b', amountDue: 200, amountPaid: 0 }),
      makeInvoice({ clientId: 'b', amountDue: 0, amountPaid: 0 }),
    ]);
    expect(t).toEqual({ clients: 2, billed: 300, paid: 150, outstanding: 150 });
    // Each amount counts as its card prints it: an older record's 0.125 shows 0.12, so do the tiles.
    const tiles = monthTotals([
      makeInvoice({ clientId: 'a', amountDue: 0.1, amountPaid: 0 }),
      makeInvoice({ clientId: 'b', amountDue: 0.2, amountPaid: 0.125 }),
      makeInvoice({ clientId: 'c', amountDue: 2721.84778125, amountPaid: 0 }),
    ]);
    expect(tiles).toEqual({ clients: 3, billed: 2722.15, paid: 0.12, outstanding: 2722.03 });
    expect(invoiceBalance(makeInvoice({ amountDue: 2721.84778125, amountPaid: 2000.005 }))).toBe(721.85);
    expect(invoiceBalance(makeInvoice({ amountDue: 100, amountPaid: 150 }))).toBe(0);
  });
});
