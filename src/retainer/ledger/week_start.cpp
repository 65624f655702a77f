// The week-start migration of the ledger: the week map's moves (week_moves.cpp) made one edit of
// the store, saved whole or not at all.
#include "retainer/ledger/week_start.h"

#include <utility>

#include "retainer/ledger/store_edit.h"

namespace tv {

Status migrate_week_start(DataStore& store, std::uint8_t first_day) {
  WeekMap moved = every_week_moved(store.data.weeks, first_day);
  StoreEdit edit(store);
  edit.put_weeks(std::move(moved));
  return edit.save();
}

}  // namespace tv
