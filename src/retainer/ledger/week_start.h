// The change of the first day of the week in the ledger: every recorded cell moved to the week
// that holds its date (week_moves.h), saved whole or not at all.
#pragma once

#include <cstdint>

#include "retainer/ledger/data_store.h"
#include "retainer/ledger/week_moves.h"
#include "support/result.h"

namespace tv {

// Moves every recorded cell to the week that holds its date under the new first day
// (0 Sunday .. 6 Saturday; larger counts as 6); saves. When the save fails the weeks stay as
// they were.
Status migrate_week_start(DataStore& store, std::uint8_t first_day);

}  // namespace tv
