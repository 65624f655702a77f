// The rows of one week: reading, replacing and copying last week's client rows, and the
// identity by which a copy tells rows apart.
#pragma once

#include <string>
#include <tuple>

#include "retainer/ledger/row_data.h"

namespace tv {

// clientId, clientName and project, exactly as stored. The fields are compared as they are,
// never joined into one text: joined with ":", ("Acme:Site", "") and ("Acme", "Site") would
// count as one row.
using RowIdentity = std::tuple<std::string, std::string, std::string>;

RowIdentity row_identity(const RowData& row);

}  // namespace tv
