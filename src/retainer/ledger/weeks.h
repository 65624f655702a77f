// The rows of one week: reading, replacing and copying last week's client rows, and the
// identity by which a copy tells rows apart.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "retainer/ledger/data_store.h"
#include "retainer/ledger/row_data.h"
#include "retainer/ledger/store_data.h"
#include "support/result.h"

namespace tv {

// clientId, clientName and project, exactly as stored. The fields are compared as they are,
// never joined into one text: joined with ":", ("Acme:Site", "") and ("Acme", "Site") would
// count as one row.
using RowIdentity = std::tuple<std::string, std::string, std::string>;

RowIdentity row_identity(const RowData& row);

// A copy of the week's rows, or none; the key is used exactly as given and never added.
WeekRows get_week(const DataStore& store, std::string_view week_key);

// Replaces the week's rows with those that name a client (clientId as given, or a clientName
// that is not blank), their name, project and notes trimmed; saves.
Status set_week(DataStore& store, std::string_view week_key, const WeekRows& rows);

// Appends the previous week's client rows that the week lacks (without notes or hours),
// stores the week through set_week and answers the combined rows. A key that is not a
// "%Y-%m-%d" date fails with the date reader's text and changes nothing.
Result<WeekRows> copy_last_week(DataStore& store, std::string_view week_key);

}  // namespace tv
