// The JSON form of a week row: one field table for reading and writing.
#include "retainer/ledger/row_data.h"

namespace tv {
namespace {

const json::Fields<RowData>& row_fields() {
  static const json::Fields<RowData> fields = {
      {"clientId", &RowData::clientId},
      {"clientName", &RowData::clientName},
      {"project", &RowData::project},
      {"notes", &RowData::notes},
      {"days", &RowData::days},
  };
  return fields;
}

}  // namespace

Status read_json(json::Source& src, RowData& out) { return json::read_record(src, out, "RowData", row_fields()); }

void write_json(json::Writer& w, const RowData& in) { json::write_record(w, in, row_fields()); }

}  // namespace tv
