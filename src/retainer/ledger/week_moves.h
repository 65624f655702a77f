// Where recorded cells go when the first day of the week changes, on the week map alone: the
// rows that receive moved cells, the text of two cells that meet in one place, and the week that
// holds a date. Below the data store, which puts a loaded ledger's weeks in place with it.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "retainer/ledger/row_data.h"
#include "retainer/ledger/store_data.h"
#include "support/dates.h"

namespace tv {

using WeekMap = decltype(StoreData::weeks);

// clientId, clientName, project and notes, compared field by field (never joined into one
// text, so that fields holding ":" cannot make two rows one).
using MigrationIdentity = std::tuple<std::string, std::string, std::string, std::string>;

MigrationIdentity migration_identity(const RowData& row);

// The first row of `rows` with the identity of `row`; otherwise a new row with its four texts
// and seven empty cells, appended. The reference stays valid until `rows` next grows.
RowData& upsert_migrated_row(WeekRows& rows, const RowData& row);

// Puts a moved cell's text at `index` of the week's first row of `row`'s identity where it
// fits: an empty cell takes the text trimmed; a cell with hours takes the merged text of both,
// when their sum stays a day's hours (kDayHoursLimit). Where it fits in no row of that identity,
// it goes into a new one of its own, appended, so no hours are lost to a merged cell that reads
// as none.
void place_moved_cell(WeekRows& rows, const RowData& row, std::size_t index, std::string_view text);

// Hours written as "{h}h {m}m", "{h}h" or "{m}m" after rounding to whole minutes (halves away
// from zero, held within a signed 64-bit count); the empty text for a total at or below zero.
std::string merged_text(double total_hours);

// The weeks with every week whose key does not fall on `first_day` moved to it, cell by cell, by
// the rules of a change of the first day; the other weeks stay exactly as they are. A restored
// backup written under another first day is put in the place the grid looks its weeks up.
WeekMap weeks_on_first_day(const WeekMap& weeks, std::uint8_t first_day);

// The same move in place, touching only the weeks that move (the load of a ten-year ledger
// whose weeks all fall on the first day reads every key and copies nothing).
void put_weeks_on_first_day(WeekMap& weeks, std::uint8_t first_day);

// Every week moved to `first_day` cell by cell, those already on it too, so that rows that meet
// are joined and their cells merged; a week left without rows is dropped.
WeekMap every_week_moved(const WeekMap& weeks, std::uint8_t first_day);

// The first day of the week that holds `date`, for a first day 0 (Sunday) to 6 (Saturday);
// the date's cell index in that week is the days between the two.
Date week_start_of(Date date, std::uint8_t first_day);

}  // namespace tv
