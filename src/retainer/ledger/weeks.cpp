// Week reads and writes: a saved week keeps the rows that name a client, with their texts
// trimmed and their cells as typed; copying last week adds the client rows the week lacks.
#include "retainer/ledger/weeks.h"

#include <chrono>
#include <set>

#include "retainer/ledger/data_store.h"
#include "retainer/ledger/store_edit.h"
#include "support/dates.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr const char* kOutOfRange = "input is out of range";

}  // namespace

RowIdentity row_identity(const RowData& row) { return {row.clientId, row.clientName, row.project}; }

WeekRows get_week(const DataStore& store, std::string_view week_key) {
  auto found = store.data.weeks.find(std::string(week_key));
  return found != store.data.weeks.end() ? found->second : WeekRows{};
}

Status set_week(DataStore& store, std::string_view week_key, const WeekRows& rows) {
  WeekRows kept;
  for (const RowData& row : rows) {
    // The id counts as given (" " is an id); the name only when it is more than white space.
    if (row.clientId.empty() && is_blank(row.clientName)) continue;
    RowData cleaned = row;
    cleaned.clientName = trim(row.clientName);
    cleaned.project = trim(row.project);
    cleaned.notes = trim(row.notes);
    kept.push_back(std::move(cleaned));
  }
  StoreEdit edit(store);
  edit.put_week(std::string(week_key), std::move(kept));
  return edit.save();
}

Result<WeekRows> copy_last_week(DataStore& store, std::string_view week_key) {
  WeekRows combined = get_week(store, week_key);
  std::set<RowIdentity> present;
  for (const RowData& row : combined) present.insert(row_identity(row));

  auto date = parse_date(week_key);
  if (!date) return date.take_error();
  const Date previous_date = add_days(*date, -7);
  // The earliest week of the calendar has no previous week that a key can name.
  if (std::chrono::year_month_day(previous_date).year() < std::chrono::year{0}) return fail(kOutOfRange);

  for (const RowData& row : get_week(store, format_date(previous_date))) {
    if (present.contains(row_identity(row))) continue;
    RowData copy;
    copy.clientId = row.clientId;
    copy.clientName = row.clientName;
    copy.project = row.project;
    combined.push_back(std::move(copy));
  }
  if (auto st = set_week(store, week_key, combined); !st) return st.take_error();
  return combined;
}

}  // namespace tv
