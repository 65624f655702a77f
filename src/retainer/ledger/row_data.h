// One row of the weekly hours grid: a client, a project, a note and the hours text of each of
// the seven days (cell i is the week key's date plus i days).
#pragma once

#include <array>
#include <string>

#include "support/json/json.h"

namespace tv {

inline constexpr std::size_t kDaysPerWeek = 7;

// Cells are texts as typed; only parse_hours gives them a meaning in hours. Seven cells is
// part of the type, so no form of a row can hold another count.
struct RowData {
  std::string clientId{};
  std::string clientName{};
  std::string project{};
  std::string notes{};
  std::array<std::string, kDaysPerWeek> days{};

  bool operator==(const RowData&) const = default;
};

Status read_json(json::Source& src, RowData& out);
void write_json(json::Writer& w, const RowData& in);

}  // namespace tv
